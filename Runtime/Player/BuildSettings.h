#pragma once
// The global manager in slot 10 that records how the content was built: the scene list, preloaded
// plug-ins, build switches, the engine version that built it, type hashes and the preferred
// rendering interfaces.

#include <map>
#include <string>
#include <vector>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/Player/SettingsFieldTypes.h"

class BuildSettings : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(BuildSettings, GlobalGameManager, ClassID_BuildSettings)

    void PostLoad(int mode) override;

    // The stored hash, or the all-zero hash when the key is not stored (bisection of sorted pairs).
    Hash128 GetRuntimeClassHash(int classID) const;
    Hash128 GetScriptHash(const Hash128& key) const;

    std::vector<std::string> scenes;
    std::vector<std::string> preloadedPlugins;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    std::string m_Version;
    std::string m_AuthToken;
    // Sorted by key as stored; loading does not sort them.
    std::vector<std::pair<int, Hash128>> runtimeClassHashes;
    std::vector<std::pair<Hash128, Hash128>> scriptHashes;
    dynamic_array<int> m_GraphicsAPIs;

    // Derived at run time.
    std::vector<std::string> levelNames;
    uint32_t buildVersionNumber;
};

// The manager in slot 10, or null.
BuildSettings* GetBuildSettingsPtr();
BuildSettings& GetBuildSettings();
