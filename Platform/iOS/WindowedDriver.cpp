#include "Platform/iOS/WindowedDriver.h"

#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "Platform/iOS/Application.h"
#include "Platform/iOS/Assert.h"
#include "Platform/iOS/GLContext.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/TextInput.h"
#include "Platform/iOS/View.h"
#include "Runtime/Utilities/Log.h"

namespace ios
{
namespace
{
double MonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The EGL display's own connection to the X server (the one SDL's connection names), opened for
// the first window and kept for the life of the process, as the EGL display made on it is. SDL's
// connection closes with the window: an EGL display made on that one went on using it closed, and
// the next window's surface was made through freed memory. Only the EGL library speaks on this
// connection; SDL's carries the window and its events.
struct EGLConnection
{
    xcb_connection_t* connection = nullptr;
    int32_t attributes[3] = {EGL_PLATFORM_XCB_SCREEN_EXT, 0, EGL_NONE};
};

EGLConnection& TheEGLConnection()
{
    static EGLConnection connection;
    return connection;
}

// The X server can take the window away under the player (another client destroying it, or
// killing the window's connection). Xlib's handlers, which are the process's, would print the
// error and end the process; these note that the window is gone instead, so that the driver ends
// it as a close, and leave every other error to the handler before them.
struct WindowWatch
{
    unsigned long window = 0;
    Display* display = nullptr;
    bool gone = false;
    // The window's connection itself broke (its client killed, or the X server gone): nothing may
    // be asked of that display any more, not even to take the window down.
    bool connectionLost = false;
    XErrorHandler previous = nullptr;
    XIOErrorHandler previousIO = nullptr;
};

WindowWatch& TheWindowWatch()
{
    static WindowWatch watch;
    return watch;
}

int OnXError(Display* display, XErrorEvent* error)
{
    WindowWatch& watch = TheWindowWatch();
    if (watch.window != 0 && error->resourceid == watch.window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
    {
        watch.gone = true;
        return 0;
    }
    return watch.previous != nullptr ? watch.previous(display, error) : 0;
}

// The window's connection broke (a client killed it, or the X server went away): the window went
// with it. Xlib then stops using the connection; other connections end the process as before.
int OnXConnectionError(Display* display)
{
    WindowWatch& watch = TheWindowWatch();
    if (watch.display != nullptr && display == watch.display)
    {
        watch.gone = true;
        watch.connectionLost = true;
        return 0;
    }
    return watch.previousIO != nullptr ? watch.previousIO(display) : 0;
}

void OnXConnectionLost(Display*, void*)
{
    TheWindowWatch().gone = true;
    TheWindowWatch().connectionLost = true;
}

bool OpenEGLConnection()
{
    EGLConnection& egl = TheEGLConnection();
    if (egl.connection != nullptr)
        return true;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection) != 0)
    {
        xcb_disconnect(connection);
        return false;
    }
    egl.connection = connection;
    egl.attributes[1] = screen;
    return true;
}
}

WindowedDriver::WindowedDriver() : m_Start(MonotonicSeconds()) {}

WindowedDriver::~WindowedDriver()
{
    Close();
}

