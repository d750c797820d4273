#include "Runtime/GLES/ApiGLES.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

namespace
{
ApiGLES* gActiveApi = nullptr;

GLenum TopologyToGL(GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return GL_TRIANGLES;
    case kPrimitiveTriangleStrip: return GL_TRIANGLE_STRIP;
    case kPrimitiveQuads: return GL_TRIANGLES; // quads arrive as indexed triangles
    case kPrimitiveLines: return GL_LINES;
    case kPrimitiveLineStrip: return GL_LINE_STRIP;
    case kPrimitivePoints: return GL_POINTS;
    }
    return GL_TRIANGLES;
}

GLenum CapabilityToGL(ApiGLES::Capability cap)
{
    switch (cap)
    {
    case ApiGLES::kCapBlend: return GL_BLEND;
    case ApiGLES::kCapCullFace: return GL_CULL_FACE;
    case ApiGLES::kCapDepthTest: return GL_DEPTH_TEST;
    case ApiGLES::kCapDither: return GL_DITHER;
    case ApiGLES::kCapPolygonOffsetFill: return GL_POLYGON_OFFSET_FILL;
    case ApiGLES::kCapScissorTest: return GL_SCISSOR_TEST;
    case ApiGLES::kCapStencilTest: return GL_STENCIL_TEST;
    default: return 0;
    }
}

const GLenum kCompareToGL[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kStencilOpToGL[8] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

GLenum CompareGL(uint8_t f) { return f < 9 ? kCompareToGL[f] : GL_ALWAYS; }
GLenum StencilOpGL(uint8_t op) { return op < 8 ? kStencilOpToGL[op] : GL_KEEP; }
}

void* GetGLProcAddress(const char* name, bool coreEntry)
{
    if (void* symbol = dlsym(RTLD_DEFAULT, name))
        return symbol;
    if (!coreEntry)
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

ApiGLES* GetActiveApiGLES() { return gActiveApi; }
void SetActiveApiGLES(ApiGLES* api) { gActiveApi = api; }

ApiGLES::ApiGLES()
{
    for (GLenum& target : m_TextureTargets)
        target = GL_TEXTURE_2D;
}

void ApiGLES::Load(int level)
{
    m_Level = level;
#define ZORVO_GLES_LOAD(name) name = reinterpret_cast<decltype(name)>(GetGLProcAddress(#name, true));
    ZORVO_GLES2_ENTRIES(ZORVO_GLES_LOAD)
    ZORVO_GLES3_ENTRIES(ZORVO_GLES_LOAD)
    ZORVO_GLES31_ENTRIES(ZORVO_GLES_LOAD)
#undef ZORVO_GLES_LOAD
    // Extension entries: only when the driver reports the extension, only from the process's own
    // symbols, and a name that does not resolve leaves the feature off.
#define ZORVO_GLES_EXT_LOAD(type, name, extension) \
    name = QueryExtension(extension) ? reinterpret_cast<type>(GetGLProcAddress(#name, false)) : nullptr;
    ZORVO_GLES_EXT_ENTRIES(ZORVO_GLES_EXT_LOAD)
#undef ZORVO_GLES_EXT_LOAD
    glBlendBarrier = nullptr;
    if (QueryExtension("GL_KHR_blend_equation_advanced"))
        glBlendBarrier = reinterpret_cast<decltype(glBlendBarrier)>(GetGLProcAddress("glBlendBarrierKHR", false));
    else if (QueryExtension("GL_NV_blend_equation_advanced"))
        glBlendBarrier = reinterpret_cast<decltype(glBlendBarrier)>(GetGLProcAddress("glBlendBarrierNV", false));
}

bool ApiGLES::QueryExtension(const char* name) const
{
    if (HasArgument("no-extensions") || name == nullptr || glGetString == nullptr)
        return false;
    if (m_Level <= 1 || glGetStringi == nullptr)
    {
        const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (list == nullptr)
            return false;
        const size_t length = std::strlen(name);
        for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
        {
            const bool start = p == list || p[-1] == ' ';
            const bool end = p[length] == 0 || p[length] == ' ';
            if (start && end)
                return true;
        }
        return false;
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* entry = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (entry != nullptr && std::strcmp(entry, name) == 0)
            return true;
    }
    return false;
}

std::string ApiGLES::GetExtensionString() const
{
    if (glGetString == nullptr)
        return std::string();
    if (m_Level <= 1 || glGetStringi == nullptr)
    {
        const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return list != nullptr ? std::string(list) : std::string();
    }
    std::string result;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* entry = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        result += ' ';
        if (entry != nullptr)
            result += entry;
    }
    return result;
}

const char* ApiGLES::GetDriverString(int which) const
{
    if (glGetString == nullptr || which < 0 || which > 3)
        return "";
    const char* s = reinterpret_cast<const char*>(glGetString(GLenum(GL_VENDOR + which)));
    return s != nullptr ? s : "";
}

void ApiGLES::Invalidate()
{
    m_Caching = false;
    m_Caps = 0;
    Disable(kCapDepthTest);
    Disable(kCapBlend);
    Disable(kCapStencilTest);
    Disable(kCapPolygonOffsetFill);
    Disable(kCapScissorTest);
    Enable(kCapDither);
    glDepthFunc(GL_NEVER);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 0, 0xFF);
    glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 0, 0xFF);
    glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0xFF);
    SetCullMode(2);
    glFrontFace(GL_CW);
    if (glBindSampler != nullptr)
        for (int unit = 0; unit < kMaxTextureUnits; ++unit)
            glBindSampler(GLuint(unit), 0);
    BindElementArrayBuffer(0);
    BindArrayBuffer(0);
    BindProgram(0);
    for (int unit = kMaxTextureUnits - 1; unit >= 0; --unit)
        BindTexture(unit, 0, GL_TEXTURE_2D);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    m_Framebuffer[0] = GLuint(draw);
    m_Framebuffer[1] = GLuint(read);
    if (glBindVertexArray != nullptr)
    {
        GLint vao = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        m_VertexArray = GLuint(vao);
    }
    for (GLuint i = 0; i < kMaxVertexAttribs; ++i)
        glDisableVertexAttribArray(i);
    m_AttribMask = 0;
    for (AttribRecord& r : m_Attribs)
        r = AttribRecord();
    m_Viewport = RectInt{-1, -1, -1, -1};
    m_Scissor = RectInt{-1, -1, -1, -1};
    m_Caching = true;
}

