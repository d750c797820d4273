#include "Runtime/GLES/ApiGLES.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <algorithm>
#include <unistd.h>
#include <cstdio>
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
    // Quads arrive as indexed triangles.
    const GLenum mode = topology == kPrimitiveQuads ? GLenum(GL_TRIANGLES) : gl::Topology(int(topology));
    return mode == kGLESInvalidEnum ? GLenum(GL_TRIANGLES) : mode;
}

GLenum CapabilityToGL(ApiGLES::Capability cap)
{
    const GLenum value = gl::Capability(int(cap));
    return value == kGLESInvalidEnum ? 0 : value;
}

GLenum CompareGL(uint8_t f)
{
    const GLenum value = gl::CompareFunction(f);
    return value == kGLESInvalidEnum ? GLenum(GL_ALWAYS) : value;
}
GLenum StencilOpGL(uint8_t op)
{
    const GLenum value = gl::StencilOperation(op);
    return value == kGLESInvalidEnum ? GLenum(GL_KEEP) : value;
}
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
    ZORVO_GLES32_ENTRIES(ZORVO_GLES_LOAD)
#undef ZORVO_GLES_LOAD
    // Tessellation came from extensions before GL ES 3.2.
    for (const char* name : {"glPatchParameteriOES", "glPatchParameteriEXT"})
        if (glPatchParameteri == nullptr)
            glPatchParameteri = reinterpret_cast<decltype(glPatchParameteri)>(GetGLProcAddress(name, true));
    // Extension entries: only when the driver reports the extension, from the process's own symbols
    // or else the driver's (whose answer is trusted only because the extension is reported); a name
    // that does not resolve leaves the feature off.
#define ZORVO_GLES_EXT_LOAD(type, name, extension) \
    name = QueryExtension(extension) ? reinterpret_cast<type>(GetGLProcAddress(#name, true)) : nullptr;
    ZORVO_GLES_EXT_ENTRIES(ZORVO_GLES_EXT_LOAD)
#undef ZORVO_GLES_EXT_LOAD
    glBlendBarrier = nullptr;
    if (QueryExtension("GL_KHR_blend_equation_advanced"))
        glBlendBarrier = reinterpret_cast<decltype(glBlendBarrier)>(GetGLProcAddress("glBlendBarrierKHR", false));
    else if (QueryExtension("GL_NV_blend_equation_advanced"))
        glBlendBarrier = reinterpret_cast<decltype(glBlendBarrier)>(GetGLProcAddress("glBlendBarrierNV", false));
    // Mesa's software rasteriser cuts an indexed draw into runs of 1,023 indices and draws two
    // triangles of one run as a screen-aligned rectangle (its fast path for quads) only when the run's
    // index count is a multiple of six: a triangle list longer than 1,020 indices goes to it in pieces
    // of at most 1,020, each of whole quads.
    m_TriangleListPieceIndices = std::strstr(GetDriverString(1), "llvmpipe") != nullptr ? 1020 : 0;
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
    m_PatchVertices = 0;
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
    for (GLuint& sampler : m_Samplers)
        sampler = 0;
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

void ApiGLES::BindProgram(GLuint program, bool hasTessellation, int patchVertices)
{
    if (!m_Caching || m_Program != program)
    {
        m_Program = program;
        glUseProgram(program);
    }
    m_ProgramHasTessellation = hasTessellation && program != 0;
    if (m_ProgramHasTessellation)
        SetPatchVertices(patchVertices);
}

void ApiGLES::SetPatchVertices(int count)
{
    if ((m_Caching && m_PatchVertices == count) || count <= 0 || glPatchParameteri == nullptr)
        return;
    m_PatchVertices = count;
    glPatchParameteri(GL_PATCH_VERTICES, count);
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

void ApiGLES::BindSampler(int unit, GLuint sampler)
{
    if (unit < 0 || unit >= kMaxTextureUnits || glBindSampler == nullptr)
        return;
    if (m_Caching && m_Samplers[unit] == sampler)
        return;
    m_Samplers[unit] = sampler;
    glBindSampler(GLuint(unit), sampler);
}

GLuint ApiGLES::CreateSampler(int filter, int wrap)
{
    if (glGenSamplers == nullptr)
        return 0;
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    const GLint wrapGL = wrap == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    const GLint filterGL = filter == 0 ? GL_NEAREST : GL_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrapGL);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrapGL);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrapGL);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filterGL);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filterGL);
    return sampler;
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

