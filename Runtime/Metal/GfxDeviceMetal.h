#pragma once
// The Metal graphics device over the platform's Metal layer. It owns the frame's command buffer,
// one render encoder per pass, the render targets, state caches (blend, depth, stencil, raster,
// depth-stencil objects, pipelines, samplers, vertex declarations), buffers in shared memory,
// textures by texture id and the read-backs of rendered pixels. Programs in the Metal shading
// language need the platform's compiler; where none exists no program is bound and draws run with
// pipelines made without functions.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Runtime/Graphics/GfxDevice.h"

namespace mtl
{
class Buffer;
class CommandBuffer;
class CommandQueue;
class DepthStencilState;
class Device;
class RenderCommandEncoder;
class RenderPipelineState;
class SamplerState;
class Texture;
}

// The Metal form of a render surface: the shared head, then its textures.
struct RenderSurfaceMTL : RenderSurfaceBase
{
    std::shared_ptr<mtl::Texture> texture;
    // Colour: the single-sample resolve texture of a multisampled surface; depth: the stencil texture.
    std::shared_ptr<mtl::Texture> secondTexture;
};

enum : uint32_t
{
    kSurfaceFlagMipmapped = 0x02,
    kSurfaceFlagSRGB = 0x04,
    kSurfaceFlagNoStorage = 0x40,
    kSurfaceFlagGenerateMips = 0x80,
};

// A texture id's Metal texture and its sampling settings (the sampler cache's key).
struct TextureEntryMTL
{
    std::shared_ptr<mtl::Texture> texture;
    uint8_t samplerKey[8] = {}; // 4 zero bytes, filter, wrap, anisotropy, flags
};

