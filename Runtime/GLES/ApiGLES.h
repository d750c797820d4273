#pragma once
// The one gateway from the OpenGL ES device to GL: every entry point is a member looked up by name
// when the device starts (never a link-time call), and a shadow of the binding and enable state lets
// redundant calls be skipped. A member that resolves to nothing stays null and the feature it serves
// stays off; optional members are only called behind their capability flag and a null test.

#include <cstdint>
#include <string>

#include "Runtime/GLES/ApiGLESEntries.h"
#include "Runtime/GLES/TranslateGLES.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"

struct GraphicsCaps;

// The address of a GL function: the process's own symbols first; for core entries only, the EGL
// loader next (its answer for an extension name may be a stub, so extension entries never use it).
void* GetGLProcAddress(const char* name, bool coreEntry);

class ApiGLES
{
public:
    enum
    {
        kMaxTextureUnits = 32,
        kMaxVertexAttribs = 16,
    };

    // GL capabilities the shadow keeps, by bit.
    enum Capability
    {
        kCapBlend = 0,
        kCapCullFace = 2,
        kCapDepthTest = 6,
        kCapDither = 7,
        kCapFramebufferSRGB = 8,
        kCapPolygonOffsetFill = 11,
        kCapScissorTest = 23,
        kCapStencilTest = 24,
        kCapCount = 32,
    };

    ApiGLES();

    // Fills the function table for a device level. Unresolved members stay null.
    void Load(int level);
    // Whether the driver reports the extension (false for all with the "-no-extensions" flag).
    bool QueryExtension(const char* name) const;
    std::string GetExtensionString() const;
    // GL_VENDOR + which: 0 vendor, 1 renderer, 2 version, 3 extensions.
    const char* GetDriverString(int which) const;

    // Puts GL and the shadow into a known state; until it has run every setter calls GL.
    void Invalidate();
    bool IsCaching() const { return m_Caching; }

    void Enable(Capability cap);
    void Disable(Capability cap);
    bool IsEnabled(Capability cap) const { return (m_Caps & (1ull << cap)) != 0; }
    // Binds a program; one with tessellation stages makes every draw take patches of patchVertices
    // vertices (GL_PATCH_VERTICES is set when it changes).
    void BindProgram(GLuint program, bool hasTessellation = false, int patchVertices = 0);
    GLuint GetBoundProgram() const { return m_Program; }
    bool BoundProgramHasTessellation() const { return m_ProgramHasTessellation; }
    // Largest index count of one glDrawElements of a plain triangle list: a larger draw is issued as
    // several of whole quads; 0 when draws are never split.
    int TriangleListPieceIndices() const { return m_TriangleListPieceIndices; }
    void SetPatchVertices(int count);
    bool BindFramebuffer(int which, GLuint framebuffer);
    GLuint GetFramebufferBinding(int which) const { return m_Framebuffer[which]; }
    void ActivateTextureUnit(int unit);
    void BindTexture(int unit, GLuint texture, GLenum target);
    GLuint GetBoundTexture(int unit) const { return unit >= 0 && unit < kMaxTextureUnits ? m_Textures[unit] : 0; }
    // Sampler objects: bound per unit (0 = the texture's own sampling), created with a filter
    // (0 point, 1 bilinear) and a wrap mode (0 repeat, 1 clamp).
    void BindSampler(int unit, GLuint sampler);
    GLuint CreateSampler(int filter, int wrap);
    void BindArrayBuffer(GLuint buffer);
    void BindElementArrayBuffer(GLuint buffer);
    void BindVertexArray(GLuint vao);
    // kind: 0 plain, 1 normalised, 2 integer.
    void SetVertexAttrib(GLuint index, GLuint buffer, int kind, int components, GLenum type, int stride, intptr_t offset);
    void DisableVertexAttrib(GLuint index);
    uint32_t GetEnabledAttribMask() const { return m_AttribMask; }
    void SetCullMode(int mode);
    void SetStencilState(const GfxStencilState& state, int reference);
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    void Clear(GLbitfield mask, const float color[4], float depth, int stencil);
    void DrawArrays(GfxPrimitiveType topology, int first, int count, int instances);
    void DrawElements(GfxPrimitiveType topology, intptr_t byteOffset, int count, int baseVertex, int instances);
    // Draws with the arguments at byteOffset of the bound draw-indirect buffer.
    void DrawArraysIndirect(GfxPrimitiveType topology, intptr_t byteOffset);
    // While set, clears, draws and blits into that one framebuffer are left out (a frame nobody will
    // read); every other call, and every draw into another framebuffer, still reaches GL.
    void SkipDrawsInto(GLuint framebuffer)
    {
        m_SkipDraws = true;
        m_SkippedFramebuffer = framebuffer;
    }
    void StopSkippingDraws() { m_SkipDraws = false; }
    // Whether a draw into the bound draw framebuffer is left out now.
    bool DrawsSkipped() const { return m_SkipDraws && m_Framebuffer[0] == m_SkippedFramebuffer; }

