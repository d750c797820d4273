#include "Classes/Zorvo/SplashScreen.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "Classes/UI/OrientationSupport.h"
#include "Platform/iOS/Bundle.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/Screen.h"

namespace
{
std::unique_ptr<SplashScreen> gSplash;
std::unique_ptr<SplashScreenController> gController;
// The window keeps its root controller until it gets the game's: the hidden splash controller lives
// on until then.
std::unique_ptr<SplashScreenController> gHiddenController;
std::unique_ptr<ActivityIndicator> gIndicator;
bool gSupportsPortrait = false, gSupportsUpsideDown = false, gSupportsLandscapeRight = false,
     gSupportsLandscapeLeft = false;
bool gUsesOrientationSpecificImages = false;
bool gUsesLaunchScreenNib = false;
bool gLandscapeOnlyNib = false;
bool gStoryboardRead = false;
std::string gStoryboardName;
bool gHasStoryboardName = false;

bool IsPad()
{
    return ios::GetDeviceProfile().model.rfind("iPad", 0) == 0;
}

bool ScreenSideIs(double points)
{
    ios::Rect bounds = ios::Screen::MainScreen()->Bounds();
    return bounds.width == points || bounds.height == points;
}

bool SupportsPortrait()
{
    return gSupportsPortrait || gSupportsUpsideDown;
}

bool SupportsLandscape()
{
    return gSupportsLandscapeRight || gSupportsLandscapeLeft;
}

void ReadSupportedOrientations()
{
    // The Info.plist array, stored here as its entries separated by whitespace or commas.
    std::string value;
    ios::InfoPlistValue("UISupportedInterfaceOrientations", value);
    std::vector<std::string> entries;
    std::string current;
    for (char c : value + " ")
    {
        if (c == ' ' || c == ',' || c == '\n' || c == '\t')
        {
            if (!current.empty())
                entries.push_back(current);
            current.clear();
        }
        else
            current += c;
    }
    auto has = [&](const char* name) {
        for (const std::string& e : entries)
            if (e == name)
                return true;
        return false;
    };
    gSupportsPortrait = has("UIInterfaceOrientationPortrait");
    gSupportsUpsideDown = has("UIInterfaceOrientationPortraitUpsideDown");
    gSupportsLandscapeRight = has("UIInterfaceOrientationLandscapeRight");
    gSupportsLandscapeLeft = has("UIInterfaceOrientationLandscapeLeft");
}

const char* ScaleSuffix(double scale, double limit)
{
    scale = std::min(scale, limit);
    if (scale <= 1)
        return "";
    if (scale <= 2)
        return "@2x";
    return "@3x";
}
}

const char* GetLaunchStoryboardName()
{
    if (!gStoryboardRead)
    {
        gStoryboardRead = true;
        gHasStoryboardName = ios::InfoPlistValue("UILaunchStoryboardName", gStoryboardName);
    }
    return gHasStoryboardName ? gStoryboardName.c_str() : nullptr;
}

std::string LaunchImageFileName(int o)
{
    std::string orientation;
    if (gUsesOrientationSpecificImages)
    {
        if ((o == 1 || o == 2) && SupportsPortrait())
            orientation = "-Portrait";
        else if ((o == 3 || o == 4) && SupportsLandscape())
            orientation = "-Landscape";
        else
            orientation = SupportsPortrait() ? "-Portrait" : "-Landscape";
    }
    const bool ios7 = ios::SystemVersionAtLeast(7, 0);
    const double scale = ios::Screen::MainScreen()->Scale();
    if (IsPad())
        return std::string("LaunchImage") + (ios7 ? "-700" : "") + orientation + ScaleSuffix(scale, 2) + "~ipad";

    std::string version = ios7 ? "-700" : "", size;
    std::string scaleText = ScaleSuffix(scale, 3);
    if (ScreenSideIs(568))
        size = "-568h";
    else if (ScreenSideIs(667))
    {
        version = "-800";
        size = "-667h";
        scaleText = "@2x";
    }
    else if (ScreenSideIs(736))
    {
        version = "-800";
        size = "-736h";
    }
    return "LaunchImage" + version + orientation + size + scaleText;
}

SplashScreen* SplashScreen::Instance()
{
    return gSplash.get();
}

void SplashScreen::updateOrientation(int o)
{
    if (o > 4)
        o = 1;
    if (gUsesLaunchScreenNib)
    {
        // The launch-screen nib's content is not drawn by this platform: its view stands in for it.
        if (!m_XibView)
        {
            m_XibView = std::make_unique<ios::View>();
            AddSubview(m_XibView.get());
        }
        return;
    }
    // There is no asset catalog of launch images here: the picture comes from the bundle's files.
    std::filesystem::path file = std::filesystem::path(ios::BundlePath()) / (LaunchImageFileName(o) + ".png");
    std::error_code error;
    std::string path = std::filesystem::is_regular_file(file, error) ? file.string() : std::string();
    if (!m_ImageView)
    {
        m_ImageView = std::make_unique<ImageView>();
        AddSubview(m_ImageView.get());
    }
    m_ImageView->imagePath = path;
}

