#pragma once
// The view the game is drawn in. ZorvoRenderingView has the layer of the rendering API chosen at
// launch; ZorvoView, the main display's full-screen view, keeps the drawable in step with its
// bounds and orientation, rebuilds the main display surface when needed, and hands every touch to
// the input state.

#include "Platform/iOS/Screen.h"
#include "Platform/iOS/View.h"

class ZorvoRenderingView : public ios::GLView
{
public:
    // Chooses the layer class for the API, once, before any view exists: OpenGL ES APIs get the
    // OpenGL ES layer; Metal (absent here) and anything else none.
    static void InitializeForAPI(int api);
    static bool HasLayerClass();
    ios::GLLayer* Layer() override;
};

class ZorvoView : public ZorvoRenderingView
{
public:
    // initFromMainScreen
    ZorvoView();
    // initWithFrame: / initWithFrame:scaleFactor:
    explicit ZorvoView(ios::Rect frame, double scale = 1.0);

    void onUpdateSurfaceSize(ios::Size size);
    void layoutSubviews();
    void willRotateToOrientation(int toOrientation, int fromOrientation);
    void didRotate();
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();
    int contentOrientation() const { return _curOrientation; }
    bool exclusiveTouch = false;

    void TouchesBegan(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event) override;
    void TouchesMoved(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event) override;
    void TouchesEnded(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event) override;
    void TouchesCancelled(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event) override;

    bool recreateView() const { return _recreateView; }

private:
    void initImpl(ios::Rect frame, double scale);
    ios::Size _surfaceSize;
    int _curOrientation = 1;
    bool _recreateView = false;
};

// The desired multisample count: the quality level's anti-aliasing, limited to 0-4.
int DesiredSampleCount();
