#pragma once
// The graphics device: the one object through which all rendering reaches the GPU. The base class
// keeps the state every backend shares (built-in shader values, statistics, buffer lists, the
// immediate-mode recorder, geometry jobs, the dynamic vertex buffer) and gives the defaults of the
// operations a backend may leave alone: getters answer 0, false or null and setters do nothing.
// Start-up creates the device and installs it with SetGfxDevice; it lives until the engine shuts down.

#include <cstdint>
#include <string>

#include "Runtime/Graphics/GfxDeviceStats.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"

struct ColorRGBAf;
struct ColorRGBA32;
struct ImageDescriptor;
class GpuProgram;
class GpuProgramParameters;
class CreateGpuProgramOutput;
class MaterialPropertyBlock;
class DynamicVBO;
struct DynamicVBOChunk;
class ImmediateModeRecorder;
class GeometryJobTable;
struct GeometryJobData;
struct GeometryJobOutput;
struct BillboardShape;
struct SpriteVertex;
namespace Quillon
{
struct ChannelAssigns;
}

typedef void (*GeometryJobFunc)(GeometryJobOutput* output, void* userData);

// One resource a compute kernel reads or writes: a compute buffer bound as storage at the bind
// point, or (buffer 0) a texture bound on the unit of the bind point.
struct ComputeResourceBinding
{
    ComputeBufferID buffer = 0;
    TextureID texture = 0;
    int32_t bindPoint = 0;
    bool written = false;
    // The buffer's append/consume counter: its counter-buffer index (-1 none) and byte offset there.
    int32_t counterIndex = -1;
    int32_t counterOffset = 0;
};
typedef struct ComputeProgramOpaque* ComputeProgramHandle;
// A loose uniform of a compute program: type 0 float, 1 int, 2 uint; its location; array size, rows
// and columns.
struct ComputeUniformParam
{
    int32_t type = 0;
    int32_t location = -1;
    int32_t arraySize = 1;
    int32_t rows = 1;
    int32_t columns = 1;
};
typedef struct ConstantBufferOpaque* ConstantBufferHandle;
struct ComputeProgramReflection;
// The record a device keeps for one sub-program of a shader pass (the shader side defines it).
namespace Quillon
{
class SubProgram;
}

// Whether the renderer belongs to the OpenGL family {8, 11, 17}.
bool IsOpenGLRenderer(int renderer);

class GfxDevice
{
public:
    virtual ~GfxDevice();

    virtual void InvalidateState();
    virtual void BeginPluginRendering() { InvalidateState(); }
    virtual void EndPluginRendering() { InvalidateState(); }
    virtual int GetDeviceLevel() const { return 0; }
    virtual void SetDeviceFlagsWord(uint32_t value) { m_DeviceFlags = value; }

