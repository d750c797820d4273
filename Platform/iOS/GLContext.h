#pragma once
// OpenGL ES contexts and drawables over EGL.
//
// Contexts have no window surface of their own: a drawable layer's colour storage is an ordinary
// renderbuffer whose storage the context allocates from the layer's size, and presenting hands that
// renderbuffer to the driver (the headless driver records it; the windowed driver blits it into
// its window). A client that can draw into the default framebuffer may instead ask for the window
// that shows a drawable as the context's own: framebuffer 0 is then the window's back buffer, and
// presenting the drawable swaps it without a copy. GL entry points are looked up in the process's own symbols first, then through EGL;
// extension features are decided from the extension string only.

#include <cstdint>
#include <memory>

#include "Platform/iOS/Screen.h"

namespace ios
{
enum GLESAPI
{
    kGLESAPI2 = 2,
    kGLESAPI3 = 3,
};

// The layer of a view that OpenGL ES renders into.
class GLLayer
{
public:
    Rect bounds;               // points
    double contentsScale = 1;  // pixels per point
    bool opaque = false;
    bool retainedBacking = true;
    uint32_t colorFormat = 0;  // GL_RGBA8 once configured

    // The drawable's size in pixels (bounds × scale, rounded).
    uint32_t DrawableWidth() const;
    uint32_t DrawableHeight() const;
};

class GLContext
{
public:
    // Null when the API cannot be had. With a share context, the new context joins its share group
    // (and must use the same API).
    static std::shared_ptr<GLContext> Create(int api, const GLContext* shareWith = nullptr);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    int API() const { return m_API; }
    int ShareGroup() const { return m_ShareGroup; }
    void* NativeHandle() const { return m_Context; }

    // Makes the context current on this thread (null: none). False when EGL refuses.
    static bool SetCurrent(GLContext* context);
    static GLContext* Current();

    // Allocates the storage of the renderbuffer bound to target from the layer's drawable size; a
    // null layer detaches the storage (the renderbuffer gets an empty one).
    bool RenderbufferStorageFromDrawable(uint32_t target, GLLayer* layer);
    // Presents the renderbuffer bound to target: it must have drawable storage from this context.
    bool PresentRenderbuffer(uint32_t target);
    // Where the driver shows the drawable of the renderbuffer bound to target in a window of the
    // drawable's size: binds that window to this context (now, and whenever it is made current
    // again), so framebuffer 0 is the window's back buffer, and PresentRenderbuffer of the drawable
    // from then on shows framebuffer 0 by a swap; the renderbuffer's own pixels are no longer shown.
    // False, with nothing changed, when there is no such window (headless, a scaled drawable, a
    // window already another context's). New storage for the renderbuffer ends the arrangement.
    // The window's back buffer has a depth and stencil buffer unless depthAndStencil is false (the
    // player setting disableDepthAndStencilBuffers): then colour alone.
    bool AttachDrawableWindow(uint32_t target, bool depthAndStencil = true);
    // The window surface (an EGLSurface) bound with this context, null for none.
    void* WindowSurface() const;
    // Whether the renderbuffer's drawable is shown from the current context's framebuffer 0.
    static bool DrawableIsWindow(uint32_t renderbuffer);
    // Unbinds a window surface that is about to be destroyed from every context holding it.
    static void DetachWindowSurface(void* surface);

private:
    GLContext() = default;
    void* m_Context = nullptr;
    void* m_WindowSurface = nullptr; // guarded by the contexts' lock
    int m_API = 0;
    int m_ShareGroup = 0;
};

// The EGL display every context lives on (initialised on first use by the active driver's platform).
void* GLDisplay();
// The entry point of a GL or EGL function: process symbols first, then eglGetProcAddress.
void* GLGetProcAddress(const char* name);
// Whether the current context's extension string lists the extension (exact word match).
bool GLHasExtension(const char* name);
// Whether a renderbuffer has drawable storage, and from which layer.
GLLayer* GLDrawableOfRenderbuffer(uint32_t renderbuffer);
// Makes the context (an EGLContext) current with a window surface (an EGLSurface) on both sides.
// The first surface a context is bound to sets its viewport and scissor box to the surface's size;
// when the context was current already, its own boxes are put back, so what a renderer keeps of
// them stays true. False when EGL refuses.
bool GLBindWindowSurface(void* context, void* surface);
}