namespace
{
// A stencil test that always passes on both faces and keeps the value whatever the outcome changes
// nothing: the buffer need not be touched at all.
bool StencilChangesNothing(const GfxStencilState& s)
{
    auto face = [](uint8_t func, uint8_t pass, uint8_t fail, uint8_t zFail) {
        return func == kFuncAlways && pass == kStencilOpKeep && fail == kStencilOpKeep && zFail == kStencilOpKeep;
    };
    return face(s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront) &&
           face(s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack);
}
} // namespace

void ApiGLES::SetStencilState(const GfxStencilState& s, int reference)
{
    if (s.stencilEnable && !StencilChangesNothing(s))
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
    if (DrawsSkipped())
        return;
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
    if (DrawsSkipped())
        return;
    const GLenum mode = m_ProgramHasTessellation ? GLenum(GL_PATCHES) : TopologyToGL(topology);
    if (instances > 1 && glDrawArraysInstanced != nullptr)
        glDrawArraysInstanced(mode, first, count, instances);
    else
        glDrawArrays(mode, first, count);
}

void ApiGLES::DrawArraysIndirect(GfxPrimitiveType topology, intptr_t byteOffset)
{
    if (glDrawArraysIndirect != nullptr && !DrawsSkipped())
        glDrawArraysIndirect(m_ProgramHasTessellation ? GLenum(GL_PATCHES) : TopologyToGL(topology),
                             reinterpret_cast<const void*>(byteOffset));
}

void ApiGLES::DrawElements(GfxPrimitiveType topology, intptr_t byteOffset, int count, int baseVertex, int instances)
{
    if (DrawsSkipped())
        return;
    const GLenum mode = m_ProgramHasTessellation ? GLenum(GL_PATCHES) : TopologyToGL(topology);
    const bool instanced = instances > 1 && glDrawElementsInstanced != nullptr;
    const bool withBaseVertex = baseVertex != 0 && glDrawElementsBaseVertex != nullptr;
    auto draw = [&](intptr_t pieceOffset, int pieceCount) {
        const void* offset = reinterpret_cast<const void*>(pieceOffset);
        if (withBaseVertex)
        {
            if (instanced && glDrawElementsInstancedBaseVertex != nullptr)
                glDrawElementsInstancedBaseVertex(mode, pieceCount, GL_UNSIGNED_SHORT, offset, instances, baseVertex);
            else
                glDrawElementsBaseVertex(mode, pieceCount, GL_UNSIGNED_SHORT, offset, baseVertex);
        }
        else if (instanced)
            glDrawElementsInstanced(mode, pieceCount, GL_UNSIGNED_SHORT, offset, instances);
        else
            glDrawElements(mode, pieceCount, GL_UNSIGNED_SHORT, offset);
    };
    const int piece = mode == GL_TRIANGLES && !instanced ? m_TriangleListPieceIndices : 0;
    if (piece == 0 || count <= piece)
    {
        draw(byteOffset, count);
        return;
    }
    for (int first = 0; first < count; first += piece)
        draw(byteOffset + intptr_t(first) * intptr_t(sizeof(uint16_t)), std::min(piece, count - first));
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

// ---- Diagnostics -------------------------------------------------------------------------------

const char* ApiGLES::FramebufferStatusText(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "INCOMPLETE_DIMENSIONS";
    case 0x8CDA: return "INCOMPLETE_FORMATS"; // GL_FRAMEBUFFER_INCOMPLETE_FORMATS
    case 0x8CDB: return "INCOMPLETE_DRAW_BUFFER";
    case 0x8CDC: return "INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    default: return "unknown error";
    }
}

