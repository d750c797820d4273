#pragma once
// The OpenGL ES device: state objects translated once and applied by difference, buffers, vertex
// declarations, GLSL programs, render surfaces over framebuffer objects, textures, draws and read-back,
// all through the ApiGLES gateway of the GL context that is current when the device starts.

#include <map>
#include <memory>
#include <vector>

#include "Runtime/GLES/ApiGLES.h"
#include "Runtime/GLES/BarriersGLES.h"
#include "Runtime/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/GfxDevice.h"

class GlslGpuProgramGLES;
class ConstantBufferSetGLES;
class DataBufferGLES;
class SkinningGLES;
class TextureBlitterGLES;

// Built-in sampler indices of texture bindings: 0 point clamp, 1 bilinear clamp, 2 point repeat,
// 3 bilinear repeat; 4 none (the texture's own sampling).
enum : int
{
    kBuiltinSamplerCount = 4,
    kBuiltinSamplerNone = 4,
};

struct DeviceBlendStateGLES : DeviceBlendState
{
    GLenum srcColor, dstColor, srcAlpha, dstAlpha, opColor, opAlpha;
};
struct DeviceDepthStateGLES : DeviceDepthState
{
    GLenum func;
};
struct DeviceStencilStateGLES : DeviceStencilState
{
};
struct DeviceRasterStateGLES : DeviceRasterState
{
};

class VertexDeclarationGLES : public VertexDeclaration
{
public:
    VertexChannelsInfo channels;
};

// Creation flags of render surfaces.
enum : uint32_t
{
    kSurfaceFlagMipMaps = 0x2,
    kSurfaceFlagSRGB = 0x4,
    kSurfaceFlagShadowMap = 0x8,
    kSurfaceFlagPlaceholder = 0x40,
    kSurfaceFlagAutoGenerateMips = 0x80,
};

// A render surface: the texture of its texture id, or a renderbuffer, behind the base record.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    GLuint texture = 0;
    GLuint renderbuffer = 0;
    // The framebuffer that presents this surface (the shell's back buffer) when it has one.
    GLuint framebuffer = 0;
    // The GL internal format of the storage (0 for the back buffer).
    GLenum glFormat = 0;
    int32_t dimension = 2;
    // Invalidate this attachment when its framebuffer is left (its contents were discarded).
    bool discardPending = false;
};

