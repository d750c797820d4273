#include "Classes/Zorvo/GlesHelper.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Platform/iOS/Assert.h"
#include "Platform/iOS/GLContext.h"
#include "Runtime/Utilities/Log.h"

bool discardFramebufferSupported = false;
bool msaaSupported = false;
bool packedDepthStencilSupported = false;

namespace
{
const GLenum kColorFormat = 0x8058;           // GL_RGBA8_OES
const GLenum kDepthStencilFormat = 0x88F0;    // GL_DEPTH24_STENCIL8_OES
const GLenum kDepthFormat = 0x81A6;           // GL_DEPTH_COMPONENT24_OES
const GLenum kReadFramebufferAPPLE = 0x8CA8;  // GL_READ_FRAMEBUFFER_APPLE

typedef void (*RenderbufferStorageMultisampleFn)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
typedef void (*DiscardFramebufferFn)(GLenum, GLsizei, const GLenum*);
typedef void (*ResolveMultisampleFn)();

bool IsGLES3(const ZorvoDisplaySurfaceGLES* surface)
{
    return surface->context && surface->context->API() == ios::kGLESAPI3;
}

// Multisample storage: the core call with OpenGL ES 3, the APPLE extension with OpenGL ES 2.
void MultisampleStorage(ZorvoDisplaySurfaceGLES* surface, GLsizei samples, GLenum format)
{
    if (IsGLES3(surface))
    {
        GLESCHK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, surface->targetWidth,
                                                 surface->targetHeight));
    }
    else if (discardFramebufferSupported)
    {
        auto fn = reinterpret_cast<RenderbufferStorageMultisampleFn>(
            ios::GLGetProcAddress("glRenderbufferStorageMultisampleAPPLE"));
        GLESCHK(fn(GL_RENDERBUFFER, samples, format, surface->targetWidth, surface->targetHeight));
    }
}

// Discards attachments of the framebuffer bound to target.
void Discard(ZorvoDisplaySurfaceGLES* surface, GLenum target, GLsizei count, const GLenum* attachments)
{
    if (IsGLES3(surface))
    {
        GLESCHK(glInvalidateFramebuffer(target, count, attachments));
    }
    else if (discardFramebufferSupported)
    {
        auto fn = reinterpret_cast<DiscardFramebufferFn>(ios::GLGetProcAddress("glDiscardFramebufferEXT"));
        GLESCHK(fn(target, count, attachments));
    }
}

GLenum ReadTarget(ZorvoDisplaySurfaceGLES* surface)
{
    return IsGLES3(surface) ? GL_READ_FRAMEBUFFER : kReadFramebufferAPPLE;
}

void DeleteRenderbuffer(uint32_t& name)
{
    if (name != 0)
        GLESCHK(glDeleteRenderbuffers(1, &name));
    name = 0;
}

void DeleteFramebuffer(uint32_t& name)
{
    if (name != 0)
        GLESCHK(glDeleteFramebuffers(1, &name));
    name = 0;
}
}

void CheckGLError(const char* file, int line)
{
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        ConsolePrintf("OpenGLES error 0x%04X in %s:%i\n", error, file, line);
}

void InitRenderingGLES()
{
    int api = GetSelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
    {
        ios::AssertionFailure("api == apiOpenGLES2 || api == apiOpenGLES3", "Classes/Zorvo/GlesHelper", __LINE__);
        return;
    }
    if (api == apiOpenGLES2)
    {
        discardFramebufferSupported = GetShellEngine().HasGLExtension("GL_EXT_discard_framebuffer");
        msaaSupported = GetShellEngine().HasGLExtension("GL_APPLE_framebuffer_multisample");
        packedDepthStencilSupported = GetShellEngine().HasGLExtension("GL_OES_packed_depth_stencil");
    }
    else
        discardFramebufferSupported = msaaSupported = packedDepthStencilSupported = true;
}

std::shared_ptr<ios::GLContext> CreateSharedGLESContext(const ios::GLContext* context, int api)
{
    if (context != nullptr)
        return ios::GLContext::Create(context->API(), context);
    return ios::GLContext::Create(api, nullptr);
}

ContextScope::ContextScope(ZorvoDisplaySurfaceBase* surface)
{
    if (surface == nullptr || surface->api == apiMetal)
        return;
    Enter(static_cast<ZorvoDisplaySurfaceGLES*>(surface)->context.get());
}

ContextScope::ContextScope(ios::GLContext* context)
{
    Enter(context);
}

