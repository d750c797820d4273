#include "Classes/Zorvo/ViewControllers.h"

#include <cstdlib>

#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/SplashScreen.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Classes/Zorvo/ZorvoView.h"
#include "Platform/iOS/Assert.h"
#include "Platform/iOS/Bundle.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/Screen.h"

const char* const kZorvoViewWillAppear = "kZorvoViewWillAppear";
const char* const kZorvoViewDidAppear = "kZorvoViewDidAppear";
const char* const kZorvoViewWillDisappear = "kZorvoViewWillDisappear";
const char* const kZorvoViewDidDisappear = "kZorvoViewDidDisappear";

namespace
{
const char* const kViewControllersSource = "Classes/Zorvo/ViewControllers";
int gStatusBarHidden = -1;
int gStatusBarStyle = -1;

void ReadStatusBarPreferences()
{
    if (gStatusBarHidden >= 0)
        return;
    std::string value;
    gStatusBarHidden = 1;
    if (ios::InfoPlistValue("UIStatusBarHidden", value))
        gStatusBarHidden = value == "true" || value == "YES" || value == "1" ? 1 : 0;
    gStatusBarStyle = 0;
    if (ios::InfoPlistValue("UIStatusBarStyle", value) &&
        (value == "UIStatusBarStyleBlackOpaque" || value == "UIStatusBarStyleBlackTranslucent"))
        gStatusBarStyle = 1;
}

void PostViewNotification(const char* name)
{
    ZorvoAppController* controller = GetAppController();
    ios::NotificationCenter::Post(name, controller != nullptr ? controller->rootViewController() : nullptr);
}
}

bool StatusBarHiddenPreference()
{
    ReadStatusBarPreferences();
    return gStatusBarHidden == 1;
}

int StatusBarStylePreference()
{
    ReadStatusBarPreferences();
    return gStatusBarStyle;
}

void ResetStatusBarPreferences()
{
    gStatusBarHidden = gStatusBarStyle = -1;
}

bool ZorvoViewControllerBase::PrefersStatusBarHidden() { return StatusBarHiddenPreference(); }
int ZorvoViewControllerBase::PreferredStatusBarStyle() { return StatusBarStylePreference(); }
void ZorvoViewControllerBase::ViewWillAppear(bool) { PostViewNotification(kZorvoViewWillAppear); }
void ZorvoViewControllerBase::ViewDidAppear(bool) { PostViewNotification(kZorvoViewDidAppear); }
void ZorvoViewControllerBase::ViewWillDisappear(bool) { PostViewNotification(kZorvoViewWillDisappear); }
void ZorvoViewControllerBase::ViewDidDisappear(bool) { PostViewNotification(kZorvoViewDidDisappear); }

void ZorvoViewControllerBase::ViewWillTransitionToSize(ios::Size, ios::TransitionCoordinator* coordinator)
{
    ZorvoAppController* controller = GetAppController();
    const int current = InterfaceOrientation();
    const int target = ios::OrientationAfterTurns(current, coordinator != nullptr ? coordinator->targetQuarterTurns : 0);
    if ((SupportedInterfaceOrientations() & ios::OrientationMaskOf(target)) == 0 || controller == nullptr)
        return;
    KeyboardDelegate::StartReorientation();
    controller->interfaceWillChangeOrientationTo(target);
    if (coordinator != nullptr)
        coordinator->AnimateAlongside([controller, current] {
            controller->layoutRootView();
            controller->interfaceDidChangeOrientationFrom(current);
            KeyboardDelegate::FinishReorientation();
        });
}

unsigned ZorvoDefaultViewController::SupportedInterfaceOrientations()
{
    if (!GetShellEngine().IsAutorotating())
        ios::AssertionFailure("ZorvoDefaultViewController should be used only if zorvo is set to autorotate",
                              kViewControllersSource, __LINE__);
    unsigned mask = 0;
    for (int o = 1; o <= 4; ++o)
        if (GetShellEngine().IsOrientationAllowed(o))
            mask += 1u << o;
    return mask;
}

void ZorvoFixedOrientationViewController::ViewWillAppear(bool animated)
{
    if (ZorvoAppController* controller = GetAppController())
        controller->updateAppOrientation(m_Orientation);
    ZorvoViewControllerBase::ViewWillAppear(animated);
}

// ---------------------------------------------------------------------------------------------
// View handling of the application controller.

ios::ViewController* ZorvoAppController::viewControllerForOrientation(int slot) const
{
    return slot >= 0 && slot <= 4 ? _viewControllerForOrientation[slot].get() : nullptr;
}

void ZorvoAppController::createUI()
{
    if (_zorvoView == nullptr)
        ios::AssertionFailure("_zorvoView should be inited at this point", kViewControllersSource, __LINE__);
    if (_window == nullptr)
        ios::AssertionFailure("_window should be inited at this point", kViewControllersSource, __LINE__);
    if (_zorvoView == nullptr || _window == nullptr)
        return;
    _rootController = createRootViewController();
    willStartWithViewController(_rootController);
    if (_rootView == nullptr)
        ios::AssertionFailure("_rootView  should be inited at this point", kViewControllersSource, __LINE__);
    if (_rootController == nullptr)
        ios::AssertionFailure("_rootController should be inited at this point", kViewControllersSource, __LINE__);
    _window->MakeKeyAndVisible();
    ShowSplashScreen(_window);
    std::string style;
    int indicatorStyle = -1;
    if (ios::InfoPlistValue("Zorvo_LoadingActivityIndicatorStyle", style) && !style.empty())
        indicatorStyle = std::atoi(style.c_str());
    if (indicatorStyle >= 0)
        ShowActivityIndicator(SplashScreen::Instance(), indicatorStyle);
}

