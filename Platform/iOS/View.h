#pragma once
// Windows, views and view controllers, with the interface orientations they may take.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/iOS/GLContext.h"
#include "Platform/iOS/Screen.h"

namespace ios
{
enum InterfaceOrientation
{
    kOrientationUnknown = 0,
    kOrientationPortrait = 1,
    kOrientationPortraitUpsideDown = 2,
    kOrientationLandscapeRight = 3,
    kOrientationLandscapeLeft = 4,
};
inline unsigned OrientationMaskOf(int orientation) { return 1u << orientation; }

struct Point
{
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static AffineTransform Rotation(double radians);
    // This transform followed by other.
    AffineTransform Concat(const AffineTransform& other) const;
    AffineTransform Invert() const;
};

class Touch;
struct TouchEvent;

class View
{
public:
    virtual ~View();
    Rect bounds;
    AffineTransform transform;
    bool autoresizesWithSuperview = false; // flexible width and height
    bool autoresizesSubviews = false;
    Point origin; // of the frame, in the superview's coordinates
    double contentScaleFactor = 1;
    bool hidden = false;
    bool multipleTouchEnabled = false;
    // Views that render with OpenGL ES have a GL layer; plain views have none.
    virtual GLLayer* Layer() { return nullptr; }
    View* superview = nullptr;
    std::vector<View*> subviews;
    bool userInteractionEnabled = true;
    void AddSubview(View* view);
    void RemoveFromSuperview();
    void BringSubviewToFront(View* view);

    // Touch callbacks: the touches of this view that changed, and the event with every live touch.
    virtual void TouchesBegan(const std::vector<Touch*>& touches, const TouchEvent& event) {}
    virtual void TouchesMoved(const std::vector<Touch*>& touches, const TouchEvent& event) {}
    virtual void TouchesEnded(const std::vector<Touch*>& touches, const TouchEvent& event) {}
    virtual void TouchesCancelled(const std::vector<Touch*>& touches, const TouchEvent& event) {}

    // Conversion between this view's points and its window's.
    Point ConvertToWindow(Point p) const;
    Point ConvertFromWindow(Point p) const;
    // The deepest visible, interactive view at the point (in this view's coordinates), or null.
    View* HitTest(Point p);
};

class GLView : public View
{
public:
    GLLayer* Layer() override { return &m_Layer; }
    // Keeps the layer's bounds and scale with the view's.
    void LayoutLayer();

private:
    GLLayer m_Layer;
};

enum TouchPhase
{
    kTouchPhaseBegan = 0,
    kTouchPhaseMoved = 1,
    kTouchPhaseStationary = 2,
    kTouchPhaseEnded = 3,
    kTouchPhaseCancelled = 4,
};

// What made a touch: a finger on the screen, an input away from it (a remote, or a pointer's gesture
// standing in for fingers), a stylus.
enum TouchType
{
    kTouchTypeDirect = 0,
    kTouchTypeIndirect = 1,
    kTouchTypeStylus = 2,
};

// One finger on the screen, alive from its began phase to its end.
class Touch
{
public:
    View* view = nullptr;
    TouchPhase phase = kTouchPhaseBegan;
    double timestamp = 0;
    Point windowLocation;
    Point previousWindowLocation;
    int tapCount = 1;
    int type = kTouchTypeDirect;
    double majorRadius = 20;
    double majorRadiusTolerance = 5;
    double force = 0;
    double maximumPossibleForce = 0;

    Point LocationInView(const View* v) const { return v ? v->ConvertFromWindow(windowLocation) : windowLocation; }
    Point PreviousLocationInView(const View* v) const
    {
        return v ? v->ConvertFromWindow(previousWindowLocation) : previousWindowLocation;
    }
};

struct TouchEvent
{
    std::vector<Touch*> allTouches;
    double timestamp = 0;
};

// Sends one touch event: the changed touches go to their views' callbacks by phase.
void DeliverTouches(const std::vector<Touch*>& changed, const TouchEvent& event);

// The count of frames in which the application has taken in the touches, when it keeps one (its
// shell registers it; null: none): a driver that moves fingers over several frames waits for it to
// move on before the next change.
void SetTouchFrameCounter(std::function<uint32_t()> counter);
bool HasTouchFrameCounter();
uint32_t TouchFramesTaken();

// Quarter turns clockwise from portrait, and back.
int QuarterTurnsOf(int orientation);
int OrientationAfterTurns(int orientation, int quarterTurns);

// What a size transition animates: the rotation (in quarter turns) and the blocks run when it ends.
class TransitionCoordinator
{
public:
    int targetQuarterTurns = 0;
    void AnimateAlongside(std::function<void()> completion) { m_Completions.push_back(std::move(completion)); }
    void Complete();

private:
    std::vector<std::function<void()>> m_Completions;
};

class ViewController
{
public:
    virtual ~ViewController() = default;
    View* view = nullptr;
    bool wantsFullScreenLayout = false;
    virtual unsigned SupportedInterfaceOrientations() { return 0x1E; }
    virtual bool ShouldAutorotate() { return true; }
    virtual bool PrefersStatusBarHidden() { return false; }
    virtual int PreferredStatusBarStyle() { return 0; }
    virtual void ViewWillAppear(bool animated) {}
    virtual void ViewDidAppear(bool animated) {}
    virtual void ViewWillDisappear(bool animated) {}
    virtual void ViewDidDisappear(bool animated) {}
    virtual void ViewWillTransitionToSize(Size size, TransitionCoordinator* coordinator) {}
    // The orientation the interface is shown in (the status bar's).
    int InterfaceOrientation() const;
};

class Window : public View
{
public:
    Screen* screen = nullptr;
    ViewController* RootViewController() const { return m_Root; }
    // Swaps the root controller: its view becomes the window's content; appearance calls follow.
    void SetRootViewController(ViewController* controller);
    void MakeKeyAndVisible();
    bool IsKey() const;
    static Window* KeyWindow();
    ~Window() override;

private:
    ViewController* m_Root = nullptr;
};

// The interface orientation of the status bar, and the device's physical orientation.
int StatusBarOrientation();
void SetStatusBarOrientation(int orientation);
int DeviceOrientation();
// Rotates the key window's root controller to the device orientation when it may.
void AttemptRotationToDeviceOrientation();
// Driver side: the device turns; the notification is posted and the interface follows when it may.
void RotateDevice(int orientation);
void ResetOrientation();
}