// The surfaces rendered to together; one framebuffer object per distinct key.
struct FramebufferKeyGLES
{
    const RenderSurfaceGLES* color[kMaxSupportedRenderTargets] = {};
    const RenderSurfaceGLES* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubeFace = -1;
    bool operator<(const FramebufferKeyGLES& o) const;
    bool Uses(const RenderSurfaceGLES* rs) const;
};

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    // Creates the device on the GL context current on this thread; null when none is current or GL
    // cannot be reached.
    static GfxDeviceGLES* Create(int renderer);
    ~GfxDeviceGLES() override;

    bool Init(int level);
    ApiGLES& GetApi() { return m_Api; }

    void InvalidateState() override;
    int GetDeviceLevel() const override { return m_Level; }
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void BlendBarrier() override;

    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;

    void SetSRGBWrite(bool enable) override
    {
        m_SRGBWriteRequested = enable;
        ApplySRGBWrite();
    }
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void SetInvertWinding(bool invert) override;
    void SetInvertProjectionMatrix(bool invert) override;

    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    void SetTextures(int stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, int filterMode, int wrapMode, int anisoLevel,
                          float mipBias, bool hasMipMap, int colorSpace) override;
    void SetShaderPropertyBlock(const MaterialPropertyBlock& block) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const paramBuffers[kShaderStageCount]) override;
    bool IsShaderActive(int stage) const override;
    void DestroySubProgram(Quillon::SubProgram*) override {}
    void DestroyGpuProgram(GpuProgram* program) override;

    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* ib, int usageMode, int label, int size, const void* data, uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* ib, int offset, int size) override;
    void EndIndexBufferWrite(IndexBuffer* ib, int bytesWritten) override;
    void DeleteIndexBuffer(IndexBuffer* ib) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* vb, int usageMode, int label, int size, const void* data, uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* vb, int offset, int size) override;
    void EndVertexBufferWrite(VertexBuffer* vb, int bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* vb) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(IndexBuffer* ib, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* decl, const Quillon::ChannelAssigns& channels) override;

    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, int byteOffset) override;

    void SetRenderTargets(const RenderSurfaceSetup& setup) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 TextureDimension dim, int depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& rs) override;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& rs) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override { return m_Current.colorCount; }
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void AliasRenderSurface(RenderSurfaceBase* dst, const RenderSurfaceBase* src) override;
    void DeallocRenderSurface(RenderSurfaceBase* rs) override;
    bool IsRenderTargetSizeSupported(int width, int height, int colorFormat, int depthFormat) const override;
    void SetRenderSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
    // The shell's back buffer: the framebuffer its surfaces present from and their size.
    void SetBackBufferFramebuffer(GLuint framebuffer, int width, int height);
    // While set, nothing is drawn into the back buffer (its clears, draws and blits are left out):
    // the frame is not read, so only its picture is spared; render textures, uploads, the frame's
    // state and its statistics stay as they are.
    void SetScreenDrawsSkipped(bool skip);
    bool ScreenDrawsSkipped() const { return m_ScreenDrawsSkipped; }
    // Render targets are bound lazily: SetRenderTargets makes a setup pending, and draws, clears,
    // copies and read-backs apply it first.
    void ApplyPending();
    // Sets GL's depth test and function from the current depth state and what the target's depth holds.
    void ApplyDepthTest();
    // Applies the requested sRGB write (limited by the targets when the caps say so).
    void ApplySRGBWrite();
    bool IsPendingApplied() const { return m_FramebufferApplied; }
    // Binds a GL texture on a unit, with a built-in sampler (index 0-3) or none (kBuiltinSamplerNone).
    void BindTextureUnit(GLuint texture, GLenum target, int unit, int samplerIndex);
    // The built-in sampler of an index, made on first use (0 when the device has no sampler objects).
    GLuint GetBuiltinSampler(int index);
    TextureBlitterGLES& GetBlitter();

    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                           int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                         int mipCount, uint32_t uploadFlags) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void DeleteTexture(TextureID texture) override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;

    bool ResetsStatsAfterRendering() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    // Valid unless the shell's context check says otherwise.
    bool IsValidState() override;
    // After a loss: false while the shell reports the context unusable; when the shell made the
    // context anew, every device resource is reloaded; then the state is invalidated.
    bool HandleInvalidState() override;
    void FinishRendering() override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageDescriptor& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void BeforeDrawCall() override;
    void ReloadResources() override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;

    void SetTextureName(TextureID texture, const char* name) override;
    void SetVertexBufferName(VertexBuffer* vb, const char* name) override;
    void SetIndexBufferName(IndexBuffer* ib, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    DynamicVBO* CreateDynamicVBO() override;

    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    // The skinning programs and job queue; null until the first skinning request.
    const SkinningGLES* GetSkinning() const { return m_Skinning; }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, VertexBuffer* skinStream, GPUSkinPoseBuffer* poses,
                   VertexBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channels,
                   bool executeNow) override;

    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, int codeSize) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    bool ReflectComputeProgram(ComputeProgramHandle program, ComputeProgramReflection& out) override;
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, int size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int destinationOffset) override;
    void GetComputeBufferData(ComputeBufferID id, void* dest, int size) override;
    void UpdateComputeResources(int count, const ComputeResourceBinding* resources) override;
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out) override;
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers) override;
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirtyMask, int dataSize,
                                      const uint8_t* data, const int* sizes, const int* offsets,
                                      const int* bindPoints) override;
    void UpdateComputeUniform(ComputeProgramHandle program, const ComputeUniformParam& param, int byteSize,
                              const void* data) override;
    BarriersGLES& GetBarriers() { return m_Barriers; }
    void RegisterConstantBuffer(int nameID, int size) override;
    ConstantBufferSetGLES* GetConstantBufferSet() { return m_ConstantBuffers; }
    void DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override { return m_RandomWriteHighest >= 0; }

    // Called by the shell after presenting, so that the next frame clears again.
    void SetPresentCallback(void (*callback)(void*), void* userData)
    {
        m_PresentCallback = callback;
        m_PresentUserData = userData;
    }

    // The shell's answers about its GL context (either may be null: the context is always valid and
    // never made anew). isValid: usable now; checkRecreate: false when it cannot be used, else
    // whether it was made anew (every object of the old one is gone).
    struct ContextChecks
    {
        bool (*isValid)() = nullptr;
        bool (*checkRecreate)(bool* recreate) = nullptr;
    };
    void SetContextChecks(const ContextChecks& checks) { m_ContextChecks = checks; }

    // The context the device was created on becomes current on the calling thread / is given up by
    // it, so that a render thread can take the device over.
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

