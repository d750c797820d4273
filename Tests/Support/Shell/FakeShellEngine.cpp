#include "Tests/Support/Shell/FakeShellEngine.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <mutex>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/GlesHelper.h"
#include "Platform/iOS/GLContext.h"

namespace
{
std::mutex gAccelerationMutex;
}

int FakeShellEngine::GetWantedRenderingAPIs(int max, int* out)
{
    int n = 0;
    for (int api : wantedAPIs)
        if (n < max)
            out[n++] = api;
    return n;
}

void FakeShellEngine::StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    calls.push_back("StartFrame");
    startedColor = color;
    startedDepth = depth;
    auto it = framebufferOf.find(color);
    if (it != framebufferOf.end())
        BindGLFramebuffer(0, it->second);
}

// The graphics start as the engine makes it: the main display's rendering is set up while the
// device is created, then the shell hears that graphics are ready.
void FakeShellEngine::StartGraphics()
{
    calls.push_back("StartGraphics");
    ShellInitMainDisplayRendering();
    ShellGfxInited();
}

void FakeShellEngine::RunFrame()
{
    calls.push_back("RunFrame");
    if (onRunFrame)
        onRunFrame();
}

void FakeShellEngine::RequestResolution(unsigned width, unsigned height)
{
    calls.push_back("RequestResolution(" + std::to_string(width) + "," + std::to_string(height) + ")");
}

void FakeShellEngine::BindGLFramebuffer(int target, uint32_t framebuffer)
{
    ios::GLContext* current = ios::GLContext::Current();
    bool es3 = current != nullptr && current->API() == ios::kGLESAPI3;
    if (!es3)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return;
    }
    glBindFramebuffer(target == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, framebuffer);
}

FakeRenderSurface* FakeShellEngine::SurfaceFor(RenderSurfaceBase* surface)
{
    FakeRenderSurface* s = Fake(surface);
    if (s == nullptr)
    {
        surfaces.push_back(std::make_unique<FakeRenderSurface>());
        s = surfaces.back().get();
        ++createdSurfaces;
    }
    return s;
}

RenderSurfaceBase* FakeShellEngine::CreateGLRenderSurface(RenderSurfaceBase* surface, bool isColor, uint32_t texture,
                                                          uint32_t renderbuffer, uint32_t format,
                                                          const RenderSurfaceDesc& desc)
{
    FakeRenderSurface* s = SurfaceFor(surface);
    *s = FakeRenderSurface{isColor, false, texture, renderbuffer, format, desc, false};
    return reinterpret_cast<RenderSurfaceBase*>(s);
}

RenderSurfaceBase* FakeShellEngine::CreateDummyRenderSurface(RenderSurfaceBase* surface, bool isColor,
                                                             const RenderSurfaceDesc& desc)
{
    FakeRenderSurface* s = SurfaceFor(surface);
    *s = FakeRenderSurface{isColor, true, 0, 0, 0, desc, false};
    return reinterpret_cast<RenderSurfaceBase*>(s);
}

void FakeShellEngine::DestroyRenderSurface(RenderSurfaceBase* surface)
{
    calls.push_back("DestroyRenderSurface");
    Fake(surface)->destroyed = true;
    ++destroyedSurfaces;
}

void FakeShellEngine::SetFramebufferForSurfaces(RenderSurfaceBase* color, RenderSurfaceBase*, uint32_t framebuffer)
{
    framebufferOf[color] = framebuffer;
}

void FakeShellEngine::ForgetRenderSurfaces(RenderSurfaceBase*, RenderSurfaceBase*)
{
    calls.push_back("ForgetRenderSurfaces");
}

void FakeShellEngine::BlitToSystemSurface(void* displaySurface, RenderSurfaceBase* systemColor, RenderSurfaceBase*)
{
    ++blits;
    auto* s = dynamic_cast<ZorvoDisplaySurfaceGLES*>(static_cast<ZorvoDisplaySurfaceBase*>(displaySurface));
    if (s == nullptr)
        return; // a Metal surface: nothing to draw here
    // The back buffer (resolved into the target) scaled into the system framebuffer.
    ios::GLContext::SetCurrent(s->context.get());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->targetFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebufferOf[systemColor]);
    glBlitFramebuffer(0, 0, s->targetWidth, s->targetHeight, 0, 0, s->systemWidth, s->systemHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FakeShellEngine::QueueAcceleration(float x, float y, float z, double timestamp)
{
    std::lock_guard<std::mutex> lock(gAccelerationMutex);
    accelerations.push_back({x, y, z, timestamp});
}

int FakeShellEngine::KeyCodeForName(const std::string& name)
{
    auto it = keyCodes.find(name);
    if (it != keyCodes.end())
        return it->second;
    int code = 1000 + static_cast<int>(keyCodes.size());
    keyCodes[name] = code;
    return code;
}

void FakeShellEngine::SetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                                      float horizontalAccuracy, float verticalAccuracy)
{
    published["location"] = {static_cast<float>(timestamp), latitude, longitude, altitude, horizontalAccuracy,
                             verticalAccuracy};
}

void FakeShellEngine::SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                                     double timestamp)
{
    published["heading"] = {magneticHeading, trueHeading, rawX, rawY, rawZ, static_cast<float>(timestamp)};
}

int FakeShellEngine::CountCalls(const std::string& name) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

void FakeShellEngine::GetRequestedResolution(int& width, int& height)
{
    width = requestedWidth > 0 ? requestedWidth : screenWidth;
    height = requestedHeight > 0 ? requestedHeight : screenHeight;
}

namespace
{
RenderSurfaceBase* WrapMetal(FakeShellEngine& engine, RenderSurfaceBase* surface, bool isColor, void* texture,
                             void* second, const RenderSurfaceDesc& desc)
{
    RenderSurfaceBase* created = engine.CreateDummyRenderSurface(surface, isColor, desc);
    Fake(created)->dummy = false;
    Fake(created)->metalTexture = texture;
    Fake(created)->metalSecondTexture = second;
    return created;
}
}

RenderSurfaceBase* FakeShellEngine::CreateMetalColorSurface(RenderSurfaceBase* surface, void* texture,
                                                            void* resolveTexture, const RenderSurfaceDesc& desc)
{
    calls.push_back("CreateMetalColorSurface");
    return WrapMetal(*this, surface, true, texture, resolveTexture, desc);
}

RenderSurfaceBase* FakeShellEngine::CreateMetalDepthSurface(RenderSurfaceBase* surface, void* texture,
                                                            void* stencilTexture, const RenderSurfaceDesc& desc)
{
    calls.push_back("CreateMetalDepthSurface");
    return WrapMetal(*this, surface, false, texture, stencilTexture, desc);
}
