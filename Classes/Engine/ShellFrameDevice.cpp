#include "Classes/Engine/ShellFrameDevice.h"

#include "Classes/VR/VRDevice.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/GlesHelper.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"

namespace
{
bool gDrawOnlyReadFrames = false;

class ShellFrameDevice final : public GfxDeviceGLES, public VRGraphics
{
public:
    explicit ShellFrameDevice(GfxDeviceRenderer renderer) : GfxDeviceGLES(renderer)
    {
        SetPresentCallback([](void*) { ShellFramePresented(nullptr); }, nullptr);
        ContextChecks checks;
        checks.isValid = &GLESContextIsValid;
        checks.checkRecreate = &GLESCheckContextLost;
        SetContextChecks(checks);
    }

    void BeginFrame() override
    {
        // A screenshot or a read of the frame queued by now is taken from this frame: it is drawn.
        SetScreenDrawsSkipped(gDrawOnlyReadFrames && !IsScreenshotQueued() && !IsFrameReadQueued());
        GfxDeviceGLES::BeginFrame();
        const float* c = kFrameBackgroundColor;
        ClearCurrentTarget(Vector4f(c[0], c[1], c[2], c[3]), 1.0f, 0);
    }

    void ClearCurrentTarget(const Vector4f& color, float depth, int stencil) override
    {
        Clear(7, ColorRGBAf(color.x, color.y, color.z, color.w), depth, stencil);
    }
    int GetRendererCode() override { return GetRenderer(); }
};

ShellFrameDevice* gInstalled = nullptr;
}

bool InstallShellFrameDevice()
{
    RemoveShellFrameDevice();
    RegisterGfxDeviceGLES();
    CreateTextureIdMap();
    const bool es2 = GetSelectedRenderingAPI() == apiOpenGLES2;
    ShellFrameDevice* device = ZORVO_NEW(ShellFrameDevice, kMemGfxDevice)(es2 ? RendererOpenGLES20 : RendererOpenGLES3x);
    if (!device->Init(es2 ? kGfxLevelES2 : kGfxLevelES3))
    {
        ZORVO_DELETE(device, kMemGfxDevice);
        return false;
    }
    gInstalled = device;
    SetGfxDevice(gInstalled);
    // Shaders and materials draw through this device from now on.
    InstallGfxShaderDevice();
    SetPlayerLoopGfxDevice(gInstalled);
    SetVRGraphics(gInstalled);
    return true;
}

void RemoveShellFrameDevice()
{
    if (gInstalled == nullptr)
        return;
    SetPlayerLoopGfxDevice(nullptr);
    RemoveGfxShaderDevice();
    if (GetGfxDevicePtr() == gInstalled)
        SetGfxDevice(nullptr);
    SetVRGraphics(nullptr);
    ZORVO_DELETE(gInstalled, kMemGfxDevice);
    gInstalled = nullptr;
}

bool IsShellFrameDeviceInstalled()
{
    return gInstalled != nullptr;
}

GfxDevice* GetShellFrameDevice()
{
    return gInstalled;
}

void SetShellFrameTarget(uint32_t framebuffer, int width, int height)
{
    if (gInstalled != nullptr)
        gInstalled->SetBackBufferFramebuffer(framebuffer, width, height);
}

void SetShellFrameDrawsOnlyRead(bool onlyRead)
{
    gDrawOnlyReadFrames = onlyRead;
    if (!onlyRead && gInstalled != nullptr)
        gInstalled->SetScreenDrawsSkipped(false);
}

bool ShellFrameDrawSkipped()
{
    return gInstalled != nullptr && gInstalled->ScreenDrawsSkipped();
}

bool BindShellFramebuffer(int target, uint32_t framebuffer)
{
    if (gInstalled == nullptr)
        return false;
    gInstalled->GetApi().BindFramebuffer(target == 1 ? 1 : 0, framebuffer);
    return true;
}