// Shader constants: four 512 KiB buffers receiving, draw after draw, one block per draw with an
// area per shader stage. A buffer the GPU may still read is never written again; a new one takes
// its slot.
struct ConstantRingMTL
{
    static constexpr int32_t kBufferSize = 0x80000;
    int32_t blockOffset = 0;
    int32_t stageOffsets[kShaderStageCount] = {};
    int32_t stageSizes[kShaderStageCount] = {};
    int32_t blockSize = 0;
    std::shared_ptr<mtl::Buffer> buffers[4];
    uint8_t* contents = nullptr;
    int32_t index = 3; // the first move takes buffer 0
    int32_t framesUsed[4] = {};
};

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    GfxDeviceMetal(mtl::Device* device, std::shared_ptr<mtl::CommandQueue> queue);
    ~GfxDeviceMetal() override;

    // Frame entry points of the shell.
    void StartFrameOnDisplay(const RenderSurfaceMTL& color, const RenderSurfaceMTL& depth);
    void RebindDisplay(const RenderSurfaceMTL& color, const RenderSurfaceMTL& depth);
    std::shared_ptr<mtl::CommandBuffer> TakeFrameCommandBuffer();
    mtl::CommandBuffer* CurrentCommandBuffer() const { return m_CommandBuffer.get(); }
    void ApplyRenderTargetSetup(const RenderSurfaceSetup& setup);
    // The shell's frame start: called by BeginFrame once per displayed frame; it starts the shell's
    // frame rendering and fills the display's current colour and depth surfaces.
    void SetDisplayFrameCallback(std::function<void(RenderSurfaceMTL& color, RenderSurfaceMTL& depth)> callback)
    {
        m_DisplayFrame = std::move(callback);
    }
    // The shell's presentation callback, given the frame's statistics.
    void SetFramePresentedCallback(std::function<void(const GfxDeviceStats&)> callback) { m_FramePresented = std::move(callback); }

    // For passes the device does not own (the shell's final blit): ends an open render encoder,
    // leaving the encoder state as it is, and gives the frame's command buffer.
    mtl::CommandBuffer& EndEncoderForOwnPass();
    mtl::Device* GetMetalDevice() const { return m_Device; }

    int GetEncoderState() const { return m_EncoderState; }
    int GetFrameCounter() const { return m_FrameCounter; }
    int GetLastCompletedFrame() const { return m_LastCompletedFrame; }
    const std::shared_ptr<mtl::Texture>* FindTexture(TextureID texture) const;
    size_t GetSamplerCount() const { return m_Samplers.size(); }
    size_t GetDepthStencilStateCount() const { return m_DepthStencilStates.size(); }
    size_t GetPipelineCount() const { return m_Pipelines.size(); }
    // The Metal buffer draws read from now, and the copy index.
    mtl::Buffer* GetCurrentBuffer(GfxBuffer* buffer) const;
    const ConstantRingMTL& GetConstantRing() const { return m_Ring; }
    // The engine's table-driven float to 16-bit float conversion (the mantissa is cut, not rounded).
    static uint16_t FloatToHalf(float value);
    // CPU address of a stage's area in the current block.
    uint8_t* ConstantRingStageAddress(int stage) const;

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override { m_BlendState = state; }
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_RequestedProjection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void SetInvertWinding(bool invert) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_ViewportCopy; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    RectInt GetScissorRect() const override { return m_ScissorCopy; }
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
    void UpdateIndexBuffer(IndexBuffer* buffer, int usageMode, int label, int size, const void* data,
                           uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int size) override;
    void EndIndexBufferWrite(IndexBuffer*, int) override {}
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usageMode, int label, int size, const void* data,
                            uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size) override;
    void EndVertexBufferWrite(VertexBuffer*, int) override {}
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DrawBuffers(IndexBuffer* ib, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* decl, const Quillon::ChannelAssigns& channels) override;

    void SetRenderTargets(const RenderSurfaceSetup& setup) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                 TextureDimension dim, int depthFormat, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& rs) override;
    void ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst) override;
    void DiscardContents(RenderSurfaceHandle& rs) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_Setup.depth; }
    int GetActiveRenderTargetCount() const override { return m_Setup.colorCount; }
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void AliasRenderSurface(RenderSurfaceBase* dst, const RenderSurfaceBase* src) override;
    void DeallocRenderSurface(RenderSurfaceBase* rs) override;
    void SetRenderSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}

    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID texture) override { DeleteTexture(texture); }
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                           int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                         int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    // For the shell: registers the texture under the surface's texture id (taking a new id when the
    // surface has none) and returns the id.
    TextureID SetSurfaceTexture(RenderSurfaceMTL& surface, std::shared_ptr<mtl::Texture> texture);
    // The shared 4 x 4 placeholder under the id, sampled bilinear, clamped, anisotropy 1, until the
    // video frames arrive.
    void RegisterVideoPlaceholder(TextureID texture);
    // Levels an upload makes: those below the format's block size are dropped.
    static int UploadLevelCount(int dimension, int uploadFormat, int mipCount);
    // Registers a Metal texture under the id (replacing the texture of an existing entry).
    void RegisterTexture(TextureID texture, std::shared_ptr<mtl::Texture> metalTexture);

    bool ResetsStatsAfterRendering() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override { m_InsideFrame = false; }
    void PresentBackBuffer() override { PresentFrame(nullptr); }
    void PresentFrame(void* presentArgument = nullptr) override;
    bool IsValidState() override { return true; }
    void FinishRendering() override {}
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageDescriptor& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name) override;
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override;
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void ReloadResources() override {}
    void* GetNativeGfxDevice() override { return m_Device; }
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    DynamicVBO* CreateDynamicVBO() override;