bool ApiGLES::CheckFramebufferStatus(GLuint framebuffer, int reportFlags)
{
    const GLuint previous = m_Framebuffer[0];
    BindFramebuffer(0, framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE && (reportFlags & 1) != 0)
    {
        std::string text = "OPENGL ERROR, framebuffer fail: ";
        text += FramebufferStatusText(status);
        text += "\nDetailed description:\n";
        auto describe = [&](GLenum attachment, const char* prefix, int index) {
            GLint type = GL_NONE, name = 0;
            glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            if (type != GL_NONE)
                glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            if (name == 0)
                return;
            const char* typeText = type == GL_RENDERBUFFER ? "GL_RENDERBUFFER" : (type == GL_TEXTURE ? "GL_TEXTURE" : "GL_NONE");
            char line[128];
            if (index >= 0)
                std::snprintf(line, sizeof(line), "%s%d Type:%s Value:%d\n", prefix, index, typeText, name);
            else
                std::snprintf(line, sizeof(line), "%s Type:%s Value:%d\n", prefix, typeText, name);
            text += line;
        };
        GLint attachments = 1;
        if (m_Level != kGfxLevelES2)
            glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
        for (int i = 0; i < std::min<GLint>(attachments, 8); ++i)
            describe(GLenum(GL_COLOR_ATTACHMENT0 + i), "GL_COLOR_ATTACHMENT", i);
        describe(GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT", -1);
        describe(GL_STENCIL_ATTACHMENT, "GL_STENCIL_ATTACHMENT", -1);
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kModeError, 0);
    }
    BindFramebuffer(0, previous);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

namespace
{
const char* DebugSourceText(GLenum source)
{
    switch (source)
    {
    case GL_DEBUG_SOURCE_API: return "OpenGL";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "Windows";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "Third Party";
    case GL_DEBUG_SOURCE_APPLICATION: return "Application";
    default: return "Other";
    }
}

const char* DebugTypeText(GLenum type)
{
    switch (type)
    {
    case GL_DEBUG_TYPE_ERROR: return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behavior";
    case GL_DEBUG_TYPE_PORTABILITY: return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
    case GL_DEBUG_TYPE_MARKER: return "marker";
    case GL_DEBUG_TYPE_PUSH_GROUP: return "push group";
    case GL_DEBUG_TYPE_POP_GROUP: return "pop group";
    default: return "message";
    }
}

const char* DebugSeverityText(GLenum severity)
{
    switch (severity)
    {
    case GL_DEBUG_SEVERITY_HIGH: return "high";
    case GL_DEBUG_SEVERITY_MEDIUM: return "medium";
    case GL_DEBUG_SEVERITY_LOW: return "low";
    default: return "notification";
    }
}

void GL_APIENTRY DebugOutputCallbackGLES(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                         const GLchar* message, const void* userParam)
{
    const ApiGLES::DebugRecord* record = static_cast<const ApiGLES::DebugRecord*>(userParam);
    const char* function = record != nullptr && record->function != nullptr ? record->function : "";
    if (id == 131222 && gGraphicsCaps.gles.isTegra && std::strcmp(function, "glClear") == 0)
        return;
    ConsolePrintf("OPENGL DEBUG: %s: %s(%s) %d: %s (%s:%ld, %s)\n", DebugSourceText(source), DebugTypeText(type),
                  DebugSeverityText(severity), int(id), message != nullptr ? message : "",
                  record != nullptr && record->file != nullptr ? record->file : "", record != nullptr ? record->line : 0L,
                  function);
}
}

void ApiGLES::InitDebugOutput(DebugRecord* record)
{
    if (glDebugMessageCallback == nullptr || glDebugMessageControl == nullptr)
        return;
    if (gGraphicsCaps.gles.hasKHRDebug)
        glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    if (record != nullptr)
        *record = DebugRecord();
    glDebugMessageCallback(DebugOutputCallbackGLES, record);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW, 0, nullptr, GL_FALSE);
    if (gGraphicsCaps.gles.hasKHRDebug)
    {
        glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
        glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
        glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_POP_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
    }
}

void ApiGLES::InsertDebugMessage(const char* text)
{
    if (!gGraphicsCaps.gles.hasDebugOutput || glDebugMessageInsert == nullptr || text == nullptr)
        return;
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                         gGraphicsCaps.gles.hasKHRDebug ? GL_DEBUG_SEVERITY_NOTIFICATION : GL_DEBUG_SEVERITY_LOW, -1, text);
}

void ApiGLES::SetObjectLabel(int kind, GLuint name, int length, const char* label)
{
    const GLenum identifier = translate.ObjectLabelKind(kind);
    if (!gGraphicsCaps.gles.hasDebugLabel || label == nullptr || identifier == kGLESInvalidEnum)
        return;
    if (gGraphicsCaps.gles.hasKHRDebug && glObjectLabel != nullptr)
        glObjectLabel(identifier, name, length, label);
    else if (!gGraphicsCaps.gles.hasKHRDebug && glLabelObjectEXT != nullptr)
        glLabelObjectEXT(identifier, name, length < 0 ? 0 : length, label); // the extension's "terminated" is 0, not -1
}

void ApiGLES::GetObjectLabel(int kind, GLuint name, int bufferSize, int* length, char* buffer)
{
    const GLenum identifier = translate.ObjectLabelKind(kind);
    if (length != nullptr)
        *length = 0;
    if (buffer != nullptr && bufferSize > 0)
        buffer[0] = 0;
    if (!gGraphicsCaps.gles.hasDebugLabel || identifier == kGLESInvalidEnum)
        return;
    if (gGraphicsCaps.gles.hasKHRDebug && glGetObjectLabel != nullptr)
        glGetObjectLabel(identifier, name, bufferSize, length, buffer);
    else if (!gGraphicsCaps.gles.hasKHRDebug && glGetObjectLabelEXT != nullptr)
        glGetObjectLabelEXT(identifier, name, bufferSize, length, buffer);
}

