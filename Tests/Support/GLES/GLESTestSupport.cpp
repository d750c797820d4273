#include "Tests/Support/GLES/GLESTestSupport.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "Platform/iOS/GLContext.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/MeshVertexFormat.h"

// The vertex stage of the programs that only place their positions: through the model-view-projection
// matrix.
#define MVP_POSITION_VERTEX_STAGE                                \
    "#ifdef VERTEX\n"                                            \
    "#version 300 es\n"                                          \
    "uniform highp mat4 glstate_matrix_mvp;\n"                   \
    "in highp vec4 in_POSITION0;\n"                              \
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n" \
    "#endif\n"

const char* const kGreenGLSL =
    "!!GLES3"
    MVP_POSITION_VERTEX_STAGE
    "#ifdef FRAGMENT\n"
    "#version 300 es\n"
    "out mediump vec4 fragColor;\n"
    "void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n"
    "#endif\n";

const char* const kVertexColorGLSL =
    "!!GLES3"
    "#ifdef VERTEX\n"
    "#version 300 es\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "in highp vec4 in_POSITION0;\n"
    "in lowp vec4 in_COLOR0;\n"
    "out lowp vec4 v_color;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; v_color = in_COLOR0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "#version 300 es\n"
    "in lowp vec4 v_color;\n"
    "out mediump vec4 fragColor;\n"
    "void main() { fragColor = v_color; }\n"
    "#endif\n";

const char* const kSolidColorGLSL =
    "!!GLES3"
    MVP_POSITION_VERTEX_STAGE
    "#ifdef FRAGMENT\n"
    "#version 300 es\n"
    "uniform mediump vec4 _Color;\n"
    "out mediump vec4 fragColor;\n"
    "void main() { fragColor = _Color; }\n"
    "#endif\n";

namespace
{
// One pass without culling or depth, both stages carrying the program.
std::string OnePassShaderText(const std::string& shaderName, const std::string& properties, const std::string& program)
{
    return "Shader \"" + shaderName + "\" {\n"
           "  Properties { " + properties + " }\n"
           "  SubShader {\n"
           "    Pass {\n"
           "      Cull Off ZTest Always ZWrite Off\n"
           "      Program \"vp\" { SubProgram \"gles3 \" { \"" + program + "\" } }\n"
           "      Program \"fp\" { SubProgram \"gles3 \" { \"" + program + "\" } }\n"
           "    }\n"
           "  }\n"
           "}";
}
} // namespace

std::string SolidColorShaderText(const std::string& shaderName)
{
    return OnePassShaderText(shaderName, "_Color (\"Color\", Color) = (1, 0, 0, 1)", kSolidColorGLSL);
}

const char* const kTexturedGLSL =
    "!!GLES3"
    "#ifdef VERTEX\n"
    "#version 300 es\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "in highp vec4 in_POSITION0;\n"
    "in highp vec4 in_TEXCOORD0;\n"
    "out highp vec2 uv;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "#version 300 es\n"
    "uniform lowp sampler2D _MainTex;\n"
    "in highp vec2 uv;\n"
    "out mediump vec4 fragColor;\n"
    "void main() { fragColor = texture(_MainTex, uv); }\n"
    "#endif\n";

std::string TexturedShaderText(const std::string& shaderName, const std::string& properties)
{
    return OnePassShaderText(shaderName, "_MainTex (\"Base\", 2D) = \"white\" {} " + properties, kTexturedGLSL);
}

void MakeRenderTarget(int width, int height, uint32_t& color, uint32_t& depth, uint32_t& framebuffer)
{
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void GLESDeviceTest::SetUp()
{
    m_Context = ios::GLContext::Create(ios::kGLESAPI3);
    ASSERT_NE(m_Context, nullptr);
    ASSERT_TRUE(ios::GLContext::SetCurrent(m_Context.get()));
    MakeRenderTarget(kWidth, kHeight, m_Color, m_Depth, m_Framebuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    RegisterGfxDeviceGLES();
    CreateTextureIdMap();
    m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(RendererOpenGLES3x));
    ASSERT_NE(m_Device, nullptr);
    m_Device->SetBackBufferFramebuffer(m_Framebuffer, kWidth, kHeight);
    SetGfxDevice(m_Device);
    m_Device->BeginFrame();
    // Bound now: the frame's first binding of the back buffer clears it (its old contents are not needed).
    m_Device->ApplyPending();
}

void GLESDeviceTest::TearDown()
{
    if (m_Device != nullptr)
    {
        SetGfxDevice(nullptr);
        DestroyGfxDevice(m_Device);
        m_Device = nullptr;
        // The mesh formats keep the declarations they got from this device by its address; the next
        // test's device may be made at the same address and would be handed this one's.
        GetMeshVertexFormatManager().ClearDeclarationCaches();
    }
    if (m_Context != nullptr)
    {
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Color);
        glDeleteRenderbuffers(1, &m_Depth);
        ios::GLContext::SetCurrent(nullptr);
    }
    m_Context.reset();
}

