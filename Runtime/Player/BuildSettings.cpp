#include "Runtime/Player/BuildSettings.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>

#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_OBJECT_CLASS(BuildSettings)

BuildSettings::BuildSettings(int memLabel)
    : GlobalGameManager(memLabel),
      enableDynamicBatching(true),
      isDebugBuild(true),
      usesOnMouseEvents(true),
      m_Version("1.6.0"),
      m_GraphicsAPIs(kMemDynamicArray),
      buildVersionNumber(VersionStringToNumber("1.6.0"))
{
}

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    // The maps keep their stored order: they are lists of pairs written under the "map" type name.
    transfer.TransferWithTypeString(runtimeClassHashes, "runtimeClassHashes", "map");
    transfer.TransferWithTypeString(scriptHashes, "scriptHashes", "map");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void BuildSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    levelNames = scenes;
    if (levelNames.empty())
    {
        levelNames.push_back("mainData");
        scenes.push_back(std::string());
    }
    else
    {
        levelNames[0] = "mainData";
        for (size_t i = 1; i < levelNames.size(); ++i)
            levelNames[i] = FormatString("level%d", int(i - 1));
    }
    buildVersionNumber = VersionStringToNumber(m_Version.c_str());
}

Hash128 BuildSettings::GetRuntimeClassHash(int classID) const
{
    auto it = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), classID,
                               [](const std::pair<int, Hash128>& entry, int key) { return entry.first < key; });
    return it != runtimeClassHashes.end() && it->first == classID ? it->second : Hash128{};
}

Hash128 BuildSettings::GetScriptHash(const Hash128& key) const
{
    auto it = std::lower_bound(scriptHashes.begin(), scriptHashes.end(), key,
                               [](const std::pair<Hash128, Hash128>& entry, const Hash128& k) { return entry.first < k; });
    return it != scriptHashes.end() && it->first == key ? it->second : Hash128{};
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerPtrFromSlot(kBuildSettings));
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsPtr();
}
