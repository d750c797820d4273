#pragma once
// The windowed driver: an SDL2 window on X11 whose EGL window surface shows every presented
// drawable, scaled to the window. A drawable of the window's size can instead be drawn straight
// into the window's back buffer (GLContext::AttachDrawableWindow) and shown by a swap. The mouse acts as one finger on the key window's views;
// its wheel, and a vertical drag with Ctrl held (a trackpad's way), act as two fingers pinching; text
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
    // server (destroyed by another client: it ends as a close), or once the window's connection to
    // the X server broke (the server gone, or the connection killed): that is logged in one line
    // ("WindowedDriver: the display ... went"), and DisplayLost() tells it.
    bool PumpEvents();
    // The window's connection to its X server went (the display went, or its connection was
    // killed): the run that ends on it is no close, and the player ends with a failure.
    bool DisplayLost() const { return m_DisplayLost; }
    // One refresh: events, display links, run-loop sources, the main queue; then waits for the
    // next refresh time.
    bool RunOnce();
    int PresentCount() const { return m_PresentCount; }
    // Presents that copied a drawable into the window (the others were swaps of a drawable drawn
    // into the window's back buffer).
    int CopiedPresentCount() const { return m_CopiedPresentCount; }
    // The X11 window (an X Window id), 0 while closed.
    unsigned long NativeWindow() const { return m_NativeWindow; }

    // The mouse's pinch: two fingers land either side of the pointer, level with it, and move
    // apart (the wheel turned away from the user, or the Ctrl drag going up) or together. Each
    // change waits until a frame has taken in the one before (TouchFramesTaken), so that the
    // landing, every move and the lift are frames of their own however long a frame takes; the
    // wheel's fingers lift once it has been still for some frames, the drag's with the button. The
    // fingers' spread in window pixels:
    static constexpr double kPinchStartSpread = 60;
    static constexpr double kPinchWheelPixels = 15; // a notch of the wheel
    static constexpr double kPinchMinSpread = 10;
    static constexpr uint32_t kPinchStillFrames = 3;
    bool IsPinching() const { return m_Pinch.fingers[0] != nullptr; }

private:
    // time: the event's own time on this driver's clock.
    void SendMouseTouch(int phase, double x, double y, double time);
    // The time of a mouse event SDL queued at sdlTicks (its milliseconds), on this driver's clock.
    double EventTime(uint32_t sdlTicks);
    // A pinch asked for at the window pixel (by the wheel or by a Ctrl press); it lands at the next
    // step, once the frames have taken in the last pinch's lift.
    void AskPinch(double x, double y, bool byDrag);
    // After the refresh's frame, if any: the next change of the pinch, when the frames have taken
    // the last one in.
    void StepPinch();
    void SendPinch(int phase);
    void EndPinch();
    // The frames that have taken in touches: the application's count (SetTouchFrameCounter), else
    // the display link's callbacks, else the refreshes.
    uint32_t FramesTaken() const;
    struct Pinch
    {
        std::unique_ptr<Touch> fingers[2];
        std::unique_ptr<Touch> lifted[2]; // alive until the next pinch ends
        double x = 0, y = 0;              // the centre, window pixels
        double spread = 0, wanted = 0;
        double dragStartY = 0;
        bool byDrag = false;
        bool asked = false;   // to land at the next step
        bool release = false; // the drag's button went up: to lift at the next step
        uint32_t changedAt = 0; // FramesTaken when the fingers last changed
        bool untaken = false;   // no frame has taken that change in yet
    };
    uint32_t m_LinkFrames = 0;
    uint32_t m_Refreshes = 0;
    Pinch m_Pinch;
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
    bool m_DisplayLost = false;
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