std::vector<uint8_t> ReadWholeTarget(GfxDevice& device, int width, int height, bool& read)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    ImageDescriptor image;
    image.format = 4;
    image.width = width;
    image.height = height;
    image.rowBytes = width * 4;
    image.data = pixels.data();
    read = device.ReadbackImage(image, 0, 0, width, height, 0, 0);
    return pixels;
}

bool ReadPixel(GfxDevice& device, int x, int y, uint32_t& pixel)
{
    uint8_t rgba[4] = {};
    ImageDescriptor image;
    image.format = 4;
    image.width = 1;
    image.height = 1;
    image.rowBytes = 4;
    image.data = rgba;
    const bool read = device.ReadbackImage(image, x, y, 1, 1, 0, 0);
    pixel = uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
    return read;
}

void ImmediateQuad(GfxDevice& device, const Quillon::ChannelAssigns* channels, float x0, float y0, float x1, float y1)
{
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateVertex(x0, y0, 0);
    device.ImmediateVertex(x1, y0, 0);
    device.ImmediateVertex(x1, y1, 0);
    device.ImmediateVertex(x0, y1, 0);
    device.ImmediateEnd();
}

uint32_t GLESDeviceTest::Pixel(int x, int y)
{
    uint32_t pixel = 0;
    EXPECT_TRUE(ReadPixel(*m_Device, x, y, pixel));
    return pixel;
}

void GLESDeviceTest::GreenBox(int box[4], int& count)
{
    box[0] = box[1] = 1 << 20;
    box[2] = box[3] = -1;
    count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (((Pixel(x, y) >> 8) & 0xFF) >= 128)
            {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x + 1);
                box[3] = std::max(box[3], y + 1);
                ++count;
            }
}

GpuProgram* GLESDeviceTest::MakeProgram(const std::string& glsl, CreateGpuProgramOutput& output)
{
    return m_Device->CreateGpuProgram(glsl, output);
}

void GLESDeviceTest::UseClipSpaceMatrices()
{
    const Matrix4x4f identity(Matrix4x4f::kIdentity);
    m_Device->SetWorldMatrix(identity);
    UseUnculledView(identity);
}

void GLESDeviceTest::UseClipSpaceDrawing()
{
    UseClipSpaceMatrices();
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
}

void GLESDeviceTest::UseUnculledView(const Matrix4x4f& view)
{
    m_Device->SetProjectionMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    m_Device->SetViewMatrix(view);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
}

void GLESDeviceTest::ResizeTarget(int width, int height)
{
    glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    m_Device->SetBackBufferFramebuffer(m_Framebuffer, width, height);
}

void GLESDeviceTest::BindTexturedProgram(GpuProgram* program, CreateGpuProgramOutput& output, TextureID texture)
{
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    m_ValueBuffer.assign(size_t(output.GetParams()->GetValueBufferSize()) + 16, 0);
    GfxTextureParam binding;
    binding.textureUnit = output.GetParams()->GetTextureParams()[0].unit;
    binding.textureID = texture;
    std::memcpy(m_ValueBuffer.data(), &binding, sizeof(binding));
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* params[kShaderStageCount] = {output.GetParams()};
    const uint8_t* buffers[kShaderStageCount] = {m_ValueBuffer.data()};
    m_Device->SetShadersThreadable(programs, params, buffers);
}

void GLESDeviceTest::BindProgram(GpuProgram* program, const GpuProgramParameters& params,
                                 const std::vector<std::pair<std::string, std::vector<float>>>& vectors)
{
    m_ValueBuffer.assign(size_t(params.GetValueBufferSize()) + 64, 0);
    uint8_t* p = m_ValueBuffer.data();
    // Loose values first, then each constant buffer's members, as the shader bridge lays them out.
    auto writeList = [&](const std::vector<GpuProgramParameters::ValueParameter>& list) {
        for (const GpuProgramParameters::ValueParameter& v : list)
        {
            if (v.isMatrix)
            {
                const int32_t n = 16;
                std::memcpy(p, &n, 4);
                const Matrix4x4f identity(Matrix4x4f::kIdentity);
                std::memcpy(p + 4, identity.GetPtr(), 64);
                p += 68;
                continue;
            }
            float value[4] = {};
            for (const auto& entry : vectors)
                if (GetGpuPropertyID(entry.first.c_str()) == v.name)
                    for (size_t i = 0; i < entry.second.size() && i < 4; ++i)
                        value[i] = entry.second[i];
            std::memcpy(p, value, 16);
            p += 16;
        }
    };
    writeList(params.GetValueParams());
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
        writeList(cb.values);
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* paramList[kShaderStageCount] = {&params};
    const uint8_t* buffers[kShaderStageCount] = {m_ValueBuffer.data()};
    m_Device->SetShadersThreadable(programs, paramList, buffers);
}
