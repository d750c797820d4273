#include "Platform/iOS/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "Platform/iOS/Driver.h"
#include "Runtime/Utilities/Log.h"

namespace ios
{
namespace
{
EGLDisplay gDisplay = EGL_NO_DISPLAY;
bool gDisplayTried = false;
int gNextShareGroup = 1;
// Guards the two maps below: contexts are made current, and drawables presented, from several threads.
std::mutex gContextsMutex;
// Every live context by its EGL handle. Never destroyed: a context that lives until exit keeps its
// entry, and freeing it after the engine's memory manager has shut down would be reported.
std::map<void*, GLContext*>& GLContextsByHandle()
{
    static auto* contexts = new std::map<void*, GLContext*>();
    return *contexts;
}
// A renderbuffer's drawable: the layer that gave it storage, and whether the drawable is shown from
// the window bound as its context's framebuffer 0.
struct DrawableRecord
{
    GLLayer* layer = nullptr;
    bool window = false;
};
// (share group, renderbuffer) -> its drawable.
std::map<std::pair<int, uint32_t>, DrawableRecord> gDrawables;

// The context current on this thread as EGL reports it (null for none, or for one made elsewhere).
// EGL is asked every time: the graphics device hands its context between threads with EGL calls
// of its own, so a record kept here would go stale.
GLContext* GLCurrentFromEGL()
{
    EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT)
        return nullptr;
    std::lock_guard<std::mutex> lock(gContextsMutex);
    auto it = GLContextsByHandle().find(current);
    return it == GLContextsByHandle().end() ? nullptr : it->second;
}

// Whether a space-separated list (of extensions) holds word, a non-empty name, as a whole entry.
bool HasWord(const char* list, const char* word)
{
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(word);
    for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == 0 || p[length] == ' '))
            return true;
    return false;
}

// Gives the bound renderbuffer a drawable's storage: four bytes a pixel in the order B, G, R, A, as a
// layer's RGBA8 backing holds them. GL ES has no BGRA renderbuffer format, so the storage is the
// image of a BGRA texture shared through EGL; without the EGL and GL image extensions it is an
// RGBA8 renderbuffer. Either way the renderbuffer reads back, blits and resolves as RGBA8.
void DrawableStorage(EGLContext context, GLsizei width, GLsizei height)
{
    EGLDisplay display = static_cast<EGLDisplay>(GLDisplay());
    const char* eglExtensions = display != EGL_NO_DISPLAY ? eglQueryString(display, EGL_EXTENSIONS) : nullptr;
    const char* glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    using TargetStorage = void (*)(GLenum, void*);
    auto targetStorage = HasWord(glExtensions, "GL_OES_EGL_image") &&
                                 HasWord(eglExtensions, "EGL_KHR_gl_texture_2D_image") &&
                                 HasWord(glExtensions, "GL_EXT_texture_format_BGRA8888")
                             ? reinterpret_cast<TargetStorage>(GLGetProcAddress("glEGLImageTargetRenderbufferStorageOES"))
                             : nullptr;
    if (targetStorage != nullptr && width > 0 && height > 0)
    {
        while (glGetError() != GL_NO_ERROR)
        {
        }
        GLint boundTexture = 0, unpackBuffer = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
        const bool hasUnpackBuffer = glGetError() == GL_NO_ERROR && unpackBuffer != 0;
        if (hasUnpackBuffer)
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
        if (hasUnpackBuffer)
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
        EGLImage image = glGetError() == GL_NO_ERROR
                             ? eglCreateImage(display, context, EGL_GL_TEXTURE_2D,
                                              reinterpret_cast<EGLClientBuffer>(static_cast<uintptr_t>(texture)), nullptr)
                             : EGL_NO_IMAGE;
        bool stored = false;
        if (image != EGL_NO_IMAGE)
        {
            targetStorage(GL_RENDERBUFFER, image);
            stored = glGetError() == GL_NO_ERROR;
            // The renderbuffer holds the pixels now; the image and the texture are only the way there.
            eglDestroyImage(display, image);
        }
        glDeleteTextures(1, &texture);
        if (stored)
            return;
    }
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
}

uint32_t BoundRenderbuffer()
{
    GLint name = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &name);
    return static_cast<uint32_t>(name);
}
}

