#pragma once
// The launch picture that covers the window from launch until the engine has drawn its first
// frame, kept upright while the device rotates, and the optional loading spinner shown on it.

#include <memory>
#include <string>

#include "Classes/Zorvo/ViewControllers.h"
#include "Platform/iOS/View.h"

// A view showing a picture file; empty when the picture could not be found.
class ImageView : public ios::View
{
public:
    std::string imagePath;
};

class SplashScreen : public ios::View
{
public:
    static SplashScreen* Instance();
    void updateOrientation(int orientation);
    void layoutSubviews();
    void FreeSubviews();
    ImageView* imageView() const { return m_ImageView.get(); }
    ios::View* xibView() const { return m_XibView.get(); }

private:
    std::unique_ptr<ImageView> m_ImageView;
    std::unique_ptr<ios::View> m_XibView;
};

class SplashScreenController : public ZorvoViewControllerBase
{
public:
    static SplashScreenController* Instance();
    void create(ios::Window* window);
    bool ShouldAutorotate() override { return true; }
    unsigned SupportedInterfaceOrientations() override;
    void ViewWillTransitionToSize(ios::Size size, ios::TransitionCoordinator* coordinator) override;
};

void ShowSplashScreen(ios::Window* window);
void HideSplashScreen();

// The Info.plist value "UILaunchStoryboardName", read once; null when absent.
const char* GetLaunchStoryboardName();
// The launch image's file name (without ".png") for the orientation, as the bundle names it.
std::string LaunchImageFileName(int orientation);

class ActivityIndicator : public ios::View
{
public:
    explicit ActivityIndicator(int style) : style(style) {}
    void show(ios::View* parent);
    void layoutSubviews();
    const int style;
    bool animating = false;
    ios::Point center;

private:
    ios::View* _parent = nullptr;
};

void ShowActivityIndicator(ios::View* parent, int style);
void HideActivityIndicator();
ActivityIndicator* CurrentActivityIndicator();

// Tests: forget the Info.plist answers read so far and the splash state.
void ResetSplashScreenState();