void ApiGLES::Enable(Capability cap)
{
    const uint64_t bit = 1ull << cap;
    if (m_Caching && (m_Caps & bit) != 0)
        return;
    m_Caps |= bit;
    glEnable(CapabilityToGL(cap));
}

void ApiGLES::Disable(Capability cap)
{
    const uint64_t bit = 1ull << cap;
    if (m_Caching && (m_Caps & bit) == 0)
        return;
    m_Caps &= ~bit;
    glDisable(CapabilityToGL(cap));
}

void ApiGLES::BindProgram(GLuint program)
{
    if (m_Caching && m_Program == program)
        return;
    m_Program = program;
    glUseProgram(program);
}

bool ApiGLES::BindFramebuffer(int which, GLuint framebuffer)
{
    if (m_Framebuffer[which] == framebuffer)
        return false;
    glBindFramebuffer(which == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, framebuffer);
    m_Framebuffer[which] = framebuffer;
    return true;
}

void ApiGLES::RefreshFramebufferBindings()
{
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    m_Framebuffer[0] = GLuint(draw);
    m_Framebuffer[1] = GLuint(read);
}

void ApiGLES::ForgetFramebuffer(GLuint framebuffer)
{
    for (int which = 0; which < 2; ++which)
        if (m_Framebuffer[which] == framebuffer)
            BindFramebuffer(which, 0);
}

void ApiGLES::ActivateTextureUnit(int unit)
{
    if (m_Caching && m_ActiveUnit == unit)
        return;
    m_ActiveUnit = unit;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
}

void ApiGLES::BindTexture(int unit, GLuint texture, GLenum target)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    ActivateTextureUnit(unit);
    if (m_Caching && m_Textures[unit] == texture && m_TextureTargets[unit] == target)
        return;
    m_Textures[unit] = texture;
    m_TextureTargets[unit] = target;
    glBindTexture(target, texture);
}