// ---- Capabilities ------------------------------------------------------------------------------

namespace
{
// The rows of the record that only report what the driver offers, each by its rule.
void FillGLESCapsRows(ApiGLES& api, GraphicsCaps& caps, int level)
{
    GraphicsCapsGLES& g = caps.gles;
    auto ext = [&api](const char* name) { return api.QueryExtension(name); };
    const bool clamped = g.forceClamped;
    const bool es2 = level == kGfxLevelES2;
    const bool es3 = level >= kGfxLevelES3 && level <= kGfxLevelES31AEP;
    const bool es31 = level == kGfxLevelES31 || level == kGfxLevelES31AEP;
    const bool desktop = IsGfxLevelCore(level);
    const std::string& renderer = caps.rendererString;
    GLint value = 0;

    // Identity, memory and shader-facing limits.
    caps.vendorID = 0;
    caps.rendererID = 0;
    caps.defaultVertexChannelMask = 4;
    caps.videoMemoryMB = EstimateVideoMemoryMB();
    caps.isOpenGLES = IsGfxLevelES(level);
    caps.isOpenGLES2 = es2;
    caps.isDesktopClass = desktop;
    caps.hasDesktopRenderFeatures = desktop;
    caps.prefersTiledRendering = true;
    caps.clearsWithDeviceAlways = false;
    caps.hasDeferredShadingHDR = !es2;
    caps.hasMipMaxLevel = !es2 || ext("GL_APPLE_texture_max_level");
    caps.hasStereoscopic3D = false;
    if (desktop)
    {
        GLint stereo = 0;
        api.glGetIntegerv(0x0C33 /* GL_STEREO */, &stereo);
        caps.hasStereoscopic3D = stereo == 1;
    }
    caps.hasSparseTextures = 0;
    caps.blitDisablesSRGBWrite = false;

    // Blending.
    caps.hasFullBlendFactorSet = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSub = true;
    caps.hasBlendMinMax = !es2 || ext("GL_EXT_blend_minmax");
    caps.hasBlendLogicOps = false;
    caps.hasBlendAdvanced = (clamped && level != kGfxLevelES31AEP)
                                ? false
                                : ext("GL_KHR_blend_equation_advanced") || ext("GL_NV_blend_equation_advanced");
    caps.hasBlendAdvancedCoherent =
        !clamped && (ext("GL_KHR_blend_equation_advanced_coherent") || ext("GL_NV_blend_equation_advanced_coherent"));

    // Formats, surfaces, stencil and vertices.
    caps.hasS3TCCompression = !clamped && (ext("GL_EXT_texture_compression_s3tc") || ext("WEBGL_compressed_texture_s3tc") ||
                                           ext("WEBKIT_WEBGL_compressed_texture_s3tc"));
    const bool packedDepthStencil = ext("GL_OES_packed_depth_stencil") || ext("GL_EXT_packed_depth_stencil");
    caps.hasStencil = !es2 || packedDepthStencil;
    caps.hasStencilInDepthTexture =
        !es2 || (packedDepthStencil && (!g.isAdreno || ext("GL_OES_depth_texture_cube_map")));
    caps.hasShadowMapTextureFormat = !es2 || ext("GL_EXT_shadow_samplers");
    caps.hasDepthStencilTexture = caps.hasDepthTexture && caps.hasStencilInDepthTexture;
    caps.hasTwoSidedStencil = caps.hasStencil;
    caps.hasVertexHalfFloat = desktop || es3 || ext("GL_OES_vertex_half_float");
    caps.hasTimerQuery = (level >= 7 && level <= kGfxLevelCore45)
                             ? true
                             : !clamped && (ext("GL_ARB_timer_query") || ext("GL_NV_timer_query") ||
                                            ext("GL_EXT_disjoint_timer_query") || ext("GL_INTEL_timer_query"));

    // The OpenGL tail.
    if (g.hasUniformBuffer)
    {
        api.glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &value);
        g.maxUniformBufferBindings = std::min<GLint>(value, 64);
    }
    if (g.hasComputeShaders)
    {
        api.glGetIntegerv(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, &value);
        g.maxShaderStorageBufferBindings = std::min<GLint>(value, 24);
        api.glGetIntegerv(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, &value);
        g.maxAtomicCounterBufferBindings = std::min<GLint>(value, 8);
    }
    if (level == kGfxLevelCore45 || (!clamped && ext("GL_ARB_direct_state_access")))
        g.directStateAccess = 2;
    else
        g.directStateAccess = !clamped && ext("GL_EXT_direct_state_access") ? 1 : 0;
    g.halfFloatType = es2 ? 0x8D61u : 0x140Bu;
    g.srgbAlphaFormat = es2 ? 0x8C42u : 0x8C43u;
    g.maxSamplesQuery = ext("GL_IMG_multisampled_render_to_texture") ? 0x9135u : uint32_t(GL_MAX_SAMPLES);
    g.uploadBufferTarget = desktop || es3 || ext("GL_ARB_copy_buffer") ? 2 : 1;
    g.isIntel = renderer.find("Intel") != std::string::npos;
    g.isAMD = renderer.find("AMD") != std::string::npos || renderer.find("ATI") != std::string::npos;
    g.isVivante = caps.vendorString.find("Vivante") != std::string::npos;
    g.useOwnBufferTarget = g.isMali;
    g.hasSRGBDecode = !clamped && ext("GL_EXT_texture_sRGB_decode");
    g.hasES2Compatibility = desktop && ext("GL_ARB_ES2_compatibility");
    g.hasES3Compatibility = desktop && ext("GL_ARB_ES3_compatibility");
    g.hasES31Compatibility = desktop && ext("GL_ARB_ES3_1_compatibility");
    g.programBinaryRetrievableHint = false;
    g.hasDebugGroups = false;
    g.needsDrawBufferNone = desktop && (!ext("GL_ARB_ES2_compatibility") || g.isIntel || g.isAMD);
    g.isNotDesktop = !desktop;
    g.hasTextureBaseLevel = !es2;
    g.usesDesktopGLContext = desktop || HasArgument("force-desktop-glcontext");
    g.hasES2TextureStorage = es2 && !clamped &&
                             (ext("GL_ARB_texture_storage") ||
                              (ext("GL_EXT_texture_storage") && (ext("GL_APPLE_texture_max_level") || g.esVersion > 2)));
    g.hasMapBuffer = desktop || (!clamped && (ext("GL_OES_mapbuffer") || ext("GL_ARB_vertex_buffer_object")));
    g.hasQueryBufferObject = level >= 12 && level <= kGfxLevelCore45
                                 ? true
                                 : !clamped && (ext("GL_ARB_query_buffer_object") || ext("GL_AMD_query_buffer_object"));
    g.hasCopyBuffer = desktop || es3 || (!clamped && ext("GL_ARB_copy_buffer"));
    g.hasIndirectParameters = !clamped && ext("GL_ARB_indirect_parameters");
    g.hasDrawIndirect = (level >= 8 && level <= kGfxLevelCore45) || es31 || (!clamped && ext("GL_ARB_draw_indirect"));
    g.hasMultiDrawIndirect = (level >= 11 && level <= kGfxLevelCore45) ||
                             (!clamped && (ext("GL_EXT_multi_draw_indirect") || ext("GL_ARB_multi_draw_indirect")));
    g.hasStencilTexturing = (level >= 11 && level <= kGfxLevelCore45) || es31 || (!clamped && ext("GL_ARB_stencil_texturing"));
    g.rebindCurrentProgram = false;
    g.unbindBufferAfterUpdate = false;
    g.blendInsteadOfColorMask = false;
    g.hasPolygonMode = desktop;
    g.hasClearDepthf = (level >= 9 && level <= kGfxLevelCore45) || IsGfxLevelES(level) ||
                       (!clamped && ext("GL_ARB_ES2_compatibility"));
    g.hasDisjointTimerQuery = !clamped && ext("GL_EXT_disjoint_timer_query");
    g.hasInternalFormatQuery = (level >= 11 && level <= kGfxLevelCore45) || (!clamped && ext("GL_ARB_internalformat_query2"));
    g.hasCoverageSample = !clamped && ext("GL_NV_coverage_sample");
    g.hasMultisampleBlitScaled = !clamped && ext("GL_EXT_framebuffer_multisample_blit_scaled");
}
} // namespace

