#pragma once
// The driver under the platform: where time comes from, which EGL platform contexts live on, and
// what presenting a drawable does. The headless driver is active unless another is installed.

#include <cstdint>

namespace ios
{
class GLLayer;
class GLContext;

class Driver
{
public:
    virtual ~Driver() = default;
    virtual double Now() = 0;
    // The EGL platform enum, native display and attribute list (EGL_NONE-terminated, or null) for
    // eglGetPlatformDisplay. The native display must stay open for the life of the process: the EGL
    // display made on it is kept that long.
    virtual int EGLPlatform() = 0;
    virtual void* EGLNativeDisplay() = 0;
    virtual const int32_t* EGLDisplayAttributes() { return nullptr; }
    // The context is current and renderbuffer is bound; storage came from layer.
    virtual void Present(GLContext& context, GLLayer& layer, uint32_t renderbuffer) = 0;
    // The window surface (an EGLSurface) that can show the layer's drawable as its own back buffer
    // (same size, nothing to scale), with a depth and stencil buffer or colour alone as asked (the
    // window's surface may be replaced to give it), null for none; the default has no windows.
    virtual void* DrawableWindowSurface(const GLLayer&, bool /*depthAndStencil*/) { return nullptr; }
    // Shows a drawable drawn into the window's back buffer: the context is current with surface.
    virtual void PresentWindow(GLContext&, GLLayer&, void* /*surface*/) {}
};

Driver& ActiveDriver();
// Null restores the headless driver. The EGL display is set up for the first driver that uses it.
void SetActiveDriver(Driver* driver);
}