bool WindowedDriver::Open(int width, int height, const std::string& title)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, SDL_WINDOW_SHOWN);
    if (window == nullptr)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (!OpenEGLConnection())
    {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_Window = window;
    m_NativeWindow = info.info.x11.window;
    m_XDisplay = info.info.x11.display;
    WindowWatch& watch = TheWindowWatch();
    watch.window = m_NativeWindow;
    watch.display = info.info.x11.display;
    watch.gone = false;
    watch.connectionLost = false;
    watch.previous = XSetErrorHandler(&OnXError);
    watch.previousIO = XSetIOErrorHandler(&OnXConnectionError);
    XSetIOErrorExitHandler(info.info.x11.display, &OnXConnectionLost, nullptr);
    // The X server's notice that the window was destroyed comes through SDL's window-manager events.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SetActiveDriver(this);

    EGLDisplay display = static_cast<EGLDisplay>(GLDisplay());
    // With depth and stencil the window's back buffer can be a renderer's whole target; without them
    // it only shows copies of drawables.
    const EGLint withDepth[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    const EGLint colourOnly[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    m_SurfaceHasDepth = display != EGL_NO_DISPLAY && eglChooseConfig(display, withDepth, &config, 1, &count) &&
                        count >= 1;
    m_DepthConfig = m_SurfaceHasDepth ? config : nullptr;
    EGLConfig colour = nullptr;
    if (display != EGL_NO_DISPLAY && eglChooseConfig(display, colourOnly, &colour, 1, &count) && count >= 1)
        m_ColourConfig = colour;
    if (!m_SurfaceHasDepth && m_ColourConfig == nullptr)
    {
        Close();
        return false;
    }
    if (!m_SurfaceHasDepth)
        config = static_cast<EGLConfig>(m_ColourConfig);
    EGLSurface surface =
        eglCreateWindowSurface(display, config, static_cast<EGLNativeWindowType>(m_NativeWindow), nullptr);
    if (surface == EGL_NO_SURFACE)
    {
        Close();
        return false;
    }
    m_Surface = surface;
    SDL_StartTextInput();
    return true;
}

void WindowedDriver::Close()
{
    if (m_Surface != nullptr)
    {
        EGLDisplay display = static_cast<EGLDisplay>(GLDisplay());
        // Contexts that draw into the window, or that the last present left on it, let go of it first.
        GLContext::DetachWindowSurface(m_Surface);
        eglDestroySurface(display, static_cast<EGLSurface>(m_Surface));
        m_Surface = nullptr;
    }
    m_DepthConfig = m_ColourConfig = nullptr;
    if (m_Window != nullptr && TheWindowWatch().connectionLost)
    {
        // The window's connection is gone: taking the window and the video system down would ask
        // it (Xlib then either ends the process from inside the call, or waits for it for good).
        // The driver lets go of them as they are, and the watch's handlers stay, so that nothing
        // that still touches the connection ends the process past its shutdown.
        m_Window = nullptr;
        m_NativeWindow = 0;
        m_XDisplay = nullptr;
        return;
    }
    if (m_Window != nullptr)
    {
        WindowWatch& watch = TheWindowWatch();
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_Window));
        // Errors about a window already gone (its destruction here among them) arrive by now, to
        // the watch's handler.
        XSync(static_cast<Display*>(m_XDisplay), False);
        SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
        XSetErrorHandler(watch.previous);
        XSetIOErrorHandler(watch.previousIO);
        watch = WindowWatch{};
        m_Window = nullptr;
        m_NativeWindow = 0;
        m_XDisplay = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool WindowedDriver::WindowGone() const
{
    return m_Window != nullptr && TheWindowWatch().gone;
}

double WindowedDriver::Now()
{
    return MonotonicSeconds() - m_Start;
}

int WindowedDriver::EGLPlatform()
{
    return EGL_PLATFORM_XCB_EXT;
}

void* WindowedDriver::EGLNativeDisplay()
{
    return TheEGLConnection().connection;
}

const int32_t* WindowedDriver::EGLDisplayAttributes()
{
    return TheEGLConnection().attributes;
}

void WindowedDriver::Present(GLContext& context, GLLayer& layer, uint32_t renderbuffer)
{
    if (m_Surface == nullptr)
        return;
    // Scaling the drawable into the window uses the framebuffer blit of OpenGL ES 3; an OpenGL ES 2
    // context has it when the implementation gave it a version-3 context (Mesa does).
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool blit = context.API() >= kGLESAPI3 ||
                      (version != nullptr && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3');
    if (!blit)
    {
        static bool reported = false;
        if (!reported)
            LogMessage("The window shows only OpenGL ES 3 drawables", 0, __FILE__, __LINE__, kError, 0);
        reported = true;
        return;
    }
    EGLDisplay display = static_cast<EGLDisplay>(GLDisplay());
    EGLSurface surface = static_cast<EGLSurface>(m_Surface);
    GLint readFramebuffer = 0, drawFramebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    // The window surface stays bound to the context from one present to the next: binding and
    // unbinding it around every copy made Mesa flush and revalidate the context twice per frame.
    // A context without the window attached binds no surface in its own SetCurrent, so elsewhere
    // there is still no default framebuffer once it has been made current again. The renderer's
    // viewport and scissor box survive the first binding (a camera clearing its part of the screen
    // through the scissor would otherwise clear all of it).
    if (!GLBindWindowSurface(context.NativeHandle(), surface))
        return;
    // The copy covers the whole drawable whatever the renderer left scissored.
    const GLboolean scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    if (scissorTest)
        glDisable(GL_SCISSOR_TEST);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_Window), &width, &height);
    if (width <= 0 || height <= 0)
        SDL_GetWindowSize(static_cast<SDL_Window*>(m_Window), &width, &height);
    const GLint drawableWidth = static_cast<GLint>(layer.DrawableWidth());
    const GLint drawableHeight = static_cast<GLint>(layer.DrawableHeight());
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A drawable of the window's size is copied pixel for pixel; only a scaled one is filtered.
    const GLenum filter = drawableWidth == width && drawableHeight == height ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, drawableWidth, drawableHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    eglSwapBuffers(display, surface);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    if (scissorTest)
        glEnable(GL_SCISSOR_TEST);
    ++m_PresentCount;
    ++m_CopiedPresentCount;
}

bool WindowedDriver::RecreateSurface(bool withDepth)
{
    EGLConfig config = static_cast<EGLConfig>(withDepth ? m_DepthConfig : m_ColourConfig);
    if (m_Surface == nullptr || config == nullptr)
        return false;
    EGLDisplay display = static_cast<EGLDisplay>(GLDisplay());
    // An X window has one EGL surface at a time: the old one goes first, and comes back if the new
    // one cannot be made.
    GLContext::DetachWindowSurface(m_Surface);
    eglDestroySurface(display, static_cast<EGLSurface>(m_Surface));
    const EGLNativeWindowType window = static_cast<EGLNativeWindowType>(m_NativeWindow);
    EGLSurface surface = eglCreateWindowSurface(display, config, window, nullptr);
    if (surface == EGL_NO_SURFACE)
    {
        config = static_cast<EGLConfig>(withDepth ? m_ColourConfig : m_DepthConfig);
        m_Surface = config != nullptr ? eglCreateWindowSurface(display, config, window, nullptr) : EGL_NO_SURFACE;
        if (m_Surface == EGL_NO_SURFACE)
            m_Surface = nullptr;
        return false;
    }
    m_Surface = surface;
    m_SurfaceHasDepth = withDepth;
    return true;
}

void* WindowedDriver::DrawableWindowSurface(const GLLayer& layer, bool depthAndStencil)
{
    // Without depth and stencil the window's back buffer can be a renderer's whole target only
    // when it asks for colour alone.
    if (m_Surface == nullptr || (depthAndStencil && m_DepthConfig == nullptr))
        return nullptr;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_Window), &width, &height);
    if (width <= 0 || height <= 0)
        SDL_GetWindowSize(static_cast<SDL_Window*>(m_Window), &width, &height);
    if (layer.DrawableWidth() != static_cast<uint32_t>(width) || layer.DrawableHeight() != static_cast<uint32_t>(height))
        return nullptr;
    if (m_SurfaceHasDepth != depthAndStencil && !RecreateSurface(depthAndStencil))
        return nullptr;
    return m_Surface;
}

