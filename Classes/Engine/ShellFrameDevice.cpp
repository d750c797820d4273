#include "Classes/Engine/ShellFrameDevice.h"

#include <GLES3/gl3.h>

#include "Classes/VR/VRDevice.h"
#include "Classes/Zorvo/AppController.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
class ShellFrameDevice final : public PlayerLoopDevice, public VRGraphics
{
public:
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override { return true; }
    bool IsInsideFrame() override { return m_InsideFrame; }
    void BeginFrame() override
    {
        m_InsideFrame = true;
        const float* c = kFrameBackgroundColor;
        ClearCurrentTarget(Vector4f(c[0], c[1], c[2], c[3]), 1.0f, 0);
    }
    void EndFrame() override { m_InsideFrame = false; }
    void FinishRendering() override {}
    void PresentFrame() override { ShellFramePresented(nullptr); }
    void SetInvertProjectionMatrix(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetSRGBWrite(bool) override {}
    void SetStereoTarget(int) override {}
    void ResetFrameStats() override {}
    void EndFrameStats() override {}

    // The target is the one the frame start bound: the main display's back buffer.
    void ClearCurrentTarget(const Vector4f& color, float depth, int stencil) override
    {
        glClearColor(color.x, color.y, color.z, color.w);
        glClearDepthf(depth);
        glClearStencil(stencil);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // The engine's renderer codes: 8 OpenGL ES 2, 11 OpenGL ES 3.
    int GetRendererCode() override { return GetSelectedRenderingAPI() == apiOpenGLES2 ? 8 : 11; }

private:
    bool m_InsideFrame = false;
};

ShellFrameDevice gDevice;
bool gInstalled = false;
}

void InstallShellFrameDevice()
{
    SetPlayerLoopDevice(&gDevice);
    SetVRGraphics(&gDevice);
    gInstalled = true;
}

void RemoveShellFrameDevice()
{
    if (!gInstalled)
        return;
    if (GetPlayerLoopDevice() == &gDevice)
        SetPlayerLoopDevice(nullptr);
    SetVRGraphics(nullptr);
    gInstalled = false;
}

bool IsShellFrameDeviceInstalled()
{
    return gInstalled;
}
