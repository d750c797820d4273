#pragma once
// The device client: a device that stands in front of the real device and either forwards each
// operation to it at once or records it as a command (GfxCommands.h) for the render thread's
// worker. It answers the engine's state queries from its own copies, hands out stand-ins for
// objects the render thread creates later (ThreadedObjects.h) and records display lists.
//
// Recording happens while the client serializes: always when threaded (except while the calling
// thread holds the device through AcquireThreadOwnership), and while a display list is recorded.
// Operations a render thread must see in order with draws (draws, statistics, references,
// uploads) are recorded whenever the client is threaded or records a list.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Threaded/GfxCommands.h"
#include "Runtime/Graphics/Threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/Threaded/ThreadedObjects.h"

class CommandRingBuffer;
class GfxDeviceWorker;
class ThreadedDisplayList;

// Creation flags of CreateClientGfxDevice.
enum GfxClientFlags : uint32_t
{
    kGfxClientThreaded = 1,
    kGfxClientRealDeviceOption = 2,
    kGfxClientNone = 4,           // the real device alone, no client
    kGfxClientNoWorker = 8,       // a client without worker and real device (records only)
    kGfxClientDontStartThread = 16,
};

// Returns the device for the renderer: the real device alone with kGfxClientNone, else a client in
// front of it. Null when the real device cannot be made.
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, uint32_t flags);
// A client in front of a device that already exists (the client takes it over and destroys it).
// Null for a null device unless kGfxClientNoWorker is set.
class GfxDeviceClient;
GfxDeviceClient* CreateClientGfxDeviceOver(GfxDevice* realDevice, uint32_t flags);

// One of the client's two recording targets: the main command queue or the display-list buffer.
struct RecordingContext
{
    CommandRingBuffer* buffer = nullptr;
    bool recordFailed = false;
    bool shadersSet = false;
    uint8_t stageActive[kShaderStageCount] = {};
    int stencilRefBits = 0;
    // Where shader values written into the list must be refreshed when it is played.
    DisplayListPatchArrays patches;
};

class GfxDeviceClient : public GfxDevice
{
public:
    static constexpr uint32_t kMainRingSize = 0x800000;

    GfxDeviceClient(bool threaded, bool noWorker);
    ~GfxDeviceClient() override;

    void AttachRealDevice(GfxDevice* device);
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    // The buffer commands go to now (the main queue or the display list being recorded).
    CommandRingBuffer& GetCommandBuffer() const { return *m_CurrentBuffer; }
    CommandRingBuffer& GetMainCommandBuffer() const { return *m_Contexts[0].buffer; }
    uint32_t GetPresentCount() const { return m_PresentCount; }

    // For the threaded dynamic buffer: writes a command id into the current buffer, and the real
    // declaration behind a client declaration entry.
    void WriteCommandId(GfxCommand id) { WriteId(id); }
    static VertexDeclaration* RealVertexDeclaration(VertexDeclaration* decl);

    // Display lists. A second BeginRecording while one records is refused (logged, false).
    bool BeginRecording();
    // The recorded list (one reference for the caller) or null when the recording failed; the
    // recorded commands are played once either way.
    // sheet: the property sheet the recorded values came from; the list is played once with it.
    bool EndRecording(ThreadedDisplayList** outList, const Quillon::PropertySheet* sheet = nullptr);
    bool IsRecordingList() const { return m_RecordingDepth > 0; }
    void RestoreShaderStageFlags(const uint8_t* stageActive);
    // Used by ThreadedDisplayList::Call.
    void WriteCallDisplayList(ThreadedDisplayList* list, const Quillon::PropertySheet* sheet = nullptr);

    // The recorder hook of shader value preparation. While a list records, the code that fills a
    // stage's value buffer for SetShadersMainThread reports each value it took from a property
    // (kind, the property's offset in the sheet or -1, its name id, the value's byte offset in the
    // stage's buffer, and for textures the unit and sampler); the client turns these into patch
    // records when it writes the buffer into the list. Ignored (false) when no list records.
    bool RecordValuePatch(int stage, int kind, int32_t cachedOffset, int32_t nameId, uint32_t valueOffset,
                          int32_t extra0 = 0, int32_t extra1 = 0);
    // The preparation met a texture that does not exist: the recording yields no list.
    void MarkRecordingFailed() { m_CurrentContext->recordFailed = true; }