void WindowedDriver::PresentWindow(GLContext& context, GLLayer&, void* surface)
{
    if (surface == nullptr || surface != m_Surface)
        return;
    // The drawable was drawn into the window's back buffer: showing it is the swap alone.
    if (!GLBindWindowSurface(context.NativeHandle(), surface))
        return;
    eglSwapBuffers(static_cast<EGLDisplay>(GLDisplay()), static_cast<EGLSurface>(surface));
    ++m_PresentCount;
}

double WindowedDriver::EventTime(uint32_t sdlTicks)
{
    // The X server's own time of a button event, when its notice came just before: it does not
    // depend on when the frame read the queue. The server's clock has another origin; the least
    // delay seen from the server to this clock ties the two (a later event never lies ahead).
    const double now = Now();
    if (m_HasButtonServerTime)
    {
        m_HasButtonServerTime = false;
        const double server = m_ButtonServerTime / 1000.0;
        // A server time behind the last one by far is the server's 32-bit clock come round.
        if (!m_HasServerOffset || server + 60.0 < m_LastServerTime || now - server < m_ServerOffset)
            m_ServerOffset = now - server;
        m_HasServerOffset = true;
        m_LastServerTime = server;
        return server + m_ServerOffset;
    }
    // Otherwise SDL's time of queueing the event (an event pushed by a program, or a server without
    // the notices).
    const uint32_t ticks = SDL_GetTicks();
    const double behind = ticks >= sdlTicks ? (ticks - sdlTicks) / 1000.0 : 0.0;
    return now - behind;
}