    // clearFlags: 1 colour, 2 depth, 4 stencil.
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool invert);
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    virtual void BlendBarrier() {}

    virtual const DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual const DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual const DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual const DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetStencilRefBits(int bits) { m_StencilRefBits = bits; }
    int GetStencilRefBits() const { return m_StencilRefBits; }

    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    virtual void SetForceCullMode(int cullMode) = 0;
    int GetForceCullMode() const { return m_ForceCullMode; }
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLClipSpace, bool invertY) const;
    virtual void SetLODFade(float fade);
    virtual void SetInvertWinding(bool invert) = 0;

    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    virtual void SetTextures(int stage, int count, const GfxTextureParam* textures) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension dim, int filterMode, int wrapMode, int anisoLevel,
                                  float mipBias, bool hasMipMap, int colorSpace) = 0;
    virtual void SetShaderPropertyBlock(const MaterialPropertyBlock& block) = 0;

    // Chooses the program class by the source's kind marker.
    virtual GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                                      const GpuProgramParameters* const params[kShaderStageCount],
                                      const uint8_t* const paramBuffers[kShaderStageCount]) = 0;
    virtual bool IsShaderActive(int stage) const = 0;
    virtual void DestroySubProgram(Quillon::SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void RegisterConstantBuffer(int /*nameID*/, int /*size*/) {}

    virtual IndexBuffer* CreateIndexBuffer() { return nullptr; }
    virtual void UpdateIndexBuffer(IndexBuffer*, int /*usageMode*/, int /*label*/, int /*size*/, const void* /*data*/,
                                   uint32_t /*flags*/) {}
    virtual void* BeginIndexBufferWrite(IndexBuffer*, int /*offset*/, int /*size*/) { return nullptr; }
    virtual void EndIndexBufferWrite(IndexBuffer*, int /*bytesWritten*/) {}
    virtual void DeleteIndexBuffer(IndexBuffer*) {}
    virtual VertexBuffer* CreateVertexBuffer() { return nullptr; }
    virtual void UpdateVertexBuffer(VertexBuffer*, int /*usageMode*/, int /*label*/, int /*size*/, const void* /*data*/,
                                    uint32_t /*flags*/) {}
    virtual void* BeginVertexBufferWrite(VertexBuffer*, int /*offset*/, int /*size*/) { return nullptr; }
    virtual void EndVertexBufferWrite(VertexBuffer*, int /*bytesWritten*/) {}
    virtual void DeleteVertexBuffer(VertexBuffer*) {}
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo&) { return nullptr; }
    virtual void DrawBuffers(IndexBuffer* /*ib*/, const VertexStreamSource* /*streams*/, int /*streamCount*/,
                             const DrawBuffersRange* /*ranges*/, int /*rangeCount*/, VertexDeclaration* /*decl*/,
                             const Quillon::ChannelAssigns& /*channels*/) {}

    virtual void ScheduleGeometryJobs(GeometryJobFunc func, GeometryJobData* jobs, int count);
    virtual void ScheduleDynamicGeometryJobs(GeometryJobFunc func, GeometryJobData* jobs, int count,
                                             GfxPrimitiveType topology, DynamicVBOChunk* outChunk);
    virtual void WaitOnGeometryJob(uint32_t handle);
    virtual void SyncAllGeometryJobs();
    // Takes a job handle for a request (slot 0 is never handed out).
    uint32_t AllocateGeometryJobHandle();

    virtual void AddBatchingStats(int primitives, int vertices, int batchedDraws);
    // Dynamic batching: vertices of small meshes transformed on the CPU into one dynamic-buffer chunk
    // of the channels of the mask (position, normal, the block from colour to the last texture
    // coordinate, tangent, packed in that order), drawn with one call at the end.
    virtual void BeginDynamicBatching(const Quillon::ChannelAssigns& channels, uint32_t availableChannels, uint32_t stride,
                                      VertexDeclaration* decl, int maxVertices, int maxIndices, GfxPrimitiveType topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                  uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags);
    virtual void EndDynamicBatching(int transformType);
    virtual void DynamicBatchBillboards(const BillboardShape* shapes, int shapeCount, const uint32_t* instanceWords,
                                        uint64_t wordCount, uint64_t vertexCount, uint64_t indexCount);
    virtual void DynamicBatchSpriteMesh(const Matrix4x4f& matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                                        const uint16_t* indices, uint32_t indexCount, const ColorRGBA32& color);
    virtual void AddDrawCallStats(int primitives, int vertices, int batchedDraws);
    virtual void AddSetPassCallStats() { ++m_Stats.setPassCalls; }
    // A mesh's shared geometry block (SharedMeshData), dropped through its reference-counted base.
    virtual void ReleaseSharedMeshData(ThreadSharedObject* data);
    virtual void ReleaseSharedTextureData(SharedTextureData* data);
    virtual void ReleaseAsyncCommandArg(GfxDeviceAsyncCommand::Arg* arg);

    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer*) {}
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f* /*poses*/, int /*boneCount*/) {}
    virtual void SkinOnGPU(const VertexStreamSource& /*source*/, VertexBuffer* /*skinStream*/, GPUSkinPoseBuffer* /*poses*/,
                           VertexBuffer* /*destination*/, int /*vertexCount*/, int /*bonesPerVertex*/, uint32_t /*channels*/,
                           bool /*executeNow*/) {}

    virtual void SetRenderTargets(const RenderSurfaceSetup& setup) = 0;
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                         TextureDimension dim, RenderTextureFormat format,
                                                         uint32_t createFlags) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                         TextureDimension dim, int depthFormat, uint32_t createFlags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& rs) = 0;
    virtual void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle /*color*/, RenderSurfaceHandle /*depth*/) {}
    virtual void DiscardContents(RenderSurfaceHandle& rs) = 0;
    virtual void IgnoreNextUnresolveOnCurrentRenderTarget() {}
    virtual void IgnoreNextUnresolveOnRS(RenderSurfaceHandle) {}
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    virtual int GetCurrentTargetWidth() const;
    virtual int GetCurrentTargetHeight() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return m_BackBufferDepth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceBase* rs);
    virtual void SetBackBufferDepthSurface(RenderSurfaceBase* rs);
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface) = 0;
    virtual void AliasRenderSurface(RenderSurfaceBase* dst, const RenderSurfaceBase* src) = 0;
    virtual void DeallocRenderSurface(RenderSurfaceBase* rs) = 0;
    virtual bool IsRenderTargetSizeSupported(int width, int height, int colorFormat, int depthFormat) const;
    virtual void SetRenderSurfaceFlags(RenderSurfaceHandle rs, uint32_t flags, uint32_t keepMask) = 0;

    // Ids are taken with an atomic add and never reused; the first texture id is 11.
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID) {}
    virtual void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dim);
    virtual void UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                                 int height, int format, int mipCount, uint32_t uploadFlags, int usageMode,
                                 int colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                        int width, int height, int format, int colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                   int format, int mipCount, uint32_t uploadFlags, int colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                                 int format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual void CreateSparseTexture(TextureID, int /*width*/, int /*height*/, int /*format*/, int /*mipCount*/,
                                     int /*colorSpace*/, int& tileWidth, int& tileHeight)
    {
        tileWidth = 1;
        tileHeight = 1;
    }
    virtual void UploadSparseTextureTile(TextureID, int /*tileX*/, int /*tileY*/, int /*mip*/, const uint8_t* /*data*/,
                                         int /*size*/, int /*rowPitch*/) {}

    virtual bool ResetsStatsAfterRendering() const = 0;
    virtual bool IsInsideFrame() const { return m_InsideFrame; }
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentBackBuffer() = 0;
    // The argument is not read; callers pass null.
    virtual void PresentFrame(void* /*presentArgument*/ = nullptr) { PresentBackBuffer(); }
    virtual void FinishDynamicVBOFrame();
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void ReservedOperation() {}
    virtual void FinishRendering() = 0;

    // Devices without a render thread place no fences (0) and never wait.
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t /*fence*/) {}

    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // Immediate mode: begin a primitive, set attributes, emit vertices, end (which draws).
    virtual void ImmediateShape(int shape, float x, float y, float z, float size);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBegin(GfxPrimitiveType type, const Quillon::ChannelAssigns* channels);
    virtual void ImmediateEnd();

    // Reads a rectangle of the current target as RGBA32, its bottom row first.
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    // Reads a rectangle of the current target into the image at (destX, destY), bottom row first.
    virtual bool ReadbackImage(ImageDescriptor& image, int left, int bottom, int width, int height, int destX,
                               int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) = 0;
    virtual void BeforeDrawCall() = 0;
    virtual void AfterDrawCall() {}
    virtual void SetActiveContext(void* /*context*/) {}

    // Statistics: resetting clears the per-frame counters and leaves the frame times alone.
    virtual void ResetFrameStats() { m_Stats.ResetFrame(); }
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveStats() { m_SavedStats.CopyFrameFieldsFrom(m_Stats); }
    virtual void RestoreStats() { m_Stats.CopyFrameFieldsFrom(m_SavedStats); }
    virtual void SynchronizeStats() {}
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }

    virtual void SetGlobalDepthBias(float bias, float slopeBias)
    {
        m_GlobalDepthBias = bias;
        m_GlobalSlopeDepthBias = slopeBias;
    }

    virtual void SetTextureName(TextureID, const char*) {}
    virtual void SetRenderSurfaceName(RenderSurfaceHandle, const char*) {}
    virtual void SetIndexBufferName(IndexBuffer*, const char*) {}
    virtual void SetVertexBufferName(VertexBuffer*, const char*) {}
    virtual void SetGpuProgramName(GpuProgram*, const char*) {}

    virtual void ReloadResources() = 0;
    virtual void FlushCommands() {}
    virtual int GetDefaultRTFormat() const { return 0; }
    virtual int GetDefaultHDRRTFormat() const { return 2; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(TextureID) { return 0; }
    virtual void IssuePluginEvent(int eventID);
    virtual void IssuePluginEventAndCallback(void (*callback)(int), int eventID);

    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID) {}
    virtual void SetComputeBufferData(ComputeBufferID, const void*, int) {}
    virtual void GetComputeBufferData(ComputeBufferID, void*, int) {}
    virtual void CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, int) {}
    virtual void SetRandomWriteTargetTexture(int, TextureID) {}
    virtual void SetRandomWriteTargetBuffer(int, ComputeBufferID) {}
    virtual void ClearRandomWriteTargets() {}
    virtual bool HasActiveRandomWriteTarget() const { return false; }
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t*, int) { return nullptr; }
    virtual void DestroyComputeProgram(ComputeProgramHandle& program) { program = nullptr; }
    // Reads back what a compute program declares; false when the device cannot tell.
    virtual bool ReflectComputeProgram(ComputeProgramHandle, ComputeProgramReflection&) { return false; }
    virtual void CreateComputeConstantBuffers(int, const int*, ConstantBufferHandle*) {}
    virtual void DestroyComputeConstantBuffers(int, ConstantBufferHandle*) {}
    virtual void CreateComputeBuffer(ComputeBufferID, int, int, uint32_t) {}
    virtual void DestroyComputeBuffer(ComputeBufferID) {}
    virtual void UpdateComputeConstantBuffers(int, ConstantBufferHandle*, uint32_t, int, const uint8_t*, const int*,
                                              const int*, const int*) {}
    virtual void UpdateComputeResources(int /*count*/, const ComputeResourceBinding* /*resources*/) {}
    virtual void UpdateComputeUniform(ComputeProgramHandle, const ComputeUniformParam&, int /*byteSize*/, const void* /*data*/) {}
    virtual void SetComputeProgram(ComputeProgramHandle) {}
    virtual void DispatchComputeProgram(ComputeProgramHandle, int, int, int) {}
    virtual void DrawNullGeometry(GfxPrimitiveType, int, int) {}
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType, ComputeBufferID, int) {}

    // Selects the left (0) or right (1) back buffer of a stereo display.
    virtual void SetStereoTarget(int /*eye*/) {}
    virtual void VRBeginFrameEvent(int) {}
    virtual void VRPostPresentEvent(int) {}
    virtual void VRPrePresentEvent(int) {}
    virtual bool IsOwnedByMainThread() const { return true; }
    virtual uint64_t GetRenderTargetPoolKey() const { return 0; }
    virtual int ReservedQuery() const { return 0; }
    virtual bool SetDisplayTarget(int) { return false; }
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    // Releases the immediate-mode recorder and the default vertex streams; backends call it from their
    // destructors.
    virtual void ReleaseDeviceResources();

    // Not virtual.
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool IsThreadable() const { return m_IsThreadable; }
    void RegisterIndexBuffer(IndexBuffer* buffer);
    void RegisterVertexBuffer(VertexBuffer* buffer);
    void UnregisterIndexBuffer(IndexBuffer* buffer);
    void UnregisterVertexBuffer(VertexBuffer* buffer);
    // Buffers in creation order (for tests and resource reloads).
    int CountIndexBuffers() const;
    int CountVertexBuffers() const;
    DynamicVBO& GetDynamicVBO();
    bool HasDynamicVBO() const { return m_DynamicVBO != nullptr; }
    VertexStreamSource GetDefaultVertexStream(int kind, uint32_t vertexCount);
    BuiltinParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    const BuiltinInstanceMatrixBinding* GetBuiltinMatrixBindings(int stage) const { return m_BuiltinMatrixBindings[stage]; }
    void SetBuiltinMatrixBindings(int stage, const BuiltinInstanceMatrixBinding* bindings);
    uint32_t GetDeviceFlagsWord() const { return m_DeviceFlags; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    int GetCurrentCubeFace() const { return m_CurrentCubeFace; }
    void SetCurrentCubeFace(int face) { m_CurrentCubeFace = face; }
    void* GetActiveRenderTexture(int index) const { return m_ActiveRenderTextures[index]; }
    void SetActiveRenderTexture(int index, void* renderTexture) { m_ActiveRenderTextures[index] = renderTexture; }
    ImmediateModeRecorder* GetImmediateModeRecorder() { return m_Immediate; }

protected:
    explicit GfxDevice(GfxDeviceRenderer renderer);
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    BuiltinParamValues m_BuiltinParamValues;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    bool m_IsThreadable = false;
    void* m_ActiveRenderTextures[kMaxSupportedRenderTargets] = {};
    int32_t m_CurrentCubeFace = -1;
    VertexBuffer* m_DefaultVertexStreams[2] = {};
    const BuiltinInstanceMatrixBinding* m_BuiltinMatrixBindings[kShaderStageCount];
    BuiltinInstanceMatrixBinding m_DummyMatrixBindings[kInstanceMatrixBindingCount];
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int32_t m_StencilRefBits = 0;
    bool m_InvertProjectionMatrix = false;
    bool m_UserBackfaceMode = false;
    int32_t m_ForceCullMode = -1;
    GfxDeviceRenderer m_Renderer;
    uint32_t m_DeviceFlags = 0;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    ImmediateModeRecorder* m_Immediate = nullptr;
    GeometryJobTable* m_GeometryJobs = nullptr;
    DynamicVBO* m_DynamicVBO = nullptr;
    ListElement m_IndexBufferList;
    ListElement m_VertexBufferList;
    // Dynamic batching in progress (see BeginDynamicBatching).
    struct DynamicBatchState* m_Batch = nullptr;
};