uint32_t GLLayer::DrawableWidth() const
{
    return static_cast<uint32_t>(std::lround(bounds.width * contentsScale));
}

uint32_t GLLayer::DrawableHeight() const
{
    return static_cast<uint32_t>(std::lround(bounds.height * contentsScale));
}

void* GLDisplay()
{
    if (gDisplayTried)
        return gDisplay;
    gDisplayTried = true;
    Driver& driver = ActiveDriver();
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = EGL_NO_DISPLAY;
    if (getPlatformDisplay != nullptr)
        display = getPlatformDisplay(static_cast<EGLenum>(driver.EGLPlatform()), driver.EGLNativeDisplay(),
                                     driver.EGLDisplayAttributes());
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        LogMessage("EGL display could not be initialised", 0, __FILE__, __LINE__, kError, 0);
        return gDisplay;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    gDisplay = display;
    return gDisplay;
}

std::shared_ptr<GLContext> GLContext::Create(int api, const GLContext* shareWith)
{
    if (api != kGLESAPI2 && api != kGLESAPI3)
        return nullptr;
    if (shareWith != nullptr && shareWith->m_API != api)
        return nullptr;
    EGLDisplay display = GLDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext share = shareWith != nullptr ? static_cast<EGLContext>(shareWith->m_Context) : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, share, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    std::shared_ptr<GLContext> result(new GLContext());
    result->m_Context = context;
    result->m_API = api;
    result->m_ShareGroup = shareWith != nullptr ? shareWith->m_ShareGroup : gNextShareGroup++;
    std::lock_guard<std::mutex> lock(gContextsMutex);
    GLContextsByHandle()[context] = result.get();
    return result;
}

GLContext::~GLContext()
{
    if (GLCurrentFromEGL() == this)
        SetCurrent(nullptr);
    {
        std::lock_guard<std::mutex> lock(gContextsMutex);
        GLContextsByHandle().erase(m_Context);
    }
    if (m_Context != nullptr)
        eglDestroyContext(gDisplay, static_cast<EGLContext>(m_Context));
}

bool GLContext::SetCurrent(GLContext* context)
{
    if (context == nullptr)
    {
        if (gDisplay != EGL_NO_DISPLAY)
            eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        return true;
    }
    EGLSurface surface = EGL_NO_SURFACE;
    {
        std::lock_guard<std::mutex> lock(gContextsMutex);
        if (context->m_WindowSurface != nullptr)
            surface = static_cast<EGLSurface>(context->m_WindowSurface);
    }
    if (!eglMakeCurrent(gDisplay, surface, surface, static_cast<EGLContext>(context->m_Context)))
        return false;
    return true;
}

bool GLBindWindowSurface(void* context, void* surface)
{
    EGLContext egl = static_cast<EGLContext>(context);
    EGLSurface window = static_cast<EGLSurface>(surface);
    if (eglGetCurrentContext() == egl && eglGetCurrentSurface(EGL_DRAW) == window &&
        eglGetCurrentSurface(EGL_READ) == window)
        return true;
    const bool keepBoxes = eglGetCurrentContext() == egl;
    GLint viewport[4] = {}, scissor[4] = {};
    if (keepBoxes)
    {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
    }
    if (!eglMakeCurrent(gDisplay, window, window, egl))
        return false;
    if (keepBoxes)
    {
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    }
    return true;
}

GLContext* GLContext::Current()
{
    return GLCurrentFromEGL();
}

bool GLContext::RenderbufferStorageFromDrawable(uint32_t target, GLLayer* layer)
{
    if (GLCurrentFromEGL() != this || target != GL_RENDERBUFFER)
        return false;
    uint32_t renderbuffer = BoundRenderbuffer();
    if (renderbuffer == 0)
        return false;
    auto key = std::make_pair(m_ShareGroup, renderbuffer);
    if (layer == nullptr)
    {
        std::lock_guard<std::mutex> lock(gContextsMutex);
        gDrawables.erase(key);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
        return true;
    }
    // New storage is shown as the renderbuffer's own again until a window is attached anew.
    DrawableStorage(static_cast<EGLContext>(m_Context), static_cast<GLsizei>(layer->DrawableWidth()),
                    static_cast<GLsizei>(layer->DrawableHeight()));
    if (glGetError() != GL_NO_ERROR)
        return false;
    std::lock_guard<std::mutex> lock(gContextsMutex);
    gDrawables[key] = DrawableRecord{layer, false};
    return true;
}

