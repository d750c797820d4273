#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Services/AdBanners.h"
#include "Platform/iOS/RunLoop.h"
#include "Tests/Support/Shell/FakeShellEngine.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class FakeBannerView : public AdBannerView
{
public:
    FakeBannerView(int type, ios::Size size) : fits(size) { adType = type; }
    ios::Size SizeThatFits(ios::Size) override { return fits; }
    ios::Size fits;
};

std::vector<std::string> gEvents;

class FakeInterstitial : public InterstitialAd
{
public:
    void PresentFromViewController(ios::ViewController*) override { gEvents.push_back("present"); }
};

int gLoads = 0;
std::unique_ptr<InterstitialAd> MakeInterstitial()
{
    ++gLoads;
    return std::make_unique<FakeInterstitial>();
}

class AdBannersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gEvents.clear();
        gLoads = 0;
        ios::MainQueue::Reset();
        SetShellEngine(&engine);
        AdEngineEvents events;
        events.bannerClicked = [] { gEvents.push_back("clicked"); };
        events.bannerLoaded = [] { gEvents.push_back("loaded"); };
        events.bannerFailed = [] { gEvents.push_back("failed"); };
        events.interstitialLoaded = [] { gEvents.push_back("interstitialLoaded"); };
        SetAdEngineEvents(events);
    }
    void TearDown() override
    {
        ios::MainQueue::Drain();
        SetAdEngineEvents({});
        SetShellEngine(nullptr);
    }
    static ios::Point Center(const ios::View& v)
    {
        return {v.origin.x + v.bounds.width * 0.5, v.origin.y + v.bounds.height * 0.5};
    }
    FakeShellEngine engine;
};
}

TEST_F(AdBannersTest, BannerLayouts)
{
    struct Case
    {
        int type;
        double pw, ph, bw, bh;
        int layout;
        bool showing;
        ios::Point center;
    } cases[] = {
        {0, 320, 480, 320, 50, 1, true, {160, 455}},   // standard at the bottom
        {0, 320, 480, 320, 50, 1, false, {160, 530}},  // hidden: below the parent
        {0, 320, 480, 320, 50, 2, true, {160, 25}},    // centre is top for a standard banner
        {1, 768, 1024, 300, 250, 5, true, {618, 899}}, // medium rectangle bottom right
        {1, 768, 1024, 300, 250, 10, true, {384, 512}},
        {1, 768, 1024, 300, 250, 0, true, {150, 125}},
        {1, 768, 1024, 300, 250, -1, true, {40, 60}},  // manual
        {0, 320, 480, 320, 50, -1, true, {160, 60}},   // manual y, a standard banner stays centred
        {1, 768, 1024, 300, 250, 15, true, {40, 60}},  // manual x and y
    };
    for (const Case& c : cases)
    {
        ios::View parent;
        parent.bounds = {0, 0, c.pw, c.ph};
        ZorvoADBanner banner(&parent, std::make_unique<FakeBannerView>(c.type, ios::Size{c.bw, c.bh}), c.layout);
        EXPECT_EQ(banner.view()->superview, &parent);
        EXPECT_EQ(banner.view()->autoresizingMask, 18);
        banner.positionForUserLayout({40, 60});
        banner.showBanner(c.showing);
        EXPECT_EQ(Center(*banner.view()), c.center) << c.type << " " << c.layout << " " << c.showing;
    }
    ios::MainQueue::Drain();
}

TEST_F(AdBannersTest, BannerEventsPauseAndReport)
{
    ios::View parent;
    parent.bounds = {0, 0, 320, 480};
    auto banner = std::make_unique<ZorvoADBanner>(&parent, std::make_unique<FakeBannerView>(0, ios::Size{320, 50}), 1);
    banner->showBanner(true);
    EXPECT_TRUE(banner->adVisible());

    EXPECT_TRUE(banner->bannerViewActionShouldBegin(true));
    EXPECT_FALSE(engine.paused); // leaving the application does not pause
    EXPECT_TRUE(banner->bannerViewActionShouldBegin(false));
    EXPECT_TRUE(engine.paused);
    banner->bannerViewActionDidFinish();
    EXPECT_FALSE(engine.paused);
    banner->bannerViewDidLoadAd();

    banner->interfaceWillChangeOrientation();
    EXPECT_TRUE(banner->view()->hidden);
    banner->interfaceDidChangeOrientation();
    EXPECT_FALSE(banner->view()->hidden);

    LogCapture log;
    banner->bannerViewDidFailToReceiveAd("no fill");
    EXPECT_EQ(log.ConsoleText(), "ADBannerView error: no fill\n");
    EXPECT_FALSE(banner->adVisible());
    EXPECT_EQ(Center(*banner->view()).y, 530);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"clicked", "loaded", "failed"}));

    banner.reset();
    EXPECT_EQ(parent.subviews.size(), 1u); // removed on the main queue
    ios::MainQueue::Drain();
    EXPECT_TRUE(parent.subviews.empty());
}

TEST_F(AdBannersTest, InterstitialLifeCycle)
{
    ios::ViewController presenter;
    ZorvoInterstitialAd ad(&presenter, true, &MakeInterstitial);
    EXPECT_EQ(gLoads, 1);
    ASSERT_NE(ad.interstitial(), nullptr);
    EXPECT_EQ(ad.interstitial()->delegate, &ad);

    ad.interstitialAdActionDidFinish(); // never shown: no reload
    ios::MainQueue::Drain();
    EXPECT_EQ(gLoads, 1);

    ad.interstitialAdDidLoad();
    ad.viewDidDisappear();
    EXPECT_FALSE(engine.paused); // not presenting: not listening
    ad.show();
    EXPECT_TRUE(ad.didShowAd());
    ad.viewDidDisappear();
    EXPECT_TRUE(engine.paused);
    ad.viewWillAppear();
    EXPECT_FALSE(engine.paused);
    ad.viewDidDisappear();
    EXPECT_FALSE(engine.paused);

    ad.interstitialAdActionDidFinish();
    EXPECT_FALSE(ad.didShowAd());
    EXPECT_EQ(gLoads, 1);
    ios::MainQueue::Drain();
    EXPECT_EQ(gLoads, 2);

    LogCapture log;
    ad.interstitialAdDidFail("offline");
    EXPECT_EQ(log.ConsoleText(), "ADInterstitialAd error: offline\n");
    EXPECT_EQ(gLoads, 3);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"interstitialLoaded", "present"}));

    ZorvoInterstitialAd once(&presenter, false, &MakeInterstitial);
    EXPECT_EQ(gLoads, 4);
    once.interstitialAdDidUnload();
    EXPECT_EQ(once.interstitial(), nullptr);
    EXPECT_EQ(gLoads, 4);
    once.interstitialAdDidFail("again"); // a failure always reloads
    EXPECT_EQ(gLoads, 5);
}

TEST(AdsService, IsAbsent)
{
    ZorvoAdsInternal_RegisterNative();
    ZorvoAdsInternal_Init("1", true, false, "5.2.5f1");
    ZorvoAdsInternal_SetLogLevel(3);
    ZorvoAdsInternal_SetCampaignDataURL("https://example");
    EXPECT_FALSE(ZorvoAdsInternal_Show("zone", "", ""));
    EXPECT_FALSE(ZorvoAdsInternal_CanShowAds("zone"));
}