    GLuint CreateBuffer(GLenum target, int64_t size, const void* data, GLenum usage);
    void DeleteBuffer(GLuint& buffer);
    void DeleteTexture(GLuint& texture);
    void DeleteProgram(GLuint& program);

    // Reads the framebuffer bindings back from GL (code outside the device may have bound others).
    void RefreshFramebufferBindings();
    // Forgets a framebuffer name from the shadow (the caller deleted it).
    void ForgetFramebuffer(GLuint framebuffer);

    int GetLevel() const { return m_Level; }

    // Driver-dependent translation tables, built after the capabilities are known.
    TranslateGLES translate;

    // True when the framebuffer is complete. With bit 0 of the report flag an incomplete one is
    // described (status text and attachments) in the error log. The draw binding is kept.
    bool CheckFramebufferStatus(GLuint framebuffer, int reportFlags);
    // The text of a framebuffer status ("INCOMPLETE_ATTACHMENT", ..., "unknown error").
    static const char* FramebufferStatusText(GLenum status);

    // Where a debugging build records the GL call in flight; the debug callback prints it.
    struct DebugRecord
    {
        const char* function = nullptr;
        const char* file = nullptr;
        long line = 0;
    };
    // Routes the driver's debug messages to the console (needs glDebugMessageCallback).
    void InitDebugOutput(DebugRecord* record);
    void InsertDebugMessage(const char* text);
    // Object kinds 0-10 of the label table; no GL call without a label entry point.
    void SetObjectLabel(int kind, GLuint name, int length, const char* label);
    void GetObjectLabel(int kind, GLuint name, int bufferSize, int* length, char* buffer);

#define ZORVO_GLES_MEMBER(name) decltype(&::name) name = nullptr;
    ZORVO_GLES2_ENTRIES(ZORVO_GLES_MEMBER)
    ZORVO_GLES3_ENTRIES(ZORVO_GLES_MEMBER)
    ZORVO_GLES31_ENTRIES(ZORVO_GLES_MEMBER)
    ZORVO_GLES32_ENTRIES(ZORVO_GLES_MEMBER)
#undef ZORVO_GLES_MEMBER
#define ZORVO_GLES_EXT_MEMBER(type, name, extension) type name = nullptr;
    ZORVO_GLES_EXT_ENTRIES(ZORVO_GLES_EXT_MEMBER)
#undef ZORVO_GLES_EXT_MEMBER
    // Filled only from the KHR or NV advanced-blend entry.
    decltype(&::glBlendBarrier) glBlendBarrier = nullptr;

private:
    struct AttribRecord
    {
        intptr_t offset = 0;
        int stride = 0;
        GLuint buffer = 0;
        uint32_t key = 0;
        bool operator==(const AttribRecord& o) const
        {
            return offset == o.offset && stride == o.stride && buffer == o.buffer && key == o.key;
        }
    };

    int m_Level = 0;
    bool m_Caching = false;
    uint64_t m_Caps = 0;
    GLuint m_Program = 0;
    bool m_ProgramHasTessellation = false;
    int m_TriangleListPieceIndices = 0;
    int m_PatchVertices = 0;
    GLuint m_Framebuffer[2] = {};
    bool m_SkipDraws = false;
    GLuint m_SkippedFramebuffer = 0;
    GLuint m_ArrayBuffer = 0;
    GLuint m_ElementBuffer = 0;
    GLuint m_VertexArray = 0;
    int m_ActiveUnit = 0;
    GLuint m_Textures[kMaxTextureUnits] = {};
    GLenum m_TextureTargets[kMaxTextureUnits] = {};
    GLuint m_Samplers[kMaxTextureUnits] = {};
    AttribRecord m_Attribs[kMaxVertexAttribs];
    uint32_t m_AttribMask = 0;
    int m_CullMode = -1;
    RectInt m_Viewport{-1, -1, -1, -1};
    RectInt m_Scissor{-1, -1, -1, -1};
};

// The ApiGLES of the device that was created last (set at device start-up).
ApiGLES* GetActiveApiGLES();
void SetActiveApiGLES(ApiGLES* api);

// Fills the capability record from the driver and logs the identity lines.
void InitGLESCaps(ApiGLES& api, GraphicsCaps& caps, int level);
// Whether a 16x16 texture of the render-texture format completes a framebuffer (no GL object is
// left behind, the framebuffer binding ends at 0).
bool IsRenderTextureFormatRenderable(ApiGLES& api, int format);
// Fills supportsRenderTextureFormat by probing (after the translation tables are built).
void InitGLESRenderTextureFormats(ApiGLES& api, GraphicsCaps& caps);
// The render paths the device can take, once the device and its formats are known.
void SetRenderPathCapsAfterDeviceCreation(GraphicsCaps& caps);
