#include "Runtime/GLES/TextureBlitterGLES.h"

#include <string>

#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/GLES/GpuProgramGLES.h"
#include "Runtime/GLES/TexturesGLES.h"

namespace
{
const char* const kBlitterVertexText =
    "precision mediump float;attribute vec4 vertex;\nuniform vec4 uvOffsetAndScale;\nvarying vec2 texCoord;\n"
    "void main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
    "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
const char* const kBlitterFragmentText =
    "precision mediump float;varying vec2 texCoord;\nuniform sampler2D tex;\nvoid main()\n{\n"
    "    vec4 c = texture2D(tex, texCoord);\n    gl_FragColor = %s;\n}\n";

// One triangle covering the viewport: (x, y, u, v); uv runs 0..1 over the visible part.
const float kBlitterVertices[12] = {-1, 3, 0, 2, -1, -1, 0, 0, 3, -1, 2, 0};
const uint16_t kBlitterIndices[3] = {0, 1, 2};
}

bool TextureBlitterGLES::Create(GfxDeviceGLES& device, int colorMode)
{
    if (m_Program != 0)
        return true;
    ApiGLES& api = device.GetApi();
    std::string fragment = kBlitterFragmentText;
    fragment.replace(fragment.find("%s"), 2, colorMode == 0 ? "vec4(c.rgb, 1.0)" : "c");
    const GLuint vs = CreateShaderGLES(api, GL_VERTEX_SHADER, kBlitterVertexText);
    const GLuint fs = CreateShaderGLES(api, GL_FRAGMENT_SHADER, fragment);
    if (vs != 0 && fs != 0)
    {
        m_Program = api.glCreateProgram();
        api.glAttachShader(m_Program, vs);
        api.glAttachShader(m_Program, fs);
        api.glBindAttribLocation(m_Program, 0, "vertex");
        api.glLinkProgram(m_Program);
        m_TexLocation = api.glGetUniformLocation(m_Program, "tex");
        m_UVLocation = api.glGetUniformLocation(m_Program, "uvOffsetAndScale");
    }
    if (vs != 0)
        api.glDeleteShader(vs);
    if (fs != 0)
        api.glDeleteShader(fs);
    if (m_Program == 0)
        return false;
    m_VertexBuffer = api.CreateBuffer(GL_ARRAY_BUFFER, sizeof(kBlitterVertices), kBlitterVertices, GL_STATIC_DRAW);
    m_IndexBuffer = api.CreateBuffer(GL_ELEMENT_ARRAY_BUFFER, sizeof(kBlitterIndices), kBlitterIndices, GL_STATIC_DRAW);

    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    m_Depth = device.CreateDepthState(depth);
    GfxStencilState stencil;
    stencil.stencilEnable = 0;
    m_Stencil = device.CreateStencilState(stencil);
    GfxBlendState blend;
    m_Blend = device.CreateBlendState(blend);
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    m_Raster = device.CreateRasterState(raster);
    return true;
}

void TextureBlitterGLES::Release(ApiGLES& api)
{
    if (m_Program != 0)
        api.DeleteProgram(m_Program);
    if (m_VertexBuffer != 0)
        api.DeleteBuffer(m_VertexBuffer);
    if (m_IndexBuffer != 0)
        api.DeleteBuffer(m_IndexBuffer);
    m_Program = m_VertexBuffer = m_IndexBuffer = 0;
    m_TexLocation = m_UVLocation = -1;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_Blend = nullptr;
    m_Raster = nullptr;
}

void TextureBlitterGLES::Draw(GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4])
{
    if (m_Program == 0)
        return;
    ApiGLES& api = device.GetApi();
    api.BindProgram(m_Program);
    api.SetVertexAttrib(0, m_VertexBuffer, 0, 4, GL_FLOAT, 0, 0);
    api.BindElementArrayBuffer(m_IndexBuffer);
    const TextureGLES* record = FindTextureGLES(texture);
    device.BindTextureUnit(record != nullptr ? record->name : 0, GL_TEXTURE_2D, 0, kBuiltinSamplerNone);
    api.glUniform1i(m_TexLocation, 0);
    api.glUniform4fv(m_UVLocation, 1, uvOffsetAndScale);
    device.SetBlendState(m_Blend);
    device.SetDepthState(m_Depth);
    device.SetStencilState(m_Stencil, 0);
    device.SetRasterState(m_Raster);
    api.DrawElements(kPrimitiveTriangles, 0, 3, 0, 1);
    api.BindElementArrayBuffer(0);
}

void TextureBlitterGLES::DrawIntoRect(GfxDeviceGLES& device, int width, int height, TextureID texture,
                                      const RectInt& source, const RectInt& destination)
{
    if (width <= 0 || height <= 0)
        return;
    const float uv[4] = {float(source.x) / float(width), float(source.y) / float(height),
                         float(source.width) / float(width), float(source.height) / float(height)};
    const bool scissor = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();
    const RectInt viewport = device.GetViewport();
    device.SetViewport(destination);
    device.DisableScissor();
    Draw(device, texture, uv);
    device.SetViewport(viewport);
    if (scissor)
        device.SetScissorRect(scissorRect);
}