// Devices that a render thread could own: the OpenGL ES and Metal devices.
class GfxThreadableDevice : public GfxDevice
{
public:
    virtual void OnDeviceCreated(bool /*onRenderThread*/) {}
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                      const GpuProgramParameters* const params[kShaderStageCount],
                                      const uint8_t* const paramBuffers[kShaderStageCount]) = 0;
    // Logs the error: a threadable device takes programs through SetShadersThreadable only.
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const paramBuffers[kShaderStageCount]) override;
    void ReleaseDynamicVBO();

protected:
    explicit GfxThreadableDevice(GfxDeviceRenderer renderer) : GfxDevice(renderer) { m_IsThreadable = true; }
};

// The device installed by start-up; null while none exists.
GfxDevice* GetGfxDevicePtr();
GfxDevice& GetGfxDevice();
GfxDevice& GetGfxDevice2();
bool IsGfxDeviceCreated();
void SetGfxDevice(GfxDevice* device);
// The render-thread device when one is set, else the current device.
GfxDevice& GetRealGfxDevice();
GfxDevice& GetRealGfxDevice2();
GfxDevice* GetRealGfxDevicePtr();
void SetRealGfxDevice(GfxDevice* device);
void SetRenderThreadToCurrent();
bool IsRenderThread();
void DestroyRealGfxDevice();
void SetGfxThreadingMode(uint32_t mode);
uint32_t GetGfxThreadingMode();