    // GfxDevice
    void InvalidateState() override;
    void BeginPluginRendering() override {}
    void EndPluginRendering() override {}
    void SetDeviceFlagsWord(uint32_t value) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void BlendBarrier() override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilRefBits(int bits) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetLODFade(float fade) override;
    void SetInvertWinding(bool invert) override;

    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectInt GetScissorRect() const override { return m_ScissorRect; }

    void SetTextures(int stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, int filterMode, int wrapMode, int anisoLevel,
                          float mipBias, bool hasMipMap, int colorSpace) override;
    void SetShaderPropertyBlock(const MaterialPropertyBlock& block) override;

    GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override;
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const paramBuffers[kShaderStageCount]) override;
    bool IsShaderActive(int stage) const override;
    void DestroySubProgram(Quillon::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void RegisterConstantBuffer(int nameID, int size) override;

    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usageMode, int label, int size, const void* data,
                           uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int size) override;
    void EndIndexBufferWrite(IndexBuffer* buffer, int bytesWritten) override;
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usageMode, int label, int size, const void* data,
                            uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size) override;
    void EndVertexBufferWrite(VertexBuffer* buffer, int bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& layout) override;
    void ScheduleGeometryJobs(GeometryJobFunc func, GeometryJobData* jobs, int count) override;
    void ScheduleDynamicGeometryJobs(GeometryJobFunc func, GeometryJobData* jobs, int count, GfxPrimitiveType topology,
                                     DynamicVBOChunk* outChunk) override;
    void WaitOnGeometryJob(uint32_t handle) override;
    void SyncAllGeometryJobs() override;
    void BeginDynamicBatching(const Quillon::ChannelAssigns& channels, uint32_t availableChannels, uint32_t stride,
                              VertexDeclaration* decl, int maxVertices, int maxIndices, GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags) override;
    void EndDynamicBatching(int transformType) override;
    void DynamicBatchBillboards(const BillboardShape* shapes, int shapeCount, const uint32_t* instanceWords,
                                uint64_t wordCount, uint64_t vertexCount, uint64_t indexCount) override;
    void DynamicBatchSpriteMesh(const Matrix4x4f& matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                                const uint16_t* indices, uint32_t indexCount, const ColorRGBA32& color) override;
    void DrawBuffers(IndexBuffer* ib, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* decl, const Quillon::ChannelAssigns& channels) override;

    void AddBatchingStats(int primitives, int vertices, int batchedDraws) override;
    void AddDrawCallStats(int primitives, int vertices, int batchedDraws) override;
    void AddSetPassCallStats() override;
    void ReleaseSharedMeshData(ThreadSharedObject* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void ReleaseAsyncCommandArg(GfxDeviceAsyncCommand::Arg* arg) override;

    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poses) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poses, const Matrix4x4f* matrices, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, VertexBuffer* skinStream, GPUSkinPoseBuffer* poses,
                   VertexBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channels,
                   bool executeNow) override;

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
    void IgnoreNextUnresolveOnCurrentRenderTarget() override;
    void IgnoreNextUnresolveOnRS(RenderSurfaceHandle rs) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_BoundDepth; }
    int GetActiveRenderTargetCount() const override { return m_BoundColorCount; }
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void AliasRenderSurface(RenderSurfaceBase* dst, const RenderSurfaceBase* src) override;
    void DeallocRenderSurface(RenderSurfaceBase* rs) override;
    bool IsRenderTargetSizeSupported(int width, int height, int colorFormat, int depthFormat) const override;
    void SetRenderSurfaceFlags(RenderSurfaceHandle rs, uint32_t flags, uint32_t keepMask) override;

    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                           int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                         int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void CreateSparseTexture(TextureID texture, int width, int height, int format, int mipCount, int colorSpace,
                             int& tileWidth, int& tileHeight) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size,
                                 int rowPitch) override;

    bool ResetsStatsAfterRendering() const override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override { PresentFrame(nullptr); }
    void PresentFrame(void* presentArgument = nullptr) override;
    void FinishDynamicVBOFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;

    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, const Quillon::ChannelAssigns* channels) override;
    void ImmediateEnd() override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageDescriptor& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override;
    void SetActiveContext(void* context) override;

    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name) override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    void ReloadResources() override {}
    void FlushCommands() override;
    int GetDefaultRTFormat() const override;
    int GetDefaultHDRRTFormat() const override;
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    void IssuePluginEvent(int eventID) override;
    void IssuePluginEventAndCallback(void (*callback)(int), int eventID) override;

    void SetComputeBufferData(ComputeBufferID buffer, const void* data, int size) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* dest, int size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID dest, int destOffset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, int size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out) override;
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers) override;
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirtyMask, int dataSize,
                                      const uint8_t* data, const int* sizes, const int* offsets,
                                      const int* bindPoints) override;
    void UpdateComputeResources(int count, const ComputeResourceBinding* resources) override;
    void UpdateComputeUniform(ComputeProgramHandle program, const ComputeUniformParam& param, int byteSize,
                              const void* data) override;
    void SetComputeProgram(ComputeProgramHandle program) override;
    bool ReflectComputeProgram(ComputeProgramHandle program, ComputeProgramReflection& out) override;
    void DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, int offset) override;

    void SetStereoTarget(int eye) override;
    void VRBeginFrameEvent(int value) override;
    void VRPostPresentEvent(int value) override;
    void VRPrePresentEvent(int value) override;
    bool IsOwnedByMainThread() const override;
    uint64_t GetRenderTargetPoolKey() const override { return m_RenderTargetPoolKey; }
    bool SetDisplayTarget(int display) override;
    DynamicVBO* CreateDynamicVBO() override;

