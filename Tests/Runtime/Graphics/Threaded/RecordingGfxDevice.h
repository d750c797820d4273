#pragma once
// A device that draws nothing and writes one line per call it receives, with its arguments; the
// objects it makes are named by creation order ("vb1", "rs2") so that two devices fed the same calls
// write the same lines whoever created the objects.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Graphics/NullGfxDevice.h"

class RecordingGfxDevice : public NullGfxDevice
{
public:
    RecordingGfxDevice();
    ~RecordingGfxDevice() override;

    std::vector<std::string> Calls() const;
    // The value buffer of stage 0 of every SetShadersMainThread received, in order.
    std::vector<std::vector<uint8_t>> ShaderValues() const;
    void ClearCalls();

    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetWireframe(bool wire) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void SetViewport(const RectInt& rect) override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    void SetTextures(int stage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension dim, int filterMode, int wrapMode, int anisoLevel,
                          float mipBias, bool hasMipMap, int colorSpace) override;
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const paramBuffers[kShaderStageCount]) override;

    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usageMode, int label, int size, const void* data,
                           uint32_t flags) override;
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usageMode, int label, int size, const void* data,
                            uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size) override;
    void EndVertexBufferWrite(VertexBuffer* buffer, int bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DrawBuffers(IndexBuffer* ib, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* decl, const Quillon::ChannelAssigns& channels) override;

    void BeginDynamicBatching(const Quillon::ChannelAssigns& channels, uint32_t availableChannels, uint32_t stride,
                              VertexDeclaration* decl, int maxVertices, int maxIndices, GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags) override;
    void EndDynamicBatching(int transformType) override;
    void DynamicBatchBillboards(const BillboardShape* shapes, int shapeCount, const uint32_t* instanceWords,
                                uint64_t wordCount, uint64_t vertexCount, uint64_t indexCount) override;
    void DynamicBatchSpriteMesh(const Matrix4x4f& matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                                const uint16_t* indices, uint32_t indexCount, const ColorRGBA32& color) override;
    void UpdateComputeUniform(ComputeProgramHandle program, const ComputeUniformParam& param, int byteSize,
                              const void* data) override;

    void SetRenderTargets(const RenderSurfaceSetup& setup) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& rs) override;
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void DeleteTexture(TextureID texture) override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    void FinishRendering() override;
    void ImmediateBegin(GfxPrimitiveType type, const Quillon::ChannelAssigns* channels) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateEnd() override;
    bool ReadbackImage(ImageDescriptor& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void IssuePluginEvent(int eventID) override;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, int size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void SetComputeProgram(ComputeProgramHandle program) override;
    void DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z) override;
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out) override;
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers) override;
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirtyMask, int dataSize,
                                      const uint8_t* data, const int* sizes, const int* offsets,
                                      const int* bindPoints) override;
    void UpdateComputeResources(int count, const ComputeResourceBinding* resources) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

private:
    void Log(const std::string& line);
    std::string Name(const void* object, const char* kind);

    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Calls;
    std::vector<std::vector<uint8_t>> m_ShaderValues;
    std::map<const void*, std::string> m_Names;
    std::map<std::string, int> m_Counts;
    std::map<VertexBuffer*, std::vector<uint8_t>> m_VertexData;
    std::vector<VertexDeclaration*> m_Declarations;
    uintptr_t m_NextHandle = 0x1000;
};

// A short checksum of bytes for the log lines.
uint32_t RecordingChecksum(const void* data, size_t size);
