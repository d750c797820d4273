#pragma once
// The project settings of the advertising service (slot 17) and of the analytics service (slot 20).
// They are loaded with the other global managers and keep their values; nothing else reads them.

#include <cstdint>
#include <string>

#include "Runtime/ObjectModel/GameManager.h"

class ZorvoAdsSettings : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ZorvoAdsSettings, GlobalGameManager, ClassID_ZorvoAdsSettings)
    void ResetToDefaults() override;
    void CheckConsistency() override {}

    bool m_Enabled;
    bool m_InitializeOnStartup;
    bool m_TestMode;
    uint32_t m_EnabledPlatforms;
    std::string m_IosGameId;
    std::string m_AndroidGameId;
};

class ZorvoAnalyticsManager : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ZorvoAnalyticsManager, GlobalGameManager, ClassID_ZorvoAnalyticsManager)
    // The flags only: the test endpoints are kept.
    void ResetToDefaults() override;
    void CheckConsistency() override {}

    bool m_Enabled;
    bool m_InitializeOnStartup;
    bool m_TestMode;
    std::string m_TestEventUrl;
    std::string m_TestConfigUrl;
};

// Hands both classes to the class registry; called before the engine registers its classes.
void RegisterAdsAndAnalyticsClassImplementations();