void WindowedDriver::SendMouseTouch(int phase, double x, double y, double time)
{
    Window* key = Window::KeyWindow();
    if (phase == kTouchPhaseBegan)
    {
        if (key == nullptr)
            return;
        // Window pixels to the key window's points.
        int width = 1, height = 1;
        SDL_GetWindowSize(static_cast<SDL_Window*>(m_Window), &width, &height);
        Point p{x * key->bounds.width / width, y * key->bounds.height / height};
        View* view = key->HitTest(p);
        if (view == nullptr)
            return;
        m_MouseTouch = std::make_unique<Touch>();
        m_MouseTouch->view = view;
        m_MouseTouch->windowLocation = m_MouseTouch->previousWindowLocation = p;
    }
    if (!m_MouseTouch)
        return;
    Touch* touch = m_MouseTouch.get();
    if (phase != kTouchPhaseBegan && key != nullptr)
    {
        int width = 1, height = 1;
        SDL_GetWindowSize(static_cast<SDL_Window*>(m_Window), &width, &height);
        touch->previousWindowLocation = touch->windowLocation;
        touch->windowLocation = {x * key->bounds.width / width, y * key->bounds.height / height};
    }
    touch->phase = static_cast<TouchPhase>(phase);
    touch->timestamp = time;
    TouchEvent event;
    event.timestamp = touch->timestamp;
    event.allTouches = {touch};
    DeliverTouches({touch}, event);
    if (phase == kTouchPhaseEnded || phase == kTouchPhaseCancelled)
        m_EndedTouch = std::move(m_MouseTouch); // alive until the next touch ends
}

uint32_t WindowedDriver::FramesTaken() const
{
    if (HasTouchFrameCounter())
        return TouchFramesTaken();
    return ScheduledDisplayLinks().empty() ? m_Refreshes : m_LinkFrames;
}

void WindowedDriver::AskPinch(double x, double y, bool byDrag)
{
    if (IsPinching() || m_Pinch.asked)
        return;
    m_Pinch.x = x;
    m_Pinch.y = y;
    m_Pinch.spread = m_Pinch.wanted = kPinchStartSpread;
    m_Pinch.dragStartY = y;
    m_Pinch.byDrag = byDrag;
    m_Pinch.release = false;
    m_Pinch.asked = true;
}

void WindowedDriver::SendPinch(int phase)
{
    Window* key = Window::KeyWindow();
    int width = 1, height = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(m_Window), &width, &height);
    TouchEvent event;
    event.timestamp = Now();
    std::vector<Touch*> changed;
    for (int i = 0; i < 2; ++i)
    {
        Touch* finger = m_Pinch.fingers[i].get();
        const double x = std::clamp(m_Pinch.x + (i == 0 ? -0.5 : 0.5) * m_Pinch.spread, 0.0, double(width - 1));
        const double y = std::clamp(m_Pinch.y, 0.0, double(height - 1));
        const Point p = key != nullptr ? Point{x * key->bounds.width / width, y * key->bounds.height / height} : Point{x, y};
        if (phase == kTouchPhaseBegan)
        {
            finger->view = key != nullptr ? key->HitTest(p) : nullptr;
            finger->previousWindowLocation = p;
        }
        else
            finger->previousWindowLocation = finger->windowLocation;
        finger->windowLocation = p;
        finger->phase = static_cast<TouchPhase>(phase);
        finger->timestamp = event.timestamp;
        changed.push_back(finger);
    }
    if (changed[0]->view == nullptr || changed[1]->view == nullptr)
    {
        // Nothing to pinch on: the fingers never landed.
        m_Pinch.fingers[0].reset();
        m_Pinch.fingers[1].reset();
        return;
    }
    event.allTouches = changed;
    if (m_MouseTouch)
        event.allTouches.push_back(m_MouseTouch.get());
    DeliverTouches(changed, event);
    m_Pinch.changedAt = FramesTaken();
    m_Pinch.untaken = true;
}

