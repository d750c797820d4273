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

class View
{
public:
    virtual ~View() = default;
    Rect bounds;
    double contentScaleFactor = 1;
    bool hidden = false;
    bool multipleTouchEnabled = false;
    // Views that render with OpenGL ES have a GL layer; plain views have none.
    virtual GLLayer* Layer() { return nullptr; }
    View* superview = nullptr;
    std::vector<View*> subviews;
    void AddSubview(View* view);
    void RemoveFromSuperview();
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