void ContextScope::Enter(ios::GLContext* context)
{
    m_Active = true;
    m_Previous = ios::GLContext::Current();
    m_Context = context;
    if (m_Context != nullptr && m_Context != m_Previous)
        ios::GLContext::SetCurrent(m_Context);
}

ContextScope::~ContextScope()
{
    if (m_Active && m_Context != nullptr && m_Context != m_Previous)
        ios::GLContext::SetCurrent(m_Previous);
}

void BuildSystemBuffersGLES(ZorvoDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface);
    ReleaseSystemBuffersGLES(surface);
    surface->layer->opaque = true;
    surface->layer->retainedBacking = false;
    surface->layer->colorFormat = kColorFormat;
    surface->colorFormat = kColorFormat;

    GLESCHK(glGenRenderbuffers(1, &surface->systemColorRenderbuffer));
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer));
    surface->context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, surface->layer);
    // Where a window shows the drawable at its own size, the engine draws into the window's back
    // buffer itself; the renderbuffer keeps its storage as the drawable's record.
    surface->systemOnWindow = surface->context->AttachDrawableWindow(GL_RENDERBUFFER, !surface->disableDepthAndStencil);

    GLESCHK(glGenFramebuffers(1, &surface->systemFramebuffer));
    GetShellEngine().BindGLFramebuffer(0, surface->systemFramebuffer);
    GLESCHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      surface->systemColorRenderbuffer));
}

void ReleaseSystemBuffersGLES(ZorvoDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface);
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
    GetShellEngine().BindGLFramebuffer(0, 0);
    if (surface->systemColorRenderbuffer != 0)
    {
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer));
        surface->context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr);
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
        DeleteRenderbuffer(surface->systemColorRenderbuffer);
    }
    surface->systemOnWindow = false;
    // Without a target or multisample framebuffer the depth buffer hangs off the system framebuffer.
    if (surface->targetFramebuffer == 0 && surface->msaaFramebuffer == 0)
        DeleteRenderbuffer(surface->depthRenderbuffer);
    DeleteFramebuffer(surface->systemFramebuffer);
}

void BuildTargetBuffersGLES(ZorvoDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface);
    ReleaseTargetBuffersGLES(surface);

    if (surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight ||
        surface->useCVTextureCache)
    {
        // No CoreVideo texture cache on this platform: the target is always an ordinary texture.
        GLESCHK(glGenTextures(1, &surface->targetColorTexture));
        GLint previous = 0;
        GLESCHK(glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, surface->targetColorTexture));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        GLESCHK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->targetWidth, surface->targetHeight, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, nullptr));
        GLESCHK(glGenFramebuffers(1, &surface->targetFramebuffer));
        GetShellEngine().BindGLFramebuffer(0, surface->targetFramebuffer);
        GLESCHK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                       surface->targetColorTexture, 0));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous)));
    }

    if (msaaSupported && surface->sampleCount > 1)
    {
        GLESCHK(glGenRenderbuffers(1, &surface->msaaColorRenderbuffer));
        GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRenderbuffer));
        GLESCHK(glGenFramebuffers(1, &surface->msaaFramebuffer));
        GetShellEngine().BindGLFramebuffer(0, surface->msaaFramebuffer);
        MultisampleStorage(surface, surface->sampleCount, surface->colorFormat);
        GLESCHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                          surface->msaaColorRenderbuffer));
    }
}

void ReleaseTargetBuffersGLES(ZorvoDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface);
    if (surface->targetColorTexture != 0 && surface->cvTexture == nullptr)
        GLESCHK(glDeleteTextures(1, &surface->targetColorTexture));
    surface->targetColorTexture = 0;
    GetShellEngine().BindGLFramebuffer(0, 0);
    GetShellEngine().BindGLFramebuffer(1, 0);
    surface->cvTexture = surface->cvPixelBuffer = surface->cvTextureCache = nullptr;
    DeleteFramebuffer(surface->targetFramebuffer);
    DeleteRenderbuffer(surface->msaaColorRenderbuffer);
    DeleteFramebuffer(surface->msaaFramebuffer);
}

