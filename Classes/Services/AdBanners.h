#pragma once
// Banner and interstitial ads over the platform's advertising views. Both pause the engine while the
// user is inside an ad and report loads, clicks and failures to the engine, which hands them to
// script code with its deferred events. There is no advertising network on this platform: the
// banner view and the interstitial are interfaces that an ad provider implements.

#include <memory>
#include <string>

#include "Platform/iOS/View.h"

// The engine's ad events (installed by the engine; unset ones are ignored).
struct AdEngineEvents
{
    void (*bannerClicked)() = nullptr;
    void (*bannerLoaded)() = nullptr;
    void (*bannerFailed)() = nullptr;
    void (*interstitialLoaded)() = nullptr;
};
void SetAdEngineEvents(const AdEngineEvents& events);

class ZorvoADBanner;

// The platform's banner view. Ad type 0 is the standard banner, 1 the medium rectangle.
class AdBannerView : public ios::View
{
public:
    int adType = 0;
    int autoresizingMask = 0;
    ZorvoADBanner* delegate = nullptr;
    virtual ios::Size SizeThatFits(ios::Size size) = 0;
};

class ZorvoADBanner
{
public:
    // The wrapper owns the banner view made for it; it is added to the parent and laid out.
    ZorvoADBanner(ios::View* parent, std::unique_ptr<AdBannerView> view, int layout);
    ~ZorvoADBanner();

    AdBannerView* view() const { return _view.get(); }
    bool adVisible() const { return _showingBanner; }
    int bannerLayout() const { return _bannerLayout; }

    void layoutBanner(int layout);
    void positionForUserLayout(ios::Point center);
    void showBanner(bool show);
    void interfaceWillChangeOrientation();
    void interfaceDidChangeOrientation();

    // Banner view delegate.
    bool bannerViewActionShouldBegin(bool willLeaveApplication);
    void bannerViewActionDidFinish();
    void bannerViewDidLoadAd();
    void bannerViewDidFailToReceiveAd(const std::string& localizedDescription);

    // Centre of the banner in its parent for the current layout, visibility and sizes.
    float layoutXImpl(const ios::View& parent) const;
    float layoutYImpl(const ios::View& parent) const;
    void layoutBannerImpl();

private:
    std::unique_ptr<AdBannerView> _view;
    ios::Point _userLayoutCenter;
    int _bannerLayout = 0;
    bool _showingBanner = false;
};

// The platform's interstitial ad.
class ZorvoInterstitialAd;
class InterstitialAd
{
public:
    virtual ~InterstitialAd() = default;
    ZorvoInterstitialAd* delegate = nullptr;
    virtual void PresentFromViewController(ios::ViewController* controller) = 0;
};

class ZorvoInterstitialAd
{
public:
    typedef std::unique_ptr<InterstitialAd> (*InterstitialFactory)();
    // Loads an ad at once through the factory.
    ZorvoInterstitialAd(ios::ViewController* presentController, bool autoReload, InterstitialFactory factory);
    ~ZorvoInterstitialAd();

    InterstitialAd* interstitial() const { return _interstitial.get(); }
    bool didShowAd() const { return _didShowAd; }

    void show();
    void reloadAD();

    // Interstitial delegate.
    void interstitialAdDidLoad();
    void interstitialAdDidUnload();
    void interstitialAdDidFail(const std::string& localizedDescription);
    bool interstitialAdActionShouldBegin(bool willLeaveApplication) { return true; }
    void interstitialAdActionDidFinish();

    // The game view was covered by the ad / comes back.
    void viewDidDisappear();
    void viewWillAppear();

private:
    void _loadAD();
    void _unloadAD();
    void _handleReloadAD();
    ios::ViewController* _presentController;
    bool _autoReload;
    bool _didShowAd = false;
    bool _subscribed = false;
    InterstitialFactory _factory;
    std::unique_ptr<InterstitialAd> _interstitial;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The advertising service's native calls: the service is not present in this system.
void ZorvoAdsInternal_RegisterNative();
void ZorvoAdsInternal_Init(const std::string& gameId, bool testMode, bool debugMode, const std::string& engineVersion);
bool ZorvoAdsInternal_Show(const std::string& zoneId, const std::string& rewardItemKey, const std::string& options);
bool ZorvoAdsInternal_CanShowAds(const std::string& zoneId);
void ZorvoAdsInternal_SetLogLevel(int level);
void ZorvoAdsInternal_SetCampaignDataURL(const std::string& url);