void SplashScreen::layoutSubviews()
{
    ios::View* content = m_XibView ? m_XibView.get() : m_ImageView.get();
    if (content != nullptr)
    {
        content->origin = {bounds.x, bounds.y};
        content->bounds = {0, 0, bounds.width, bounds.height};
    }
}

void SplashScreen::FreeSubviews()
{
    m_ImageView.reset();
    m_XibView.reset();
}

SplashScreenController* SplashScreenController::Instance()
{
    return gController.get();
}

unsigned SplashScreenController::SupportedInterfaceOrientations()
{
    unsigned mask = 0;
    if (gSupportsPortrait)
        mask |= 2;
    if (gSupportsUpsideDown)
        mask |= 4;
    if (gSupportsLandscapeRight)
        mask |= 8;
    if (gSupportsLandscapeLeft)
        mask |= 16;
    return mask;
}

void SplashScreenController::create(ios::Window* window)
{
    ReadSupportedOrientations();
    ios::Screen* screen = ios::Screen::MainScreen();
    gUsesOrientationSpecificImages = IsPad() || ScreenSideIs(736);
    const char* storyboard = GetLaunchStoryboardName();
    gUsesLaunchScreenNib = ios::SystemVersionAtLeast(8, 0) && storyboard != nullptr &&
                           std::string(storyboard) == (IsPad() ? "LaunchScreen-iPad" : "LaunchScreen-iPhone");
    gLandscapeOnlyNib = gUsesLaunchScreenNib && !SupportsPortrait();

    gSplash = std::make_unique<SplashScreen>();
    gSplash->bounds = screen->Bounds();
    gSplash->contentScaleFactor = screen->Scale();
    if (gUsesOrientationSpecificImages)
        gSplash->autoresizesWithSuperview = gSplash->autoresizesSubviews = true;
    else
    {
        if (SupportsPortrait())
            gSupportsLandscapeRight = gSupportsLandscapeLeft = false;
        if (gSupportsLandscapeRight && gUsesLaunchScreenNib)
            gSupportsLandscapeLeft = false;
    }

    view = gSplash.get();
    wantsFullScreenLayout = true;
    if (window != nullptr)
    {
        window->AddSubview(gSplash.get());
        window->SetRootViewController(this);
        window->BringSubviewToFront(gSplash.get());
    }
    const int o = InterfaceOrientation();
    gSplash->updateOrientation(o);
    ApplySplashOrientation(this, gSplash.get(), gUsesOrientationSpecificImages ? o : gLandscapeOnlyNib ? 3 : 1);
    gSplash->layoutSubviews();
}

void SplashScreenController::ViewWillTransitionToSize(ios::Size, ios::TransitionCoordinator* coordinator)
{
    const ios::AffineTransform turn =
        coordinator != nullptr ? ios::AffineTransform::Rotation(coordinator->targetQuarterTurns * 1.5707963267948966)
                               : ios::AffineTransform{0, 0, 0, 0, 0, 0};
    const int o = OrientationAfterTransform(InterfaceOrientation(), turn);
    if (gUsesOrientationSpecificImages && gSplash)
        gSplash->updateOrientation(o);
    if (coordinator != nullptr)
        coordinator->AnimateAlongside([this] {
            if (!gUsesOrientationSpecificImages && gSplash)
                ApplySplashOrientation(this, gSplash.get(), 1);
        });
}

void ShowSplashScreen(ios::Window* window)
{
    gController = std::make_unique<SplashScreenController>();
    gController->create(window);
}

void HideSplashScreen()
{
    if (gSplash)
    {
        gSplash->RemoveFromSuperview();
        gSplash->FreeSubviews();
    }
    if (gController && gController->view == gSplash.get())
        gController->view = nullptr;
    gSplash.reset();
    if (gController)
        gHiddenController = std::move(gController);
}

void ActivityIndicator::show(ios::View* parent)
{
    _parent = parent;
    if (parent != nullptr)
        parent->AddSubview(this);
    animating = true;
    layoutSubviews();
}

void ActivityIndicator::layoutSubviews()
{
    if (_parent != nullptr)
        center = {_parent->bounds.width * 0.5, _parent->bounds.height * 0.5};
}

void ShowActivityIndicator(ios::View* parent, int style)
{
    if (gIndicator || style < 0)
        return;
    gIndicator = std::make_unique<ActivityIndicator>(style);
    gIndicator->contentScaleFactor = ios::Screen::MainScreen()->Scale();
    gIndicator->show(parent);
}

void HideActivityIndicator()
{
    if (!gIndicator)
        return;
    gIndicator->animating = false;
    gIndicator->RemoveFromSuperview();
    gIndicator.reset();
}

ActivityIndicator* CurrentActivityIndicator()
{
    return gIndicator.get();
}

void ResetSplashScreenState()
{
    HideActivityIndicator();
    HideSplashScreen();
    gHiddenController.reset();
    gStoryboardRead = gHasStoryboardName = false;
    gStoryboardName.clear();
}