private:
    // Recording helpers.
    template<class T>
    void Write(const T& value);
    void WriteId(GfxCommand id);
    void WriteBytes(const void* data, size_t size);
    void WriteString(const char* text, size_t length);
    void WritePointer(const void* pointer);
    // Bulk data by the data rule: by pointer, streamed above half of the ring (never into a display
    // list), or copied.
    void WriteBufferData(const void* data, size_t size, bool byPointer);
    void Submit();
    void SubmitAndWait();
    // While commands are serialized, the command and its payload values in order; otherwise the call
    // made on the real device at once.
    template<class Direct, class... Payload>
    void SendOrCall(GfxCommand id, Direct&& direct, const Payload&... payload);
    // A call that waits for the render thread cannot be part of a display list: logged, true when
    // refused.
    bool RefuseWhileRecording(const char* operation);
    void MarkRecordFailed() { m_CurrentContext->recordFailed = true; }
    bool RecordsThreadedOps() const { return m_Threaded || m_RecordingDepth > 0; }
    void WriteObjectName(GfxCommand id, const void* object, const char* name);
    void CallRealWithUpdateData(bool index, GfxBuffer* buffer, int usageMode, int label, int size, const void* data,
                                uint32_t flags);
    void SetSurfaceStates(int32_t state, bool colorOnly, bool depthOnly);
    static RenderSurfaceBase* RealSurface(RenderSurfaceHandle rs);

    template<class Record, class Descriptor>
    struct StateCache
    {
        std::map<std::vector<uint8_t>, Record*> records;
        ~StateCache();
        // The record for the descriptor; isNew when it was just made.
        Record* FindOrInsert(const Descriptor& descriptor, bool& isNew);
    };

    GfxDeviceWorker* m_Worker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    bool m_Serialize;
    int m_RecordingDepth = 0;
    struct PendingValuePatch
    {
        int stage;
        int kind;
        DisplayListPatch patch; // destination: offset in the stage's value buffer
    };
    std::vector<PendingValuePatch> m_PendingPatches;
    CommandRingBuffer* m_CurrentBuffer = nullptr;
    RecordingContext m_Contexts[2];
    RecordingContext* m_CurrentContext = nullptr;
    StateCache<ClientBlendState, GfxBlendState> m_BlendStates;
    StateCache<ClientDepthState, GfxDepthState> m_DepthStates;
    StateCache<ClientStencilState, GfxStencilState> m_StencilStates;
    StateCache<ClientRasterState, GfxRasterState> m_RasterStates;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_MatrixDirty = 7;
    RectInt m_Viewport;
    RectInt m_ScissorRect;
    int32_t m_ScissorState = -1;
    ClientRenderSurface* m_BoundColor[kMaxSupportedRenderTargets] = {};
    ClientRenderSurface* m_BoundDepth = nullptr;
    int32_t m_BoundColorCount = 1;
    bool m_RandomWriteActive = false;
    int32_t m_OwnershipNesting = 0;
    uint32_t m_FenceCounter = 0;
    uint64_t m_RenderTargetPoolKey = 0;
    uint32_t m_PresentCount = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    double m_WriterWaitAtFrameStart = 0.0;
    std::map<std::vector<uint8_t>, ThreadedVertexDeclaration*> m_VertexDeclarations;
};
