#pragma once
// The device the engine draws with when there is no display: always valid, its frame always begun,
// state objects cached like a real device's, matrices kept, nothing drawn and nothing read back. It
// counts the frames it presents.

#include <map>
#include <vector>

#include "Runtime/Graphics/GfxDevice.h"

class NullGfxDevice : public GfxDevice
{
public:
    NullGfxDevice();
    ~NullGfxDevice() override;

    void Clear(uint32_t, const ColorRGBAf&, float, int) override {}
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState*) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}

    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override { m_UserBackfaceMode = enable; }
    void SetForceCullMode(int mode) override { m_ForceCullMode = mode; }
    void SetWireframe(bool wire) override { m_Wireframe = wire; }
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void SetInvertWinding(bool) override {}

    void SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override
    {
        m_Scissor = rect;
        m_ScissorEnabled = true;
    }
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    void SetTextures(int, int, const GfxTextureParam*) override {}
    void SetTextureParams(TextureID, TextureDimension, int, int, int, float, bool, int) override {}
    void SetShaderPropertyBlock(const MaterialPropertyBlock&) override {}
    void SetShadersMainThread(GpuProgram* const*, const GpuProgramParameters* const*, const uint8_t* const*) override {}
    bool IsShaderActive(int) const override { return false; }
    void DestroySubProgram(Quillon::SubProgram*) override {}

    void SetRenderTargets(const RenderSurfaceSetup&) override {}
    RenderSurfaceHandle CreateRenderColorSurface(TextureID, int, int, int, int, TextureDimension, RenderTextureFormat,
                                                 uint32_t) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID, int, int, int, TextureDimension, int, uint32_t) override;
    void DestroyRenderSurface(RenderSurfaceHandle& rs) override;
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) const override { return m_BackBufferColor; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_BackBufferDepth; }
    int GetActiveRenderTargetCount() const override { return 1; }
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void AliasRenderSurface(RenderSurfaceBase* dst, const RenderSurfaceBase* src) override;
    void DeallocRenderSurface(RenderSurfaceBase* rs) override;
    void SetRenderSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}

    void UploadTexture2D(TextureID, TextureDimension, const uint8_t*, int, int, int, int, int, uint32_t, int, int) override {}
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int, int) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, uint32_t, int) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override {}
    void DeleteTexture(TextureID) override {}

    bool ResetsStatsAfterRendering() const override { return true; }
    bool IsInsideFrame() const override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentBackBuffer() override { ++m_PresentedFrames; }
    void FinishRendering() override {}
    bool IsValidState() override { return true; }

    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadbackImage(ImageDescriptor&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void BeforeDrawCall() override {}
    void ReloadResources() override { InvalidateState(); }
    DynamicVBO* CreateDynamicVBO() override;
    // The null device has nothing to present the dynamic buffer's frame to.
    void FinishDynamicVBOFrame() override {}

    uint64_t GetPresentedFrameCount() const { return m_PresentedFrames; }

private:
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_ScissorEnabled = false;
    RectInt m_Viewport;
    RectInt m_Scissor;
    uint64_t m_PresentedFrames = 0;
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldView;
    std::vector<DeviceBlendState*> m_BlendStates;
    std::vector<DeviceDepthState*> m_DepthStates;
    std::vector<DeviceStencilState*> m_StencilStates;
    std::vector<DeviceRasterState*> m_RasterStates;
};