private:
    void ConstantRingNextBuffer();
    void ConstantRingBeginBlock();
    void ConstantRingReserveStage(int stage, int32_t bytes);
    void ConstantRingAlignBlock();
    void ConstantRingBindStage(int stage);
    void ConstantRingCommitDraw();
    // The six built-in matrices into each bound stage's area, then the areas bound and the block
    // carried forward.
    void WriteBuiltinMatrices();

    struct BufferState;
    void UpdateBuffer(GfxBuffer* buffer, int usageMode, int size, const void* data);
    void UpdateCountedBuffer(GfxBuffer* buffer, int usageMode, int size, const void* data, int32_t& uploads, int32_t& uploadBytes);
    void* MapBuffer(GfxBuffer* buffer, int offset);
    void EndRenderPass();
    void EnsureRenderPass();
    void BeginRenderPass(uint32_t clearFlags, const ColorRGBAf* color, float depth, int stencil);
    void ApplyViewportAndScissor();
    RectInt FlipForBackBuffer(const RectInt& rect) const;
    bool BindTexture(int stage, int textureUnit, int samplerUnit, TextureID texture);
    mtl::SamplerState* GetSampler(const uint8_t (&key)[8]);
    TextureEntryMTL* FindEntry(TextureID texture) const;
    TextureEntryMTL& EntryFor(TextureID texture);
    void RemoveEntry(TextureID texture);
    mtl::RenderPipelineState* GetPipeline(const struct PipelineKeyMTL& key, const VertexChannelsInfo* channels);
    void ApplyDepthStencilAndRaster();
    void Upload(TextureID texture, int dimension, int format, const uint8_t* data, int faceBytes, int width, int height,
                int depth, int mipCount, bool sRGB);
    // Reads colour surface 0 of the targets (or the back buffer) as RGBA32, bottom row first.
    bool ReadSurface(RenderSurfaceMTL* surface, int x, int y, int width, int height, std::vector<uint8_t>& rgba);
    void NewCommandBufferAfterRead();
    mtl::CommandBuffer& CommandBufferForFrame();

    mtl::Device* m_Device;
    std::shared_ptr<mtl::CommandQueue> m_Queue;
    std::shared_ptr<mtl::CommandBuffer> m_CommandBuffer;
    std::shared_ptr<mtl::RenderCommandEncoder> m_Encoder;
    int m_FrameCounter = 0;
    std::shared_ptr<int> m_LastCompletedFramePtr;
    int m_LastCompletedFrame = 0;
    int m_LastBegunFrame = -1;
    RenderSurfaceSetup m_Setup;
    RectInt m_Viewport, m_Scissor, m_ViewportCopy, m_ScissorCopy;
    int m_EncoderState = 0;
    RenderSurfaceMTL m_BackColor;
    RenderSurfaceMTL m_BackDepth;

    Matrix4x4f m_World, m_View, m_RequestedProjection, m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_TransformDirty = 7;
    GpuProgram* m_Programs[kShaderStageCount] = {};
    const GpuProgramParameters* m_Params[kShaderStageCount] = {};
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    int m_StencilRef = -1;
    const mtl::Buffer* m_BoundBuffers[4] = {};
    int32_t m_BoundOffsets[4] = {-1, -1, -1, -1};
    mtl::RenderPipelineState* m_CurrentPipeline = nullptr;
    int32_t m_TextureBindings[kShaderStageCount][32] = {};
    bool m_TexturesDirty = true;
    bool m_OddNegativeScale = false;
    bool m_Wireframe = false;
    std::shared_ptr<mtl::Buffer> m_DefaultVertexData;
    ConstantRingMTL m_Ring;

    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceRasterState>> m_RasterStates;
    std::map<std::vector<uint8_t>, std::shared_ptr<mtl::RenderPipelineState>> m_Pipelines;
    std::map<std::vector<uint8_t>, std::shared_ptr<mtl::DepthStencilState>> m_DepthStencilStates;
    std::map<std::vector<uint8_t>, std::shared_ptr<mtl::SamplerState>> m_Samplers;
    std::map<std::vector<uint8_t>, std::unique_ptr<VertexDeclaration>> m_Declarations;
    // Texture ids to their entries, which come from the process's entry pool.
    std::unordered_map<TextureID, TextureEntryMTL*> m_Textures;
    std::function<void(const GfxDeviceStats&)> m_FramePresented;
    std::shared_ptr<mtl::Texture> m_Placeholder;
    std::function<void(RenderSurfaceMTL&, RenderSurfaceMTL&)> m_DisplayFrame;
};

// The device for the shell's Metal device and queue; logs the screen size. Null without a device.
GfxDeviceMetal* CreateGfxDeviceMetal(mtl::Device* device, std::shared_ptr<mtl::CommandQueue> queue, int screenWidth,
                                     int screenHeight);
// Metal pixel formats of the engine's texture formats (0 = none), and the format an upload converts to.
uint32_t MetalPixelFormatForTexture(int textureFormat, bool sRGB, int* uploadFormat = nullptr);
uint32_t MetalPixelFormatForRenderTexture(int renderTextureFormat, bool sRGB);