bool GLContext::AttachDrawableWindow(uint32_t target, bool depthAndStencil)
{
    if (GLCurrentFromEGL() != this || target != GL_RENDERBUFFER)
        return false;
    const uint32_t renderbuffer = BoundRenderbuffer();
    GLLayer* layer = nullptr;
    {
        std::lock_guard<std::mutex> lock(gContextsMutex);
        auto it = gDrawables.find(std::make_pair(m_ShareGroup, renderbuffer));
        if (it == gDrawables.end())
            return false;
        layer = it->second.layer;
        // A window shows one context's framebuffer 0 at a time. The driver has one window and may
        // replace its surface to give the back buffer asked for, so it is not asked while another
        // context draws into the window.
        for (const auto& [handle, context] : GLContextsByHandle())
            if (context != this && context->m_WindowSurface != nullptr)
                return false;
    }
    void* surface = ActiveDriver().DrawableWindowSurface(*layer, depthAndStencil);
    if (surface == nullptr)
        return false;
    if (!GLBindWindowSurface(m_Context, surface))
        return false;
    std::lock_guard<std::mutex> lock(gContextsMutex);
    m_WindowSurface = surface;
    auto it = gDrawables.find(std::make_pair(m_ShareGroup, renderbuffer));
    if (it == gDrawables.end() || it->second.layer != layer)
        return false;
    it->second.window = true;
    return true;
}

void* GLContext::WindowSurface() const
{
    std::lock_guard<std::mutex> lock(gContextsMutex);
    return m_WindowSurface;
}

bool GLContext::DrawableIsWindow(uint32_t renderbuffer)
{
    GLContext* current = GLCurrentFromEGL();
    if (current == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(gContextsMutex);
    auto it = gDrawables.find(std::make_pair(current->ShareGroup(), renderbuffer));
    return it != gDrawables.end() && it->second.window && current->m_WindowSurface != nullptr;
}

void GLContext::DetachWindowSurface(void* surface)
{
    if (surface == nullptr)
        return;
    if (eglGetCurrentSurface(EGL_DRAW) == static_cast<EGLSurface>(surface) ||
        eglGetCurrentSurface(EGL_READ) == static_cast<EGLSurface>(surface))
        eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, eglGetCurrentContext());
    std::lock_guard<std::mutex> lock(gContextsMutex);
    for (const auto& [handle, context] : GLContextsByHandle())
        if (context->m_WindowSurface == surface)
        {
            context->m_WindowSurface = nullptr;
            for (auto& [key, drawable] : gDrawables)
                if (key.first == context->m_ShareGroup)
                    drawable.window = false;
        }
}

bool GLContext::PresentRenderbuffer(uint32_t target)
{
    if (GLCurrentFromEGL() != this || target != GL_RENDERBUFFER)
        return false;
    uint32_t renderbuffer = BoundRenderbuffer();
    GLLayer* layer = nullptr;
    void* window = nullptr;
    {
        std::lock_guard<std::mutex> lock(gContextsMutex);
        auto it = gDrawables.find(std::make_pair(m_ShareGroup, renderbuffer));
        if (it == gDrawables.end())
            return false;
        layer = it->second.layer;
        if (it->second.window)
            window = m_WindowSurface;
    }
    if (window != nullptr)
        ActiveDriver().PresentWindow(*this, *layer, window);
    else
        ActiveDriver().Present(*this, *layer, renderbuffer);
    return true;
}

GLLayer* GLDrawableOfRenderbuffer(uint32_t renderbuffer)
{
    GLContext* current = GLCurrentFromEGL();
    if (current == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(gContextsMutex);
    auto it = gDrawables.find(std::make_pair(current->ShareGroup(), renderbuffer));
    return it == gDrawables.end() ? nullptr : it->second.layer;
}

void* GLGetProcAddress(const char* name)
{
    if (void* symbol = dlsym(RTLD_DEFAULT, name))
        return symbol;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool GLHasExtension(const char* name)
{
    if (GLCurrentFromEGL() == nullptr || name == nullptr || *name == 0)
        return false;
    return HasWord(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}
}
