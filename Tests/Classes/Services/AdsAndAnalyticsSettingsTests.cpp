#include <gtest/gtest.h>

#include <string>

#include "Classes/Services/AdsAndAnalyticsSettings.h"
#include "Classes/Services/ServicesClasses.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
// Shared by every test of this program that produces engine objects.
::testing::Environment* const gEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterServicesClassImplementations};
    });

// Ads settings as stored before the platform mask existed.
struct OldAdsSettings
{
    DECLARE_SERIALIZE_NO_PPTR(ZorvoAdsSettings)
    bool enabled = true;
    bool initializeOnStartup = false;
    bool testMode = true;
    std::string iosGameId = "1234";
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Transfer(initializeOnStartup, "m_InitializeOnStartup");
        transfer.Transfer(testMode, "m_TestMode");
        transfer.Align();
        transfer.Transfer(iosGameId, "m_IosGameId");
        transfer.Align();
    }
};

template<class T>
T* NewManager(int classID)
{
    return static_cast<T*>(CreateGameManagerFromCode(classID));
}
}

TEST(AdsAndAnalyticsSettings, RegisteredWithDefaults)
{
    EXPECT_STREQ(ManagerContext::GetSlotClassName(kZorvoAdsSettings), "ZorvoAdsSettings");
    EXPECT_EQ(GetManagerContext().m_ManagerClassIDs[kZorvoAdsSettings], 292);
    EXPECT_EQ(GetManagerContext().m_ManagerClassIDs[kZorvoAnalyticsManager], 303);

    ZorvoAdsSettings* ads = NewManager<ZorvoAdsSettings>(ClassID_ZorvoAdsSettings);
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->m_Enabled);
    EXPECT_TRUE(ads->m_InitializeOnStartup);
    EXPECT_FALSE(ads->m_TestMode);
    EXPECT_EQ(ads->m_EnabledPlatforms, 0xFFFFFFFFu);
    EXPECT_EQ(ads->m_IosGameId, "");
    EXPECT_STREQ(ads->GetName(), "ZorvoAdsSettings");
    ads->m_IosGameId = "x";
    ads->m_EnabledPlatforms = 3;
    ads->ResetToDefaults();
    EXPECT_EQ(ads->m_IosGameId, "");
    EXPECT_EQ(ads->m_EnabledPlatforms, 0xFFFFFFFFu);
    DeleteObject(ads);

    ZorvoAnalyticsManager* analytics = NewManager<ZorvoAnalyticsManager>(ClassID_ZorvoAnalyticsManager);
    ASSERT_NE(analytics, nullptr);
    EXPECT_TRUE(analytics->m_InitializeOnStartup);
    analytics->m_Enabled = true;
    analytics->m_InitializeOnStartup = false;
    analytics->m_TestEventUrl = "https://events.example";
    analytics->m_TestConfigUrl = "https://config.example";
    analytics->ResetToDefaults();
    EXPECT_FALSE(analytics->m_Enabled);
    EXPECT_TRUE(analytics->m_InitializeOnStartup);
    EXPECT_EQ(analytics->m_TestEventUrl, "https://events.example");
    EXPECT_EQ(analytics->m_TestConfigUrl, "https://config.example");
    DeleteObject(analytics);
}

TEST(AdsAndAnalyticsSettings, StreamLayoutAndByteOrders)
{
    ZorvoAdsSettings* ads = NewManager<ZorvoAdsSettings>(ClassID_ZorvoAdsSettings);
    ads->m_Enabled = true;
    ads->m_EnabledPlatforms = 0x11223344u;
    dynamic_array<uint8_t> bytes = WriteFields(*ads);
    // Three flag bytes, padding, the mask, then two empty texts.
    const uint8_t expected[] = {1, 1, 0, 0, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(bytes.size(), sizeof(expected));
    for (size_t i = 0; i < sizeof(expected); ++i)
        EXPECT_EQ(bytes[i], expected[i]) << i;

    ZorvoAdsSettings* swapped = NewManager<ZorvoAdsSettings>(ClassID_ZorvoAdsSettings);
    ReadFields<SwappedReadTransfer>(*swapped, bytes);
    EXPECT_TRUE(swapped->m_Enabled);
    EXPECT_TRUE(swapped->m_InitializeOnStartup);
    EXPECT_EQ(swapped->m_EnabledPlatforms, 0x44332211u);

    ads->m_IosGameId = "ios-1";
    ads->m_AndroidGameId = "android";
    bytes = WriteFields(*ads);
    ZorvoAdsSettings* loaded = NewManager<ZorvoAdsSettings>(ClassID_ZorvoAdsSettings);
    ReadFields(*loaded, bytes);
    EXPECT_EQ(loaded->m_IosGameId, "ios-1");
    EXPECT_EQ(loaded->m_AndroidGameId, "android");
    EXPECT_EQ(loaded->m_EnabledPlatforms, 0x11223344u);
    EXPECT_EQ(bytes.size(), 16u + 8u + 8u);

    ZorvoAnalyticsManager* analytics = NewManager<ZorvoAnalyticsManager>(ClassID_ZorvoAnalyticsManager);
    analytics->m_TestEventUrl = "abc";
    dynamic_array<uint8_t> analyticsBytes = WriteFields(*analytics);
    const uint8_t expectedAnalytics[] = {0, 1, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0};
    ASSERT_EQ(analyticsBytes.size(), sizeof(expectedAnalytics));
    for (size_t i = 0; i < sizeof(expectedAnalytics); ++i)
        EXPECT_EQ(analyticsBytes[i], expectedAnalytics[i]) << i;

    DeleteObject(analytics);
    DeleteObject(loaded);
    DeleteObject(swapped);
    DeleteObject(ads);
}

TEST(AdsAndAnalyticsSettings, TolerantReadKeepsMissingFields)
{
    OldAdsSettings old;
    ZorvoAdsSettings* ads = NewManager<ZorvoAdsSettings>(ClassID_ZorvoAdsSettings);
    ReadFieldsTolerant(*ads, StoreFields(old));
    EXPECT_TRUE(ads->m_Enabled);
    EXPECT_FALSE(ads->m_InitializeOnStartup);
    EXPECT_TRUE(ads->m_TestMode);
    EXPECT_EQ(ads->m_IosGameId, "1234");
    EXPECT_EQ(ads->m_EnabledPlatforms, 0xFFFFFFFFu);
    DeleteObject(ads);
}
