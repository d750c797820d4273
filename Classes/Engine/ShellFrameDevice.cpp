#include "Classes/Engine/ShellFrameDevice.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "Classes/VR/VRDevice.h"
#include "Classes/Zorvo/AppController.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
class ShellFrameDevice final : public NullGfxDevice, public VRGraphics
{
public:
    explicit ShellFrameDevice(GfxDeviceRenderer renderer) { m_Renderer = renderer; }

    bool IsInsideFrame() const override { return m_InsideFrame; }
    void Clear(uint32_t, const ColorRGBAf& color, float depth, int stencil) override
    {
        ClearCurrentTarget(Vector4f(color.r, color.g, color.b, color.a), depth, stencil);
    }
    void BeginFrame() override
    {
        m_InsideFrame = true;
        const float* c = kFrameBackgroundColor;
        ClearCurrentTarget(Vector4f(c[0], c[1], c[2], c[3]), 1.0f, 0);
    }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentBackBuffer() override { ShellFramePresented(nullptr); }
    void FinishRendering() override { glFinish(); }

    // The frame's target is the framebuffer the frame start bound; its rows come bottom first.
    bool ReadbackImage(ImageDescriptor& image, int x, int y, int width, int height, int destX, int destY) override
    {
        if (width <= 0 || height <= 0 || image.data == nullptr || image.format != 4 || destX < 0 || destY < 0 ||
            destX + width > image.width || destY + height > image.height)
            return false;
        while (glGetError() != GL_NO_ERROR)
        {
        }
        const size_t row = static_cast<size_t>(width) * 4;
        std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (glGetError() != GL_NO_ERROR)
            return false;
        for (int r = 0; r < height; ++r)
            std::memcpy(image.data + size_t(destY + r) * size_t(image.rowBytes) + size_t(destX) * 4,
                        pixels.data() + row * static_cast<size_t>(r), row);
        return true;
    }

    void ClearCurrentTarget(const Vector4f& color, float depth, int stencil) override
    {
        glClearColor(color.x, color.y, color.z, color.w);
        glClearDepthf(depth);
        glClearStencil(stencil);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    int GetRendererCode() override { return GetRenderer(); }

private:
    bool m_SRGBWrite = false;
};

ShellFrameDevice gES2Device(RendererOpenGLES20);
ShellFrameDevice gES3Device(RendererOpenGLES3x);
ShellFrameDevice* gInstalled = nullptr;
}

void InstallShellFrameDevice()
{
    RemoveShellFrameDevice();
    gInstalled = GetSelectedRenderingAPI() == apiOpenGLES2 ? &gES2Device : &gES3Device;
    SetGfxDevice(gInstalled);
    SetPlayerLoopGfxDevice(gInstalled);
    SetVRGraphics(gInstalled);
}

void RemoveShellFrameDevice()
{
    if (gInstalled == nullptr)
        return;
    SetPlayerLoopGfxDevice(nullptr);
    if (GetGfxDevicePtr() == gInstalled)
        SetGfxDevice(nullptr);
    SetVRGraphics(nullptr);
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