// Mirrors the rectangle vertically inside a target of that height.
void FlipRectY(RectInt& rect, int targetHeight);

// A new device for the renderer, allocated with the graphics-device memory label: the null device
// for RendererNull; the OpenGL ES device for 8, 11 and 17 when its module registered a factory and a
// context is current; null otherwise.
GfxDevice* CreateRealGfxDevice(int renderer);
// Destroys a device made by CreateRealGfxDevice; null does nothing. The caller uninstalls it first.
void DestroyGfxDevice(GfxDevice* device);
// The OpenGL ES module registers its factory here at start-up (the base knows no backend).
typedef GfxDevice* (*GfxDeviceFactory)(int renderer);
void SetGLESGfxDeviceFactory(GfxDeviceFactory factory);
// Start-up: maps the shell's rendering API (2 ES 2.0, 3 ES 3, 4 Metal, else none) to a renderer,
// creates and installs the device and the texture-id map. False when no device could be made.
bool InitializeGfxDevice(int renderingAPI);

// Reads back the current target as width x height RGBA pixels, the top row of the frame first (the
// order picture files store rows); wraps the device's ReadbackImage. False on failure.
bool ReadbackImageTopRowFirst(GfxDevice& device, int x, int y, int width, int height, uint8_t* rgbaPixels);

// Facts about the graphics driver that the requirement check reads.
struct GpuDriverInfo
{
    int level = 0; // the device's API level
    int majorVersion = 0;
    int minorVersion = 0;
    std::string rendererString;
};

// Whether the driver offers the API version that a device of the renderer was created for: empty
// when it does, else the message. Devices outside the OpenGL family always pass.
std::string GetGpuRequirementError(int renderer, const GpuDriverInfo& driver);
// The driver record of the current device; the OpenGL ES module installs the reader.
typedef bool (*GpuDriverInfoReader)(GpuDriverInfo& info);
void SetGpuDriverInfoReader(GpuDriverInfoReader reader);
// The check for the current device (empty when there is none). The null device always passes.
std::string CheckGPUSupport();