void WindowedDriver::StepPinch()
{
    const uint32_t frames = FramesTaken();
    // The last change waits for a frame to take it in.
    if (m_Pinch.untaken && frames == m_Pinch.changedAt)
        return;
    m_Pinch.untaken = false;
    if (!IsPinching())
    {
        // A frame without the fingers comes between two pinches, so that the second is not taken
        // for the first going on.
        if (!m_Pinch.asked || (m_Pinch.lifted[0] != nullptr && frames - m_Pinch.changedAt < 2))
            return;
        m_Pinch.asked = false;
        // Not fingers on the screen where they land: a gesture of the mouse (nothing there is pressed).
        for (std::unique_ptr<Touch>& finger : m_Pinch.fingers)
        {
            finger = std::make_unique<Touch>();
            finger->type = kTouchTypeIndirect;
        }
        SendPinch(kTouchPhaseBegan);
        return;
    }
    const double wanted = std::max(kPinchMinSpread, m_Pinch.wanted);
    if (wanted != m_Pinch.spread)
    {
        m_Pinch.spread = m_Pinch.wanted = wanted;
        SendPinch(kTouchPhaseMoved);
        return;
    }
    if (m_Pinch.byDrag ? m_Pinch.release : frames - m_Pinch.changedAt >= kPinchStillFrames)
        EndPinch();
}

void WindowedDriver::EndPinch()
{
    m_Pinch.asked = false;
    if (!IsPinching())
        return;
    SendPinch(kTouchPhaseEnded);
    for (int i = 0; i < 2; ++i)
        m_Pinch.lifted[i] = std::move(m_Pinch.fingers[i]);
}

void WindowedDriver::PressWindowKey(int32_t key, uint16_t modifiers)
{
    // The keys that edit; typed characters come as text events.
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    switch (key)
    {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: PressKey(EditKey::Return); break;
    case SDLK_BACKSPACE: PressKey(EditKey::Backspace); break;
    case SDLK_DELETE: PressKey(EditKey::Delete); break;
    case SDLK_LEFT: PressKey(EditKey::Left, shift); break;
    case SDLK_RIGHT: PressKey(EditKey::Right, shift); break;
    case SDLK_UP: PressKey(EditKey::Up, shift); break;
    case SDLK_DOWN: PressKey(EditKey::Down, shift); break;
    case SDLK_HOME: PressKey(EditKey::Home, shift); break;
    case SDLK_END: PressKey(EditKey::End, shift); break;
    // Shift+Tab moves back to the form's previous field.
    case SDLK_TAB: PressKey(EditKey::Tab, shift); break;
    default: break;
    }
}

