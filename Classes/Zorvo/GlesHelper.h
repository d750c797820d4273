#pragma once
// Display surfaces: the buffers one display renders a frame into and presents from, and their
// OpenGL ES form (system framebuffer on the layer's drawable, optional offscreen target at another
// resolution, multisampling with its resolve, the shared depth buffer, and the engine surfaces that
// wrap them).

#include <cstdint>
#include <memory>

#include "Classes/Zorvo/EngineInterface.h"

namespace ios
{
class GLContext;
class GLLayer;
}

struct ZorvoDisplaySurfaceBase
{
    RenderSurfaceBase* engineColorSurface = nullptr;
    RenderSurfaceBase* engineDepthSurface = nullptr;
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    void* cvTextureCache = nullptr;
    void* cvTexture = nullptr;
    void* cvPixelBuffer = nullptr;
    uint32_t targetWidth = 0, targetHeight = 0;
    uint32_t systemWidth = 0, systemHeight = 0;
    int32_t sampleCount = 0;
    int32_t useCVTextureCache = 0;
    int32_t srgb = 0;
    int32_t disableDepthAndStencil = 0;
    int32_t allowScreenshot = 0;
    int32_t api = 0;
    virtual ~ZorvoDisplaySurfaceBase() = default;
};

struct ZorvoDisplaySurfaceGLES : ZorvoDisplaySurfaceBase
{
    ios::GLLayer* layer = nullptr;
    std::shared_ptr<ios::GLContext> context;
    uint32_t systemFramebuffer = 0;
    uint32_t systemColorRenderbuffer = 0;
    uint32_t targetFramebuffer = 0;
    uint32_t targetColorTexture = 0;
    uint32_t msaaFramebuffer = 0;
    uint32_t msaaColorRenderbuffer = 0;
    RenderSurfaceBase* resolvedColorSurface = nullptr;
    uint32_t depthRenderbuffer = 0;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
    // The drawable is the back buffer of the window that shows it: the system buffers are drawn
    // through the context's framebuffer 0 (with the window's own depth and stencil), not through
    // systemFramebuffer, and presenting needs no copy.
    bool systemOnWindow = false;
};

// The framebuffer that draws into the system buffers: 0 when the drawable is the window's back buffer.
inline uint32_t SystemDrawFramebufferGLES(const ZorvoDisplaySurfaceGLES* surface)
{
    return surface->systemOnWindow ? 0 : surface->systemFramebuffer;
}

struct RenderingSurfaceParams
{
    int32_t msaaSampleCount = 0;
    int32_t renderW = 0;
    int32_t renderH = 0;
    int32_t srgb = 0;
    int32_t disableDepthAndStencil = 0;
    int32_t useCVTextureCache = 0;
};

// Process flags, set by InitRenderingGLES (msaaSupported also by the Metal path).
extern bool discardFramebufferSupported;
extern bool msaaSupported;
extern bool packedDepthStencilSupported;

void InitRenderingGLES();
std::shared_ptr<ios::GLContext> CreateSharedGLESContext(const ios::GLContext* context, int api);

// Makes the surface's (or the given) context current for the scope, restoring the previous one.
class ContextScope
{
public:
    explicit ContextScope(ZorvoDisplaySurfaceBase* surface);
    explicit ContextScope(ios::GLContext* context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    void Enter(ios::GLContext* context);
    ios::GLContext* m_Previous = nullptr;
    ios::GLContext* m_Context = nullptr;
    bool m_Active = false;
};

void BuildSystemBuffersGLES(ZorvoDisplaySurfaceGLES* surface);
void ReleaseSystemBuffersGLES(ZorvoDisplaySurfaceGLES* surface);
void BuildTargetBuffersGLES(ZorvoDisplaySurfaceGLES* surface);
void ReleaseTargetBuffersGLES(ZorvoDisplaySurfaceGLES* surface);
void BuildDepthBufferGLES(ZorvoDisplaySurfaceGLES* surface);
void ReleaseDepthBufferGLES(ZorvoDisplaySurfaceGLES* surface);
void BuildEngineSurfacesGLES(ZorvoDisplaySurfaceGLES* surface);
void ReleaseEngineSurfacesGLES(ZorvoDisplaySurfaceGLES* surface);
// Nothing for OpenGL ES (the drawable is the renderbuffer itself).
void StartFrameRenderingGLES(ZorvoDisplaySurfaceGLES* surface);
void EndFrameRenderingGLES(ZorvoDisplaySurfaceGLES* surface);
void PreparePresentGLES(ZorvoDisplaySurfaceGLES* surface);
void PresentGLES(ZorvoDisplaySurfaceGLES* surface);

// Prints "OpenGLES error 0x%04X in %s:%i\n" when the GL error query reports one; continues.
void CheckGLError(const char* file, int line);
#define GLESCHK(call)                      \
    do                                     \
    {                                      \
        call;                              \
        CheckGLError(__FILE__, __LINE__);  \
    } while (0)

// Context functions for the engine's OpenGL ES graphics device. The device's own state record and
// its cameras stay on the engine side: it passes what to run once the main context is current.
// Answers whether a shared context exists.
bool GLESDeviceInitContext(void (*onMainContextCurrent)(ios::GLContext* mainContext));
// The OpenGL ES context is never lost here.
bool GLESContextIsValid();
bool GLESCheckContextLost(bool* lost);
void GLESMakeMainContextCurrent();
void GLESReleaseCurrentContext();
ios::GLContext* GLESCurrentContext();
ios::GLContext* GLESSharedContext();
// Hands the frame's statistics on to the shell, which presents the displays.
void GLESDeviceReportPresent(const void* frameStats);