protected:
    explicit GfxDeviceGLES(GfxDeviceRenderer renderer);

private:
    // The EGL display, context and surfaces current when the device was created.
    void* m_EGLDisplay = nullptr;
    void* m_EGLContext = nullptr;
    void* m_EGLDrawSurface = nullptr;
    void* m_EGLReadSurface = nullptr;

    void ApplyRasterState(const DeviceRasterStateGLES* state);
    // Points the GL attributes at the streams for the program's channel bindings; a channel in the
    // stream after the last given one reads the default stream of defaultVertexCount vertices.
    void SetupVertexAttributes(const Quillon::ChannelAssigns& channels, const VertexDeclarationGLES& decl,
                               const VertexStreamSource* streams, int firstVertex, int streamCount, int defaultVertexCount);
    void ApplyFrontFace();
    FramebufferKeyGLES KeyOfSetup(const RenderSurfaceSetup& setup) const;
    // Makes the back buffer the pending target.
    void PrepareBackBuffer();
    // The driver workaround: one glFinish before the frame's first texture upload.
    void FinishBeforeFirstUpload();
    bool m_FinishedForUpload = false;
    GLuint GetOrCreateFramebuffer(const FramebufferKeyGLES& key);
    void LabelFramebuffer(const FramebufferKeyGLES& key, GLuint framebuffer);
    GLuint FramebufferForColor(RenderSurfaceGLES* color);
    void ForgetFramebuffersOf(const RenderSurfaceGLES* rs);
    // The GL clear of the bound target, with the write masks it needs.
    void ClearBound(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil);
    // Invalidates the bound framebuffer's attachments whose contents were discarded.
    void InvalidateDiscarded(const FramebufferKeyGLES& key);
    void CreateSurfaceStorage(RenderSurfaceGLES* rs, int dimension);
    void BlitBetween(GLuint source, GLuint destination, const RectInt& from, const RectInt& to, GLbitfield mask);
    // The framebuffer to read the current target from: a resolved temporary (returned for the caller
    // to free) when the target is multisampled.
    GLuint ResolvedReadFramebuffer(const RectInt& rect, RenderSurfaceGLES*& temporary);
    void UploadTextureCommon(TextureID texture, int dimension, const uint8_t* data, int64_t dataSize, int64_t faceDataSize,
                             int width, int height, int depth, int format, int mipCount, int colorSpace);
    GLuint GetTextureName(TextureID texture) const;
    // Binds a texture for random writes when its format allows it (the warning otherwise).
    bool BindImageTexture(int unit, struct TextureGLES& record);

    ApiGLES m_Api;
    ApiGLES::DebugRecord m_DebugRecord;
    int m_Level = 0;

    std::map<std::vector<uint8_t>, DeviceBlendStateGLES*> m_BlendStates;
    std::map<std::vector<uint8_t>, DeviceDepthStateGLES*> m_DepthStates;
    std::map<std::vector<uint8_t>, DeviceStencilStateGLES*> m_StencilStates;
    std::map<std::vector<uint8_t>, DeviceRasterStateGLES*> m_RasterStates;
    std::map<std::vector<uint8_t>, VertexDeclarationGLES*> m_VertexDecls;
    const DeviceBlendStateGLES* m_CurrentBlend = nullptr;
    const DeviceDepthStateGLES* m_CurrentDepth = nullptr;
    // The bound target's depth has held nothing but a clear to the far value (1) since it was bound:
    // a less-or-equal test without depth writes passes every fragment then, and GL's depth test stays
    // off for it (a blended 2D frame spends most of its fill on that test otherwise).
    bool m_DepthAtClearFar = false;
    // What GL's depth test is set to: -1 unknown, 0 off, 1 on with m_GLDepthFunc.
    int m_GLDepthTest = -1;
    GLenum m_GLDepthFunc = 0;
    const DeviceStencilStateGLES* m_CurrentStencil = nullptr;
    int m_CurrentStencilRef = -1;
    const DeviceRasterStateGLES* m_CurrentRaster = nullptr;
    const DeviceRasterStateGLES* m_RequestedRaster = nullptr;
    bool m_InvertWinding = false;
    bool m_SRGBWriteRequested = false;
    bool m_SRGBWriteApplied = false;
    bool m_TargetsAllowSRGB = true;

    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldView;
    mutable bool m_WorldViewDirty = true;

    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled = false;

    GlslGpuProgramGLES* m_Programs[kShaderStageCount] = {};
    const GpuProgramParameters* m_ProgramParams[kShaderStageCount] = {};

    // The pending setup (m_Current, m_TargetFramebuffer) and the one bound in GL.
    FramebufferKeyGLES m_Current;
    bool m_CurrentValid = false;
    FramebufferKeyGLES m_Applied;
    GLuint m_AppliedFramebuffer = GLuint(-1);
    bool m_FramebufferApplied = false;
    TextureBlitterGLES* m_Blitter = nullptr;
    // The context's own vertex array object (0 without them); indirect draws need one bound.
    GLuint m_VertexArray = 0;
    void CreateDefaultVertexArray();
    GLuint m_BuiltinSamplers[kBuiltinSamplerCount] = {};
    uint8_t m_UnitSamplers[ApiGLES::kMaxTextureUnits] = {};
    std::map<FramebufferKeyGLES, GLuint> m_Framebuffers;
    GLuint m_TargetFramebuffer = 0;
    GLuint m_BackBufferFramebuffer = 0;
    bool m_ScreenDrawsSkipped = false;

    struct ComputeBufferGLES
    {
        DataBufferGLES* buffer = nullptr;
        int64_t size = 0;
        uint32_t flags = 0;
        // Barrier clock value of the last GPU write (0 never).
        uint64_t writeTime = 0;
        // Where its counter lives: counter-buffer index (-1 none) and byte offset.
        int32_t counterIndex = -1;
        int32_t counterOffset = 0;
    };
    // Binds a compute buffer's counter (1024-byte counter buffers, one per index, made on first use).
    void BindBufferCounter(ComputeBufferGLES& record, int index, int offset, bool reset);
    GLuint m_CounterBuffers[8] = {};
    GLuint CreateZeroedCounterBuffer();
    BarriersGLES m_Barriers;
    ConstantBufferSetGLES* m_ConstantBuffers = nullptr;
    std::map<ComputeBufferID, ComputeBufferGLES> m_ComputeBuffers;
    TextureID m_RandomWriteTextures[8] = {};
    ComputeBufferID m_RandomWriteBuffers[8] = {};
    int m_RandomWriteHighest = -1;

    SkinningGLES* m_Skinning = nullptr;

    void (*m_PresentCallback)(void*) = nullptr;
    void* m_PresentUserData = nullptr;
    ContextChecks m_ContextChecks;
};

// Registers the OpenGL ES device with the device creation and the program factory (start-up).
void RegisterGfxDeviceGLES();
