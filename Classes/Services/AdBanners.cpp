#include "Classes/Services/AdBanners.h"

#include "Classes/Zorvo/EngineInterface.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/Screen.h"
#include "Runtime/Utilities/Log.h"

namespace
{
AdEngineEvents s_Events;

void EngineSetPaused(bool paused)
{
    if (HasShellEngine())
        GetShellEngine().SetPaused(paused);
}

void Fire(void (*event)())
{
    if (event != nullptr)
        event();
}

const int kAdTypeStandard = 0;
}

void SetAdEngineEvents(const AdEngineEvents& events)
{
    s_Events = events;
}

// ---- banners ----

ZorvoADBanner::ZorvoADBanner(ios::View* parent, std::unique_ptr<AdBannerView> view, int layout)
    : _view(std::move(view))
{
    if (ios::Screen* screen = ios::Screen::MainScreen())
        _view->contentScaleFactor = screen->Scale();
    _view->bounds = parent->bounds;
    _view->autoresizingMask = 18; // flexible width and height
    _view->delegate = this;
    _bannerLayout = layout;
    _showingBanner = false;
    parent->AddSubview(_view.get());
    layoutBannerImpl();
}

ZorvoADBanner::~ZorvoADBanner()
{
    _view->delegate = nullptr;
    // The view leaves its parent on the main queue; it goes with it.
    AdBannerView* view = _view.release();
    ios::MainQueue::Async([view] {
        view->RemoveFromSuperview();
        delete view;
    });
}

float ZorvoADBanner::layoutXImpl(const ios::View& parent) const
{
    const double pw = parent.bounds.width;
    const double bw = _view->bounds.width;
    bool rect = _view->adType != kAdTypeStandard;
    double x;
    if (!rect)
        x = pw * 0.5;
    else if (_bannerLayout == -1)
        x = _userLayoutCenter.x;
    else
    {
        switch ((_bannerLayout >> 2) & 3)
        {
        case 0: x = bw * 0.5; break;
        case 1: x = pw - bw * 0.5; break;
        case 2: x = pw * 0.5; break;
        default: x = _userLayoutCenter.x; break;
        }
    }
    return (float)x;
}

float ZorvoADBanner::layoutYImpl(const ios::View& parent) const
{
    const double ph = parent.bounds.height;
    const double bh = _view->bounds.height;
    if (!_showingBanner)
        return (float)(ph + bh); // entirely below the parent
    if (_bannerLayout == -1)
        return (float)_userLayoutCenter.y;
    int vertical = _view->adType == kAdTypeStandard ? (_bannerLayout & 1) : (_bannerLayout & 3);
    double y;
    switch (vertical)
    {
    case 0: y = bh * 0.5; break;
    case 1: y = ph - bh * 0.5; break;
    case 2: y = ph * 0.5; break;
    default: y = _userLayoutCenter.y; break;
    }
    return (float)y;
}

void ZorvoADBanner::layoutBannerImpl()
{
    ios::View* parent = _view->superview;
    if (parent == nullptr)
        return;
    ios::Size size = _view->SizeThatFits(parent->bounds.size());
    _view->bounds.width = size.width;
    _view->bounds.height = size.height;
    float x = layoutXImpl(*parent);
    float y = layoutYImpl(*parent);
    // The centre: the frame's origin is half the size before it.
    _view->origin = {x - size.width * 0.5, y - size.height * 0.5};
}

void ZorvoADBanner::layoutBanner(int layout)
{
    _bannerLayout = layout;
    layoutBannerImpl();
}

void ZorvoADBanner::positionForUserLayout(ios::Point center)
{
    _userLayoutCenter = center;
    layoutBannerImpl();
}

void ZorvoADBanner::showBanner(bool show)
{
    _view->hidden = false;
    _showingBanner = show;
    layoutBannerImpl();
}

void ZorvoADBanner::interfaceWillChangeOrientation()
{
    _view->hidden = true;
}

void ZorvoADBanner::interfaceDidChangeOrientation()
{
    if (_showingBanner)
        _view->hidden = false;
    layoutBannerImpl();
}

bool ZorvoADBanner::bannerViewActionShouldBegin(bool willLeaveApplication)
{
    if (!willLeaveApplication)
        EngineSetPaused(true);
    return true;
}

void ZorvoADBanner::bannerViewActionDidFinish()
{
    EngineSetPaused(false);
    Fire(s_Events.bannerClicked);
}

void ZorvoADBanner::bannerViewDidLoadAd()
{
    Fire(s_Events.bannerLoaded);
}

void ZorvoADBanner::bannerViewDidFailToReceiveAd(const std::string& localizedDescription)
{
    ConsolePrintf("ADBannerView error: %s\n", localizedDescription.c_str());
    _showingBanner = false;
    Fire(s_Events.bannerFailed);
    layoutBannerImpl();
}

// ---- interstitials ----

ZorvoInterstitialAd::ZorvoInterstitialAd(ios::ViewController* presentController, bool autoReload,
                                         InterstitialFactory factory)
    : _presentController(presentController), _autoReload(autoReload), _factory(factory)
{
    _loadAD();
}

ZorvoInterstitialAd::~ZorvoInterstitialAd()
{
    *_alive = false;
    _subscribed = false;
    _unloadAD();
}

void ZorvoInterstitialAd::_loadAD()
{
    _interstitial = _factory != nullptr ? _factory() : nullptr;
    if (_interstitial)
        _interstitial->delegate = this;
}

void ZorvoInterstitialAd::_unloadAD()
{
    if (_interstitial)
        _interstitial->delegate = nullptr;
    _interstitial.reset();
}

void ZorvoInterstitialAd::reloadAD()
{
    _unloadAD();
    _loadAD();
}

void ZorvoInterstitialAd::_handleReloadAD()
{
    _unloadAD();
    if (_autoReload)
        _loadAD();
}

void ZorvoInterstitialAd::show()
{
    _subscribed = true;
    _didShowAd = true;
    if (_interstitial)
        _interstitial->PresentFromViewController(_presentController);
}

void ZorvoInterstitialAd::interstitialAdDidLoad()
{
    Fire(s_Events.interstitialLoaded);
}

void ZorvoInterstitialAd::interstitialAdDidUnload()
{
    _handleReloadAD();
}

void ZorvoInterstitialAd::interstitialAdDidFail(const std::string& localizedDescription)
{
    ConsolePrintf("ADInterstitialAd error: %s\n", localizedDescription.c_str());
    reloadAD();
}

void ZorvoInterstitialAd::interstitialAdActionDidFinish()
{
    if (!_didShowAd)
        return;
    _didShowAd = false;
    std::weak_ptr<bool> alive = _alive;
    ios::MainQueue::Async([this, alive] {
        if (auto a = alive.lock(); a && *a)
            _handleReloadAD();
    });
}

void ZorvoInterstitialAd::viewDidDisappear()
{
    if (_subscribed)
        EngineSetPaused(true);
}

void ZorvoInterstitialAd::viewWillAppear()
{
    if (!_subscribed)
        return;
    EngineSetPaused(false);
    _subscribed = false;
}

// ---- the advertising service ----

void ZorvoAdsInternal_RegisterNative() {}
void ZorvoAdsInternal_Init(const std::string&, bool, bool, const std::string&) {}
bool ZorvoAdsInternal_Show(const std::string&, const std::string&, const std::string&) { return false; }
bool ZorvoAdsInternal_CanShowAds(const std::string&) { return false; }
void ZorvoAdsInternal_SetLogLevel(int) {}
void ZorvoAdsInternal_SetCampaignDataURL(const std::string&) {}