void SetRenderPathCapsAfterDeviceCreation(GraphicsCaps& caps)
{
    const int64_t memory = PhysicalMemoryMB();
    caps.hasLegacyDeferredPath = caps.shaderLevel >= 30 && caps.hasRenderToTexture && caps.supportsRenderTextureFormat[1] &&
                                 caps.hasStencilInDepthTexture && caps.hasTwoSidedStencil && (memory >= 450 || memory == 0);
    caps.hasDeferredShadingPath = false;
}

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
    // Texture rows start at the bottom, as the rows of what is drawn into them: render textures are
    // drawn the right way up, with no flip of the projection or the texel height.
    caps.renderTexturesBottomUp = true;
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
    {
        // The extension pack keeps both stages even when clamped.
        const bool stagesAllowed = !g.forceClamped || level == kGfxLevelES31AEP;
        g.hasGeometryShader = IsGfxLevelCore(level) ||
                              (stagesAllowed && (api.QueryExtension("GL_ARB_geometry_shader4") ||
                                                 api.QueryExtension("GL_OES_geometry_shader") ||
                                                 api.QueryExtension("GL_EXT_geometry_shader")));
        g.hasTessellationShader = (level >= 8 && level <= kGfxLevelCore45) ||
                                  (stagesAllowed && (api.QueryExtension("GL_ARB_tessellation_shader") ||
                                                     api.QueryExtension("GL_OES_tessellation_shader") ||
                                                     api.QueryExtension("GL_EXT_tessellation_shader")));
        // Without the entry point patches cannot be sized.
        if (api.glPatchParameteri == nullptr)
            g.hasTessellationShader = false;
    }
    caps.hasComputeShaders = g.hasComputeShaders;
    if (g.hasComputeShaders)
    {
        for (int format : {0, 2, 11, 14, 17, 19})
            caps.supportsRandomWriteFormat[format] = true;
        if (IsGfxLevelCore(level))
            for (int format : {8, 12, 13, 15, 16, 18})
                caps.supportsRandomWriteFormat[format] = true;
    }
    caps.hasInstancing = g.hasInstancing;
    caps.has3DTextures = es3;
    caps.hasMipLevelBias = false;
    // Measured on the GL ES contexts this engine runs on: half and float textures filter linearly.
    caps.hasHalfFloatLinearFilter = es3 || api.QueryExtension("GL_OES_texture_half_float_linear");
    caps.hasFloatLinearFilter = api.QueryExtension("GL_OES_texture_float_linear");

    GLint value = 0;
    api.glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &value);
    // The attribute table binds locations 0-10.
    g.maxVertexAttribs = std::min<GLint>(value, 11);
    api.glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
    g.maxTexUnits = std::min<GLint>(value, ApiGLES::kMaxTextureUnits);
    caps.maxTexUnits = g.maxTexUnits;
    caps.maxTexImageUnits = caps.maxTexUnits;
    caps.maxTexCoords = caps.maxTexUnits;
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
    caps.maxAnisoLevel = 1;
    if ((!g.forceClamped && api.QueryExtension("GL_EXT_texture_filter_anisotropic")) ||
        api.QueryExtension("WEBKIT_EXT_texture_filter_anisotropic"))
    {
        value = 1;
        api.glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &value);
        caps.maxAnisoLevel = std::max<GLint>(value, 1);
    }
    caps.hasAnisoFilter = caps.maxAnisoLevel > 1;
    caps.maxMRTs = 1;
    if (level != kGfxLevelES2 || (api.QueryExtension("GL_NV_draw_buffers") && api.QueryExtension("GL_NV_fbo_color_attachments")) ||
        api.QueryExtension("WEBGL_draw_buffers"))
    {
        api.glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &value);
        caps.maxMRTs = std::clamp<GLint>(value, 1, 8);
    }
    caps.programKinds = level == kGfxLevelES2 ? "gles " : (IsGfxLevelES(level) ? "gles3 " : "");
    caps.hasNativeQuad = false;
    caps.defaultRenderTextureFormat = 0;
    g.isTegra = caps.rendererString.find("Tegra") != std::string::npos;
    g.isMali = caps.rendererString.find("Mali") != std::string::npos;
    g.isAdreno = caps.rendererString.find("Adreno") != std::string::npos;
    g.isPowerVR = true; // every device of this platform is treated as PowerVR
    g.discardOnDontCareLoad = g.isAdreno;
    g.clearOnDontCareLoad = g.isPowerVR || g.isMali;
    caps.usesLoadStoreActions = true;
    if (g.hasUniformBuffer)
    {
        api.glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &value);
        g.maxUniformBlockSize = value;
    }
    g.useUniformBufferForSkinning = g.hasUniformBuffer && caps.rendererString.find("Adreno") == std::string::npos;

    // Surfaces and formats.
    const bool clamped = g.forceClamped && level == kGfxLevelES2;
    g.hasSeparateReadDrawFramebuffers = es3;
    g.hasMultiSample = es3 ? true : (!clamped && api.QueryExtension("GL_APPLE_framebuffer_multisample"));
    g.maxSamples = 1;
    if (g.hasMultiSample)
    {
        api.glGetIntegerv(GL_MAX_SAMPLES, &value);
        g.maxSamples = std::max<GLint>(value, 1);
    }
    g.hasMultisampleTexture = level >= kGfxLevelES31 && api.glTexStorage2DMultisample != nullptr;
    g.bgraMode = es3 ? 2 : (clamped ? 0 : (api.QueryExtension("GL_EXT_texture_format_BGRA8888") ||
                                                   api.QueryExtension("GL_APPLE_texture_format_BGRA8888") ||
                                                   api.QueryExtension("GL_IMG_texture_format_BGRA8888")
                                               ? 1
                                               : 0));
    g.hasSRGB = es3 || api.QueryExtension("GL_EXT_sRGB");
    g.hasSRGBCompressedFormats = api.QueryExtension("GL_EXT_texture_compression_s3tc_srgb");
    g.hasPVRTCSRGB = api.QueryExtension("GL_EXT_pvrtc_sRGB");
    g.etcAvoidsTextureStorage = false;
    g.hasDepthNonLinear = api.QueryExtension("GL_NV_depth_nonlinear");
    g.hasStencil = es3 || api.QueryExtension("GL_OES_packed_depth_stencil");
    g.hasDepth24 = es3 || api.QueryExtension("GL_OES_depth24");
    g.hasStencilInDepthTexture = es3;
    g.hasDepthTexture = es3 || api.QueryExtension("GL_OES_depth_texture");
    g.hasShadowMapTextureFormat = es3;
    caps.hasNativeDepthTexture = g.hasDepthTexture;
    g.hasMipMaxLevel = es3;
    g.hasDrawBuffers = es3;
    g.hasImplementationColorRead = true;
    g.hasSparseTextures = 0;
    g.hasKHRDebug = false;
    g.hasDebugOutput = false;

    // Texture formats that can be sampled.
    {
        bool* f = caps.supportsTextureFormat;
        for (int i = 0; i < kGraphicsCapsTextureFormatCount; ++i)
            f[i] = i <= 21;
        const bool rg = es3 || api.QueryExtension("GL_EXT_texture_rg");
        const bool floats = es3 || (!clamped && api.QueryExtension("GL_OES_texture_float"));
        const bool halves = es3 || (!clamped && api.QueryExtension("GL_OES_texture_half_float"));
        const bool s3tc = !clamped && api.QueryExtension("GL_EXT_texture_compression_s3tc");
        const bool etc2 = !clamped && (es3 || api.QueryExtension("GL_ARB_ES3_compatibility")) &&
                          caps.rendererString.find("AMD") == std::string::npos;
        f[2] = f[5] = f[6] = false;
        f[8] = false;
        f[9] = g.bgraMode == 2 && api.QueryExtension("GL_EXT_texture_norm16");
        f[10] = s3tc || api.QueryExtension("GL_EXT_texture_compression_dxt1") || api.QueryExtension("GL_ANGLE_texture_compression_dxt1");
        f[11] = s3tc || api.QueryExtension("GL_ANGLE_texture_compression_dxt3");
        f[12] = s3tc || api.QueryExtension("GL_ANGLE_texture_compression_dxt5");
        if (clamped)
            f[10] = f[11] = f[12] = false;
        f[14] = g.bgraMode != 0;
        f[15] = f[16] = rg && halves;
        f[17] = halves;
        f[18] = f[19] = rg && floats;
        f[20] = floats;
        const bool pvrtc = !clamped && api.QueryExtension("GL_IMG_texture_compression_pvrtc");
        for (int i = 30; i <= 33; ++i)
            f[i] = pvrtc;
        f[34] = (!clamped && api.QueryExtension("GL_OES_compressed_ETC1_RGB8_texture")) || etc2;
        f[35] = f[36] = !clamped && (api.QueryExtension("GL_AMD_compressed_ATC_texture") ||
                                     api.QueryExtension("GL_ATI_texture_compression_atitc"));
        for (int i = 41; i <= 47; ++i)
            f[i] = etc2;
        const bool astc = (!clamped || level == kGfxLevelES31AEP) && api.QueryExtension("GL_KHR_texture_compression_astc_ldr");
        for (int i = 48; i <= 59; ++i)
            f[i] = astc;
    }

    // What render textures and non-power-of-two sizes can do.
    const bool npotExtension = api.QueryExtension("GL_OES_texture_npot") || api.QueryExtension("GL_ARB_texture_non_power_of_two");
    caps.npotSupport = level != kGfxLevelES2 ? 2 : (!clamped && npotExtension ? 2 : 1);
    caps.npotRenderTextureSupport = caps.npotSupport;
    caps.hasRenderToCubemap = true;
    caps.hasRenderTo3DTexture = caps.has3DTextures && caps.hasComputeShaders;
    caps.hasAutoMipMapGeneration = true;
    caps.hasMultiSample = g.hasMultiSample;
    caps.hasDepthTexture = g.hasDepthTexture;
    caps.hasNativeShadowMaps = g.hasShadowMapTextureFormat;
    // Directional shadows are sampled straight from the map (tests switch the collector on through
    // the record); point shadows go into float colour cubes; soft filtering needs level 3.
    caps.hasShadowCollectorPass = false;
    caps.encodePointShadowsInRGBA = false;
    caps.noSoftShadows = level == kGfxLevelES2;
    caps.shadowMapAlwaysFiltered = false;
    caps.shadowMapNeverFiltered = false;
    caps.clipDepthMinusOneToOne = true;
    caps.hasTransformFeedback = g.hasTransformFeedback;
    FillGLESCapsRows(api, caps, level);
}