void ApiGLES::BindArrayBuffer(GLuint buffer)
{
    if (m_Caching && m_ArrayBuffer == buffer)
        return;
    m_ArrayBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void ApiGLES::BindElementArrayBuffer(GLuint buffer)
{
    if (m_Caching && m_ElementBuffer == buffer)
        return;
    m_ElementBuffer = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void ApiGLES::BindVertexArray(GLuint vao)
{
    if (glBindVertexArray == nullptr || (m_Caching && m_VertexArray == vao))
        return;
    m_VertexArray = vao;
    glBindVertexArray(vao);
}

void ApiGLES::SetVertexAttrib(GLuint index, GLuint buffer, int kind, int components, GLenum type, int stride,
                              intptr_t offset)
{
    if (index >= kMaxVertexAttribs)
        return;
    const uint32_t bit = 1u << index;
    if (!m_Caching || (m_AttribMask & bit) == 0)
    {
        m_AttribMask |= bit;
        glEnableVertexAttribArray(index);
    }
    AttribRecord record;
    record.offset = offset;
    record.stride = stride;
    record.buffer = buffer;
    record.key = uint32_t(kind) | (uint32_t(components) << 4) | (uint32_t(type) << 8);
    if (m_Caching && m_Attribs[index] == record)
        return;
    m_Attribs[index] = record;
    BindArrayBuffer(buffer);
    if (kind == 0 || kind == 1)
        glVertexAttribPointer(index, components, type, kind == 1 ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    else if (kind == 2 && glVertexAttribIPointer != nullptr)
        glVertexAttribIPointer(index, components, type, stride, reinterpret_cast<const void*>(offset));
}

void ApiGLES::DisableVertexAttrib(GLuint index)
{
    if (index >= kMaxVertexAttribs)
        return;
    const uint32_t bit = 1u << index;
    if (m_Caching && (m_AttribMask & bit) == 0)
        return;
    m_AttribMask &= ~bit;
    glDisableVertexAttribArray(index);
}

void ApiGLES::SetCullMode(int mode)
{
    if (m_Caching && m_CullMode == mode)
        return;
    if (mode == 0)
        Disable(kCapCullFace);
    else if (mode == 1 || mode == 2)
    {
        glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
        Enable(kCapCullFace);
    }
    else
        return;
    m_CullMode = mode;
}

void ApiGLES::SetStencilState(const GfxStencilState& s, int reference)
{
    if (s.stencilEnable)
        Enable(kCapStencilTest);
    else
        Disable(kCapStencilTest);
    glStencilFuncSeparate(GL_FRONT, CompareGL(s.stencilFuncFront), reference, s.readMask);
    glStencilOpSeparate(GL_FRONT, StencilOpGL(s.stencilFailOpFront), StencilOpGL(s.stencilZFailOpFront),
                        StencilOpGL(s.stencilPassOpFront));
    glStencilFuncSeparate(GL_BACK, CompareGL(s.stencilFuncBack), reference, s.readMask);
    glStencilOpSeparate(GL_BACK, StencilOpGL(s.stencilFailOpBack), StencilOpGL(s.stencilZFailOpBack),
                        StencilOpGL(s.stencilPassOpBack));
    glStencilMask(s.writeMask);
}

void ApiGLES::SetViewport(const RectInt& rect)
{
    if (m_Caching && m_Viewport == rect)
        return;
    m_Viewport = rect;
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

void ApiGLES::SetScissor(const RectInt& rect)
{
    if (m_Caching && m_Scissor == rect)
        return;
    m_Scissor = rect;
    glScissor(rect.x, rect.y, rect.width, rect.height);
}

void ApiGLES::Clear(GLbitfield mask, const float color[4], float depth, int stencil)
{
    if (mask & GL_COLOR_BUFFER_BIT)
        glClearColor(color[0], color[1], color[2], color[3]);
    if (mask & GL_DEPTH_BUFFER_BIT)
        glClearDepthf(depth);
    if (mask & GL_STENCIL_BUFFER_BIT)
        glClearStencil(stencil);
    glClear(mask);
}

void ApiGLES::DrawArrays(GfxPrimitiveType topology, int first, int count, int instances)
{
    const GLenum mode = TopologyToGL(topology);
    if (instances > 1 && glDrawArraysInstanced != nullptr)
        glDrawArraysInstanced(mode, first, count, instances);
    else
        glDrawArrays(mode, first, count);
}

void ApiGLES::DrawElements(GfxPrimitiveType topology, intptr_t byteOffset, int count, int baseVertex, int instances)
{
    const GLenum mode = TopologyToGL(topology);
    const void* offset = reinterpret_cast<const void*>(byteOffset);
    const bool instanced = instances > 1 && glDrawElementsInstanced != nullptr;
    if (baseVertex != 0 && glDrawElementsBaseVertex != nullptr)
    {
        if (instanced && glDrawElementsInstancedBaseVertex != nullptr)
            glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, offset, instances, baseVertex);
        else
            glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, offset, baseVertex);
    }
    else if (instanced)
        glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, offset, instances);
    else
        glDrawElements(mode, count, GL_UNSIGNED_SHORT, offset);
}

GLuint ApiGLES::CreateBuffer(GLenum target, int64_t size, const void* data, GLenum usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        BindElementArrayBuffer(buffer);
    else
        BindArrayBuffer(buffer);
    if (size > 0)
        glBufferData(target, GLsizeiptr(size), data, usage);
    return buffer;
}

void ApiGLES::DeleteBuffer(GLuint& buffer)
{
    if (buffer == 0 || buffer == GLuint(-1))
        return;
    if (m_ArrayBuffer == buffer)
        BindArrayBuffer(0);
    if (m_ElementBuffer == buffer)
        BindElementArrayBuffer(0);
    for (AttribRecord& r : m_Attribs)
        if (r.buffer == buffer)
            r = AttribRecord();
    glDeleteBuffers(1, &buffer);
    buffer = GLuint(-1);
}

void ApiGLES::DeleteTexture(GLuint& texture)
{
    if (texture == 0 || texture == GLuint(-1))
        return;
    const int active = m_ActiveUnit;
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
        if (m_Textures[unit] == texture)
            BindTexture(unit, 0, m_TextureTargets[unit]);
    ActivateTextureUnit(active);
    glDeleteTextures(1, &texture);
    texture = GLuint(-1);
}

void ApiGLES::DeleteProgram(GLuint& program)
{
    if (program == 0 || program == GLuint(-1))
        return;
    if (m_Program == program)
        BindProgram(0);
    glDeleteProgram(program);
    program = GLuint(-1);
}

// ---- Capabilities ------------------------------------------------------------------------------

void InitGLESCaps(ApiGLES& api, GraphicsCaps& caps, int level)
{
    GraphicsCapsGLES& g = caps.gles;
    g.level = level;
    if (level == kGfxLevelES2)
    {
        g.majorVersion = 2;
        g.minorVersion = 0;
    }
    else
    {
        api.glGetIntegerv(GL_MAJOR_VERSION, &g.majorVersion);
        api.glGetIntegerv(GL_MINOR_VERSION, &g.minorVersion);
    }
    caps.shaderLevel = level == kGfxLevelES2 ? 30 : (level == kGfxLevelES3 ? 40 : 50);
    caps.vendorString = api.GetDriverString(0);
    caps.rendererString = api.GetDriverString(1);
    caps.driverVersionString = api.GetDriverString(2);
    g.forceClamped = HasArgument("force-clamped");
    caps.driverLibraryString = "n/a";
    g.esVersion = 0;
    {
        // Up to four blank-separated pieces; the fourth is the rest of the string.
        std::vector<std::string> pieces;
        const std::string& v = caps.driverVersionString;
        size_t i = 0;
        while (i < v.size() && pieces.size() < 4)
        {
            while (i < v.size() && v[i] == ' ')
                ++i;
            if (i >= v.size())
                break;
            if (pieces.size() == 3)
            {
                pieces.push_back(v.substr(i));
                break;
            }
            size_t j = v.find(' ', i);
            if (j == std::string::npos)
                j = v.size();
            pieces.push_back(v.substr(i, j - i));
            i = j;
        }
        if (pieces.size() >= 3 && pieces[0] == "OpenGL" && pieces[1] == "ES")
        {
            g.esVersion = std::atoi(pieces[2].c_str());
            if (pieces.size() == 4)
                caps.driverLibraryString = pieces[3];
        }
        caps.fixedVersionString = v.rfind("OpenGL", 0) == 0 ? v : "OpenGL " + v;
    }
    caps.usesOpenGLTextureCoords = true;
    caps.hasRenderToMipLevels = level >= kGfxLevelES3;
    g.hasDebugLabel = api.glLabelObjectEXT != nullptr;
    g.hasDebugMarker = api.glPushGroupMarkerEXT != nullptr && api.glPopGroupMarkerEXT != nullptr;

    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.driverVersionString.c_str());
    ConsolePrintf("GLES:     %d\n", g.esVersion);
    const std::string extensions = api.GetExtensionString();
    if (extensions.empty())
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    else
        for (size_t start = 0; start < extensions.size(); start += 1023)
            ConsolePrintf("%s\n", extensions.substr(start, 1023).c_str());

    const bool es3 = level >= kGfxLevelES3;
    g.hasVertexArrayObject = es3 && api.glBindVertexArray != nullptr;
    g.hasSamplerObjects = es3 && api.glBindSampler != nullptr;
    g.hasUniformBuffer = es3;
    g.hasInstancing = es3 && api.glDrawArraysInstanced != nullptr;
    g.hasDrawBaseVertex = api.glDrawElementsBaseVertex != nullptr && (g.majorVersion > 3 || (g.majorVersion == 3 && g.minorVersion >= 2));
    g.hasMapBufferRange = es3 && api.glMapBufferRange != nullptr;
    g.hasInvalidateFramebuffer = es3 && api.glInvalidateFramebuffer != nullptr;
    g.hasFramebufferBlit = es3 && api.glBlitFramebuffer != nullptr;
    g.maxTransformFeedbackBuffers = es3 ? 1 : 0;
    g.hasTransformFeedback = g.maxTransformFeedbackBuffers > 0;
    g.hasComputeShaders = level >= kGfxLevelES31 && api.glDispatchCompute != nullptr;
    g.hasTextureStorage = es3;
    g.hasBlendAdvanced = api.glBlendBarrier != nullptr;
    g.hasBlendAdvancedCoherent = api.QueryExtension("GL_KHR_blend_equation_advanced_coherent");
    caps.hasComputeShaders = g.hasComputeShaders;
    caps.hasInstancing = g.hasInstancing;
    caps.has3DTextures = es3;
    caps.hasMipLevelBias = false;
    // Measured on the GL ES contexts this engine runs on: half and float textures filter linearly.
    caps.hasHalfFloatLinearFilter = es3 || api.QueryExtension("GL_OES_texture_half_float_linear");
    caps.hasFloatLinearFilter = api.QueryExtension("GL_OES_texture_float_linear");

    GLint value = 0;
    api.glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &value);
    g.maxVertexAttribs = std::min<GLint>(value, ApiGLES::kMaxVertexAttribs);
    api.glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &value);
    g.maxTexUnits = std::min<GLint>(value, ApiGLES::kMaxTextureUnits);
    caps.maxTexUnits = g.maxTexUnits;
    api.glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &value);
    g.maxVertexUniforms = value;
    api.glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &value);
    g.hasVertexTextures = value > 0;
    api.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    caps.maxTextureSize = value;
    api.glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &value);
    caps.maxRenderTextureSize = std::min<int>(value, caps.maxTextureSize);
    api.glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &value);
    caps.maxCubeMapSize = value;
    caps.maxMRTs = 1;
    if (es3)
    {
        api.glGetIntegerv(GL_MAX_DRAW_BUFFERS, &value);
        caps.maxMRTs = std::min(value, 8);
    }
    caps.programKinds = level == kGfxLevelES2 ? "gles " : (IsGfxLevelES(level) ? "gles3 " : "");
    caps.hasNativeQuad = false;
    caps.defaultRenderTextureFormat = 0;
    caps.supportsRenderTextureFormat[0] = true;
    caps.supportsRenderTextureFormat[2] = es3 && api.QueryExtension("GL_EXT_color_buffer_half_float");
}