void BuildDepthBufferGLES(ZorvoDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface);
    ReleaseDepthBufferGLES(surface);
    if (surface->disableDepthAndStencil)
        return;
    // Drawn straight into the window, the frame uses the window's own depth and stencil.
    if (surface->systemOnWindow && surface->msaaFramebuffer == 0 && surface->targetFramebuffer == 0)
        return;
    surface->depthFormat = packedDepthStencilSupported ? kDepthStencilFormat : kDepthFormat;
    GLESCHK(glGenRenderbuffers(1, &surface->depthRenderbuffer));
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRenderbuffer));
    if (msaaSupported && surface->sampleCount > 1)
        MultisampleStorage(surface, surface->sampleCount, surface->depthFormat);
    else
        GLESCHK(glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, surface->targetWidth,
                                      surface->targetHeight));
    uint32_t framebuffer = surface->msaaFramebuffer    ? surface->msaaFramebuffer
                           : surface->targetFramebuffer ? surface->targetFramebuffer
                                                        : surface->systemFramebuffer;
    GetShellEngine().BindGLFramebuffer(0, framebuffer);
    GLESCHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      surface->depthRenderbuffer));
    if (packedDepthStencilSupported)
        GLESCHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                          surface->depthRenderbuffer));
}

void ReleaseDepthBufferGLES(ZorvoDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface);
    DeleteRenderbuffer(surface->depthRenderbuffer);
}

void BuildEngineSurfacesGLES(ZorvoDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface);
    RenderSurfaceDesc target{surface->targetWidth, surface->targetHeight, 1, surface->sampleCount, 1};
    RenderSurfaceDesc system{surface->systemWidth, surface->systemHeight, 1, 1, 1};

    uint32_t texture = 0, renderbuffer = 0;
    if (surface->msaaFramebuffer)
        renderbuffer = surface->msaaColorRenderbuffer;
    else if (surface->targetFramebuffer)
        texture = surface->targetColorTexture;
    else
        renderbuffer = surface->systemColorRenderbuffer;
    uint32_t framebuffer = surface->msaaFramebuffer    ? surface->msaaFramebuffer
                           : surface->targetFramebuffer ? surface->targetFramebuffer
                                                        : SystemDrawFramebufferGLES(surface);

    surface->engineColorSurface = GetShellEngine().CreateGLRenderSurface(surface->engineColorSurface, true, texture,
                                                                 renderbuffer, surface->colorFormat, target);
    if (surface->depthRenderbuffer)
        surface->engineDepthSurface = GetShellEngine().CreateGLRenderSurface(surface->engineDepthSurface, false, 0,
                                                                     surface->depthRenderbuffer, surface->depthFormat,
                                                                     target);
    else
        surface->engineDepthSurface = GetShellEngine().CreateDummyRenderSurface(surface->engineDepthSurface, false, target);
    GetShellEngine().SetFramebufferForSurfaces(surface->engineColorSurface, surface->engineDepthSurface, framebuffer);

    if (!surface->msaaFramebuffer && !surface->targetFramebuffer)
    {
        surface->systemColorBuffer = surface->systemDepthBuffer = surface->resolvedColorSurface = nullptr;
        return;
    }
    surface->systemColorBuffer = GetShellEngine().CreateGLRenderSurface(nullptr, true, 0, surface->systemColorRenderbuffer,
                                                                surface->colorFormat, system);
    surface->systemDepthBuffer = GetShellEngine().CreateDummyRenderSurface(nullptr, false, system);
    GetShellEngine().SetFramebufferForSurfaces(surface->systemColorBuffer, surface->systemDepthBuffer,
                                       SystemDrawFramebufferGLES(surface));
    surface->resolvedColorSurface = nullptr;
    if (surface->msaaFramebuffer && surface->targetFramebuffer)
        surface->resolvedColorSurface = GetShellEngine().CreateGLRenderSurface(nullptr, true, surface->targetColorTexture, 0,
                                                                       surface->colorFormat, target);
}

void ReleaseEngineSurfacesGLES(ZorvoDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface);
    for (RenderSurfaceBase** s : {&surface->engineColorSurface, &surface->systemColorBuffer,
                                  &surface->engineDepthSurface, &surface->systemDepthBuffer,
                                  &surface->resolvedColorSurface})
    {
        if (*s != nullptr)
            GetShellEngine().DestroyRenderSurface(*s);
        *s = nullptr;
    }
}

void StartFrameRenderingGLES(ZorvoDisplaySurfaceGLES*) {}
void EndFrameRenderingGLES(ZorvoDisplaySurfaceGLES*) {}