bool IsRenderTextureFormatRenderable(ApiGLES& api, int format)
{
    const GLenum internal = api.translate.RenderTextureFormat(format);
    if (internal == 0 || internal == kGLESInvalidEnum || api.glGenFramebuffers == nullptr)
        return false;
    GLuint framebuffer = 0;
    api.glGenFramebuffers(1, &framebuffer);
    api.BindFramebuffer(0, framebuffer);
    GLuint texture = 0;
    api.glGenTextures(1, &texture);
    api.BindTexture(0, texture, GL_TEXTURE_2D);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (api.GetLevel() != kGfxLevelES2 && api.glTexStorage2D != nullptr)
        api.glTexStorage2D(GL_TEXTURE_2D, 1, internal, 16, 16);
    else
    {
        GLenum external = GL_RGBA, type = GL_UNSIGNED_BYTE;
        if (internal == GL_RGB565)
        {
            external = GL_RGB;
            type = GL_UNSIGNED_SHORT_5_6_5;
        }
        else if (internal == GL_RGBA4)
            type = GL_UNSIGNED_SHORT_4_4_4_4;
        else if (internal == GL_RGB5_A1)
            type = GL_UNSIGNED_SHORT_5_5_5_1;
        else if (internal == GL_RGBA16F)
            type = GL_HALF_FLOAT_OES;
        api.glTexImage2D(GL_TEXTURE_2D, 0, GLint(external), 16, 16, 0, external, type, nullptr);
    }
    // A format the driver cannot store at all leaves an error behind; the check below answers false.
    while (api.glGetError() != GL_NO_ERROR)
    {
    }
    api.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = api.CheckFramebufferStatus(framebuffer, 0);
    api.BindFramebuffer(0, 0);
    api.DeleteTexture(texture);
    api.glDeleteFramebuffers(1, &framebuffer);
    api.ForgetFramebuffer(framebuffer);
    while (api.glGetError() != GL_NO_ERROR)
    {
    }
    return complete;
}

