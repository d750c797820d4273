#pragma once
// The root view controllers of the game view: one autorotating controller, used while the game
// asks for autorotation, and one per interface orientation supporting only that one.

#include "Platform/iOS/View.h"

// Names of the view notifications posted for native plugins.
extern const char* const kZorvoViewWillAppear;
extern const char* const kZorvoViewDidAppear;
extern const char* const kZorvoViewWillDisappear;
extern const char* const kZorvoViewDidDisappear;

class ZorvoViewControllerBase : public ios::ViewController
{
public:
    bool ShouldAutorotate() override { return true; }
    bool PrefersStatusBarHidden() override;
    int PreferredStatusBarStyle() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    void ViewWillTransitionToSize(ios::Size size, ios::TransitionCoordinator* coordinator) override;
};

class ZorvoDefaultViewController : public ZorvoViewControllerBase
{
public:
    unsigned SupportedInterfaceOrientations() override;
};

// The controller that supports only one interface orientation.
class ZorvoFixedOrientationViewController : public ZorvoViewControllerBase
{
public:
    explicit ZorvoFixedOrientationViewController(int orientation) : m_Orientation(orientation) {}
    unsigned SupportedInterfaceOrientations() override { return ios::OrientationMaskOf(m_Orientation); }
    void ViewWillAppear(bool animated) override;
    int Orientation() const { return m_Orientation; }

private:
    int m_Orientation;
};

class ZorvoPortraitOnlyViewController : public ZorvoFixedOrientationViewController
{
public:
    ZorvoPortraitOnlyViewController() : ZorvoFixedOrientationViewController(ios::kOrientationPortrait) {}
};
class ZorvoPortraitUpsideDownOnlyViewController : public ZorvoFixedOrientationViewController
{
public:
    ZorvoPortraitUpsideDownOnlyViewController() : ZorvoFixedOrientationViewController(ios::kOrientationPortraitUpsideDown) {}
};
class ZorvoLandscapeRightOnlyViewController : public ZorvoFixedOrientationViewController
{
public:
    ZorvoLandscapeRightOnlyViewController() : ZorvoFixedOrientationViewController(ios::kOrientationLandscapeRight) {}
};
class ZorvoLandscapeLeftOnlyViewController : public ZorvoFixedOrientationViewController
{
public:
    ZorvoLandscapeLeftOnlyViewController() : ZorvoFixedOrientationViewController(ios::kOrientationLandscapeLeft) {}
};

// The Info.plist status-bar preferences, read once: hidden unless "UIStatusBarHidden" says
// otherwise; style 1 for the black styles, else 0.
bool StatusBarHiddenPreference();
int StatusBarStylePreference();
// Tests: read the Info.plist again on next use.
void ResetStatusBarPreferences();
