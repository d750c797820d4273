#pragma once
// Windows, views and view controllers, with the interface orientations they may take.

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

class Touch;
struct TouchEvent;

class View
{
public:
    virtual ~View();
    Rect bounds;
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
    int type = 0; // 0 direct, 1 indirect, 2 stylus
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

class Window : public View
{
public:
    Screen* screen = nullptr;
    void MakeKeyAndVisible();
    bool IsKey() const;
    static Window* KeyWindow();
    ~Window() override;
};
}