void InitGLESRenderTextureFormats(ApiGLES& api, GraphicsCaps& caps)
{
    const int level = caps.gles.level;
    const bool es2 = level == kGfxLevelES2;
    const bool clamped = caps.gles.forceClamped && es2;
    const bool rg = !es2 || api.QueryExtension("GL_EXT_texture_rg");
    const bool floatRendering = !es2 || (!clamped && (api.QueryExtension("GL_EXT_color_buffer_float") ||
                                                      api.QueryExtension("GL_ARB_texture_float")));
    const bool halfRendering = !es2 || (!clamped && (api.QueryExtension("GL_EXT_color_buffer_half_float") ||
                                                     api.QueryExtension("GL_ARB_texture_float")));
    const bool tenBit = !es2 || api.QueryExtension("GL_EXT_texture_type_2_10_10_10_REV");
    bool* f = caps.supportsRenderTextureFormat;
    for (int i = 0; i < 32; ++i)
        f[i] = i == 7 || i == 9;
    f[0] = true;
    f[1] = caps.gles.hasDepthTexture;
    f[3] = caps.gles.hasShadowMapTextureFormat;
    f[4] = IsRenderTextureFormatRenderable(api, 4);
    f[5] = IsRenderTextureFormatRenderable(api, 5);
    f[6] = IsRenderTextureFormatRenderable(api, 6);
    if (rg && floatRendering)
    {
        f[14] = IsRenderTextureFormatRenderable(api, 14);
        f[12] = IsRenderTextureFormatRenderable(api, 12);
    }
    f[11] = floatRendering && IsRenderTextureFormatRenderable(api, 11);
    if (rg && halfRendering)
    {
        f[15] = IsRenderTextureFormatRenderable(api, 15);
        f[13] = IsRenderTextureFormatRenderable(api, 13);
    }
    f[2] = halfRendering && IsRenderTextureFormatRenderable(api, 2);
    f[8] = tenBit && IsRenderTextureFormatRenderable(api, 8);
    for (int i = 17; i <= 19; ++i)
        f[i] = !es2 && IsRenderTextureFormatRenderable(api, i);
    f[16] = rg;
    f[10] = false;
}
