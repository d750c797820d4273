#pragma once
// OpenGL ES contexts and drawables over EGL.
//
// Contexts have no window surface of their own: a drawable layer's colour storage is an ordinary
// renderbuffer whose storage the context allocates from the layer's size, and presenting hands that
// renderbuffer to the driver (the headless driver records it; the windowed driver blits it into
// its window). GL entry points are looked up in the process's own symbols first, then through EGL;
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

private:
    GLContext() = default;
    void* m_Context = nullptr;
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
}