ios::ViewController* ZorvoAppController::createRootViewController()
{
    ios::ViewController* chosen = nullptr;
    int chosenOrientation = ios::StatusBarOrientation();
    if (GetShellEngine().IsAutorotating())
    {
        if (!_viewControllerForOrientation[0])
            _viewControllerForOrientation[0] = createAutorotatingZorvoViewController();
        chosen = _viewControllerForOrientation[0].get();
    }
    else
    {
        int requested = GetShellEngine().RequestedOrientation();
        chosenOrientation = requested > 4 ? 1 : requested;
        chosen = createRootViewControllerForOrientation(chosenOrientation);
    }
    if (_curOrientation == 0 && chosen != nullptr)
        updateAppOrientation(chosenOrientation);
    return chosen;
}

ios::ViewController* ZorvoAppController::createRootViewControllerForOrientation(int orientation)
{
    if (orientation == 0)
    {
        ios::AssertionFailure("Bad UIInterfaceOrientation provided", kViewControllersSource, __LINE__);
        return nullptr;
    }
    if (orientation < 0 || orientation > 4)
        return createZorvoViewControllerForOrientation(orientation).release(); // asserts, null
    if (!_viewControllerForOrientation[orientation])
        _viewControllerForOrientation[orientation] = createZorvoViewControllerForOrientation(orientation);
    return _viewControllerForOrientation[orientation].get();
}

std::unique_ptr<ios::ViewController> ZorvoAppController::createZorvoViewControllerForOrientation(int orientation)
{
    switch (orientation)
    {
    case ios::kOrientationPortrait: return std::make_unique<ZorvoPortraitOnlyViewController>();
    case ios::kOrientationPortraitUpsideDown: return std::make_unique<ZorvoPortraitUpsideDownOnlyViewController>();
    case ios::kOrientationLandscapeRight: return std::make_unique<ZorvoLandscapeRightOnlyViewController>();
    case ios::kOrientationLandscapeLeft: return std::make_unique<ZorvoLandscapeLeftOnlyViewController>();
    default:
        ios::AssertionFailure("bad UIInterfaceOrientation provided", kViewControllersSource, __LINE__);
        return nullptr;
    }
}

std::unique_ptr<ios::ViewController> ZorvoAppController::createAutorotatingZorvoViewController()
{
    return std::make_unique<ZorvoDefaultViewController>();
}

void ZorvoAppController::willStartWithViewController(ios::ViewController* controller)
{
    if (controller == nullptr || _zorvoView == nullptr)
        return;
    ios::Screen* screen = ios::Screen::MainScreen();
    _zorvoView->contentScaleFactor = screen->NativeScale() > 0 ? screen->NativeScale() : screen->Scale();
    _rootView = _zorvoView;
    controller->view = _rootView;
    controller->wantsFullScreenLayout = true;
}

void ZorvoAppController::willTransitionToViewController(ios::ViewController* to, ios::ViewController* from)
{
    if (from != nullptr)
        from->view = nullptr;
    if (to != nullptr)
        to->view = _rootView;
}

void ZorvoAppController::transitionToViewController(ios::ViewController* controller)
{
    willTransitionToViewController(controller, _rootController);
    _rootController = controller;
    if (_window != nullptr)
        _window->SetRootViewController(controller);
    layoutRootView();
}

void ZorvoAppController::layoutRootView()
{
    if (_zorvoView == nullptr)
        return;
    ios::Rect screen = ios::Screen::MainScreen()->Bounds();
    const bool landscape = _curOrientation == ios::kOrientationLandscapeRight ||
                           _curOrientation == ios::kOrientationLandscapeLeft;
    _zorvoView->bounds = landscape ? ios::Rect{0, 0, screen.height, screen.width} : screen;
    _zorvoView->layoutSubviews();
}

void ZorvoAppController::interfaceWillChangeOrientationTo(int orientation)
{
    const int previous = _curOrientation;
    _curOrientation = orientation;
    if (_zorvoView != nullptr)
        _zorvoView->willRotateToOrientation(orientation, previous);
}

void ZorvoAppController::interfaceDidChangeOrientationFrom(int)
{
    if (_zorvoView != nullptr)
        _zorvoView->didRotate();
}

void ZorvoAppController::updateAppOrientation(int orientation)
{
    _curOrientation = orientation;
    if (_zorvoView != nullptr)
    {
        _zorvoView->willRotateToOrientation(orientation, 0);
        _zorvoView->didRotate();
    }
}

void ZorvoAppController::orientInterface(int orientation)
{
    if (orientation == _curOrientation && _rootController != _viewControllerForOrientation[0].get())
        return;
    if (engineReady)
        GetShellEngine().FinishRendering();
    KeyboardDelegate::StartReorientation();
    const int previous = _curOrientation;
    interfaceWillChangeOrientationTo(orientation);
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(previous);
    ios::SetStatusBarOrientation(orientation);
    KeyboardDelegate::FinishReorientation();
}

void ZorvoAppController::orientZorvo(int orientation)
{
    orientInterface(orientation > 4 ? 1 : orientation);
}

void ZorvoAppController::checkOrientationRequest()
{
    if (GetShellEngine().IsAutorotating())
    {
        if (_rootController != _viewControllerForOrientation[0].get())
        {
            transitionToViewController(createRootViewController());
            ios::AttemptRotationToDeviceOrientation();
        }
    }
    else
        orientZorvo(GetShellEngine().RequestedOrientation());
}
