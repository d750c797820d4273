#pragma once
// The windowed driver: an SDL2 window on X11 whose EGL window surface shows every presented
// drawable, scaled to the window. A drawable of the window's size can instead be drawn straight
// into the window's back buffer (GLContext::AttachDrawableWindow) and shown by a swap. The mouse acts as one finger on the key window's views; text
// typed on the keyboard goes to the text input that is first responder, at its caret, and the
// editing keys (arrows, Home, End, with Shift, Backspace, Delete, Return, Tab) act on it. Time is the monotonic
// clock; display refreshes are paced at 60 per second.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/iOS/Driver.h"

namespace ios
{
class Touch;

class WindowedDriver : public Driver
{
public:
    WindowedDriver();
    ~WindowedDriver() override;

    // Opens the window (pixels) and makes this the active driver. False when no display can be had.
    bool Open(int width, int height, const std::string& title);
    void Close();
    bool IsOpen() const { return m_Window != nullptr; }

    double Now() override;
    int EGLPlatform() override;
    void* EGLNativeDisplay() override;
    const int32_t* EGLDisplayAttributes() override;
    void Present(GLContext& context, GLLayer& layer, uint32_t renderbuffer) override;
    void* DrawableWindowSurface(const GLLayer& layer, bool depthAndStencil) override;
    void PresentWindow(GLContext& context, GLLayer& layer, void* surface) override;

    // Handles pending window events; false once the window was closed, or taken away by the X
    // server (destroyed by another client, or its connection killed), which ends as a close.
    bool PumpEvents();
    // One refresh: events, display links, run-loop sources, the main queue; then waits for the
    // next refresh time.
    bool RunOnce();
    int PresentCount() const { return m_PresentCount; }
    // Presents that copied a drawable into the window (the others were swaps of a drawable drawn
    // into the window's back buffer).
    int CopiedPresentCount() const { return m_CopiedPresentCount; }
    // The X11 window (an X Window id), 0 while closed.
    unsigned long NativeWindow() const { return m_NativeWindow; }

private:
    // time: the event's own time on this driver's clock.
    void SendMouseTouch(int phase, double x, double y, double time);
    // The time of a mouse event SDL queued at sdlTicks (its milliseconds), on this driver's clock.
    double EventTime(uint32_t sdlTicks);
    static void PressWindowKey(int32_t key, uint16_t modifiers);
    // Replaces the window surface by one of the other config; false when that fails, the window then
    // holding a new surface of the old config (or none), bound to no context.
    bool RecreateSurface(bool withDepth);
    // The X server has taken the window away.
    bool WindowGone() const;
    void* m_Window = nullptr;      // SDL_Window
    void* m_XDisplay = nullptr;    // SDL's X connection (Display)
    unsigned long m_NativeWindow = 0;
    void* m_Surface = nullptr;     // EGLSurface
    bool m_SurfaceHasDepth = false; // the surface's config has depth and stencil
    void* m_DepthConfig = nullptr;  // EGLConfig with depth and stencil, null when the display has none
    void* m_ColourConfig = nullptr; // EGLConfig of colour alone
    double m_Start = 0;
    double m_NextRefresh = 0;
    int m_PresentCount = 0;
    int m_CopiedPresentCount = 0;
    // The X server's time (milliseconds) of the left button's last event, until its mouse event
    // takes it; the server's clock against this one.
    unsigned long m_ButtonServerTime = 0;
    bool m_HasButtonServerTime = false;
    double m_ServerOffset = 0;
    double m_LastServerTime = 0;
    bool m_HasServerOffset = false;
    std::unique_ptr<Touch> m_MouseTouch;
    std::unique_ptr<Touch> m_EndedTouch;
};
}
