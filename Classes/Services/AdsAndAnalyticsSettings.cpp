#include "Classes/Services/AdsAndAnalyticsSettings.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

IMPLEMENT_OBJECT_CLASS(ZorvoAdsSettings)
IMPLEMENT_OBJECT_CLASS(ZorvoAnalyticsManager)

ZorvoAdsSettings::ZorvoAdsSettings(int memLabel) : GlobalGameManager(memLabel)
{
    ResetToDefaults();
}

void ZorvoAdsSettings::ResetToDefaults()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
    m_EnabledPlatforms = 0xFFFFFFFFu;
    m_IosGameId.clear();
    m_AndroidGameId.clear();
}

template<class TransferFunction>
void ZorvoAdsSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER_GLOBAL_GAME_MANAGER_BASE(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_EnabledPlatforms, "m_EnabledPlatforms");
    transfer.Transfer(m_IosGameId, "m_IosGameId");
    transfer.Align();
    transfer.Transfer(m_AndroidGameId, "m_AndroidGameId");
    transfer.Align();
}
IMPLEMENT_OBJECT_SERIALIZE(ZorvoAdsSettings)
INSTANTIATE_PLAYER_TRANSFER(ZorvoAdsSettings)

ZorvoAnalyticsManager::ZorvoAnalyticsManager(int memLabel)
    : GlobalGameManager(memLabel), m_Enabled(false), m_InitializeOnStartup(true), m_TestMode(false)
{
}

void ZorvoAnalyticsManager::ResetToDefaults()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
}

template<class TransferFunction>
void ZorvoAnalyticsManager::Transfer(TransferFunction& transfer)
{
    TRANSFER_GLOBAL_GAME_MANAGER_BASE(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
    transfer.Align();
    transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
    transfer.Align();
}
IMPLEMENT_OBJECT_SERIALIZE(ZorvoAnalyticsManager)
INSTANTIATE_PLAYER_TRANSFER(ZorvoAnalyticsManager)

void RegisterAdsAndAnalyticsClassImplementations()
{
    SetClassImplementation(ZorvoAdsSettings::kClassID, &ZorvoAdsSettings::ProduceInstance, int(sizeof(ZorvoAdsSettings)));
    SetClassImplementation(ZorvoAnalyticsManager::kClassID, &ZorvoAnalyticsManager::ProduceInstance,
                           int(sizeof(ZorvoAnalyticsManager)));
}