bool WindowedDriver::PumpEvents()
{
    SDL_Event e;
    bool open = m_Window != nullptr && !WindowGone();
    while (open && SDL_PollEvent(&e))
    {
        switch (e.type)
        {
        case SDL_QUIT:
            Application::Terminate();
            open = false;
            break;
        case SDL_SYSWMEVENT:
            if (e.syswm.msg != nullptr && e.syswm.msg->subsystem == SDL_SYSWM_X11)
            {
                const XEvent& x = e.syswm.msg->msg.x11.event;
                if (x.type == DestroyNotify && x.xdestroywindow.window == m_NativeWindow)
                    TheWindowWatch().gone = true;
                // SDL sends the server's event before the mouse event it makes of it.
                if ((x.type == ButtonPress || x.type == ButtonRelease) && x.xbutton.button == Button1)
                {
                    m_ButtonServerTime = x.xbutton.time;
                    m_HasButtonServerTime = true;
                }
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        {
            if (e.button.button != SDL_BUTTON_LEFT)
                break;
            // Taken whether or not the press is a finger, so that no later event takes its time.
            const double time = EventTime(e.button.timestamp);
            // The wheel's pinch ends before the mouse is a finger again.
            EndPinch();
            if ((SDL_GetModState() & KMOD_CTRL) != 0)
                AskPinch(e.button.x, e.button.y, true);
            else
                SendMouseTouch(kTouchPhaseBegan, e.button.x, e.button.y, time);
            break;
        }
        case SDL_MOUSEMOTION:
            if ((IsPinching() || m_Pinch.asked) && m_Pinch.byDrag)
            {
                if (e.motion.state & SDL_BUTTON_LMASK)
                    m_Pinch.wanted = kPinchStartSpread + (m_Pinch.dragStartY - e.motion.y);
            }
            else if (m_MouseTouch && (e.motion.state & SDL_BUTTON_LMASK))
                SendMouseTouch(kTouchPhaseMoved, e.motion.x, e.motion.y, EventTime(e.motion.timestamp));
            break;
        case SDL_MOUSEBUTTONUP:
        {
            if (e.button.button != SDL_BUTTON_LEFT)
                break;
            const double time = EventTime(e.button.timestamp);
            if ((IsPinching() || m_Pinch.asked) && m_Pinch.byDrag)
            {
                // A drag that never landed ends with nothing; one that did lifts at the next step.
                if (IsPinching())
                    m_Pinch.release = true;
                m_Pinch.asked = false;
            }
            else
                SendMouseTouch(kTouchPhaseEnded, e.button.x, e.button.y, time);
            break;
        }
        case SDL_MOUSEWHEEL:
        {
            // Not while the mouse is a finger on the screen (a drag goes on) or drags a pinch.
            if (m_MouseTouch || ((IsPinching() || m_Pinch.asked) && m_Pinch.byDrag))
                break;
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (notches == 0)
                break;
            if (!IsPinching())
                AskPinch(e.wheel.mouseX, e.wheel.mouseY, false);
            m_Pinch.wanted += notches * kPinchWheelPixels;
            break;
        }
        case SDL_TEXTINPUT:
            TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
            PressWindowKey(e.key.keysym.sym, e.key.keysym.mod);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                Application::ResignActive();
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                Application::BecomeActive();
            break;
        default:
            break;
        }
        // A server time is the next mouse button event's alone.
        if (e.type != SDL_SYSWMEVENT)
            m_HasButtonServerTime = false;
        open = open && !WindowGone();
    }
    if (m_Window != nullptr && WindowGone())
    {
        // The window was taken away: the application ends as on a close, and the driver lets go of
        // the window. A connection that broke is no close: the display (or the connection to it)
        // went under the player, which says so.
        if (TheWindowWatch().connectionLost && !m_DisplayLost)
        {
            m_DisplayLost = true;
            // The name is the connection's own field: nothing is asked of the broken connection.
            const char* name = m_XDisplay != nullptr ? XDisplayString(static_cast<Display*>(m_XDisplay)) : nullptr;
            const std::string line = std::string("WindowedDriver: the display ") + (name != nullptr ? name : "") +
                                     " went: the connection to its X server was lost, and the player ends";
            SystemLog(line.c_str());
        }
        Application::Terminate();
        Close();
        open = false;
    }
    return open;
}

bool WindowedDriver::RunOnce()
{
    if (!PumpEvents())
        return false;
    double now = Now();
    if (m_NextRefresh == 0)
        m_NextRefresh = now;
    for (auto& link : ScheduledDisplayLinks())
    {
        const double before = link->Timestamp();
        link->OnRefresh(now);
        if (link->Timestamp() != before)
            ++m_LinkFrames;
    }
    PollRunLoopSources(0);
    MainQueue::Drain();
    ++m_Refreshes;
    // After the frame a link's callback may have queued (the drain runs it).
    StepPinch();
    m_NextRefresh += 1.0 / 60.0;
    double wait = m_NextRefresh - Now();
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    else
        m_NextRefresh = Now();
    return true;
}
}