void PreparePresentGLES(ZorvoDisplaySurfaceGLES* surface)
{
    {
        ContextScope scope(surface);
        if (msaaSupported && surface->sampleCount > 1)
        {
            const GLenum readTarget = ReadTarget(surface);
            GetShellEngine().BindGLFramebuffer(1, surface->msaaFramebuffer);
            GetShellEngine().BindGLFramebuffer(0, surface->targetFramebuffer ? surface->targetFramebuffer
                                                                     : SystemDrawFramebufferGLES(surface));
            const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            Discard(surface, readTarget, 2, depthStencil);
            if (IsGLES3(surface))
            {
                GLESCHK(glBlitFramebuffer(0, 0, surface->targetWidth, surface->targetHeight, 0, 0,
                                          surface->targetWidth, surface->targetHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST));
            }
            else
            {
                auto resolve = reinterpret_cast<ResolveMultisampleFn>(
                    ios::GLGetProcAddress("glResolveMultisampleFramebufferAPPLE"));
                GLESCHK(resolve());
            }
        }
        if (surface->allowScreenshot && GetShellEngine().IsScreenshotRequested())
        {
            GetShellEngine().BindGLFramebuffer(1, surface->targetFramebuffer ? surface->targetFramebuffer
                                                                     : SystemDrawFramebufferGLES(surface));
            GetShellEngine().CaptureScreenshot();
        }
    }

    if (ShellRenderDelegate* delegate = GetShellRenderDelegate(); delegate && delegate->RespondsToOnFrameResolved())
        delegate->OnFrameResolved();

    if (surface->targetFramebuffer)
    {
        ContextScope scope(GetMainDisplayGLESContext());
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
            ios::AssertionFailure("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0",
                                  "Classes/Zorvo/GlesHelper", __LINE__);
        else
            // The engine copies its back buffer (the resolved colour when multisampled) into the pair.
            GetShellEngine().BlitToSystemSurface(surface, surface->systemColorBuffer, surface->systemDepthBuffer);
    }

    if (discardFramebufferSupported)
    {
        ContextScope scope(surface);
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        const GLenum drawTarget = GL_FRAMEBUFFER; // the bound draw framebuffer
        if (surface->msaaFramebuffer)
        {
            GetShellEngine().BindGLFramebuffer(1, surface->msaaFramebuffer);
            Discard(surface, ReadTarget(surface), 3, all);
        }
        if (surface->targetFramebuffer)
        {
            GetShellEngine().BindGLFramebuffer(0, surface->targetFramebuffer);
            Discard(surface, drawTarget, 3, all);
        }
        GetShellEngine().BindGLFramebuffer(0, SystemDrawFramebufferGLES(surface));
        // never the system colour; the window's back buffer names its buffers without attachments
        const GLenum windowDepthStencil[] = {GL_DEPTH, GL_STENCIL};
        Discard(surface, drawTarget, 2, surface->systemOnWindow ? windowDepthStencil : depthStencil);
    }
}

void PresentGLES(ZorvoDisplaySurfaceGLES* surface)
{
    if (!surface->context || surface->systemColorRenderbuffer == 0)
        return;
    ContextScope scope(surface);
    GLESCHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer));
    surface->context->PresentRenderbuffer(GL_RENDERBUFFER);
}

namespace
{
ios::GLContext* gDeviceSharedContext = nullptr;
ios::GLContext* gDeviceMainContext = nullptr;
}

bool GLESDeviceInitContext(void (*onMainContextCurrent)(ios::GLContext* mainContext))
{
    gDeviceSharedContext = GetSharedEAGLContext();
    ShellInitMainDisplayRendering();
    gDeviceMainContext = GetMainDisplayGLESContext();
    ios::GLContext::SetCurrent(gDeviceMainContext);
    if (onMainContextCurrent != nullptr)
        onMainContextCurrent(gDeviceMainContext);
    return gDeviceSharedContext != nullptr;
}

bool GLESContextIsValid()
{
    return true;
}

bool GLESCheckContextLost(bool* lost)
{
    if (lost != nullptr)
        *lost = false;
    return true;
}

void GLESMakeMainContextCurrent()
{
    if (gDeviceMainContext == nullptr)
        gDeviceMainContext = GetMainDisplayGLESContext();
    ios::GLContext::SetCurrent(gDeviceMainContext);
}

void GLESReleaseCurrentContext()
{
    ios::GLContext::SetCurrent(nullptr);
}

ios::GLContext* GLESCurrentContext()
{
    return ios::GLContext::Current();
}

ios::GLContext* GLESSharedContext()
{
    return gDeviceSharedContext;
}

void GLESDeviceReportPresent(const void* frameStats)
{
    ShellFramePresented(frameStats);
}
