#pragma once
// The scene's occlusion manager (slot 21): it hands the scene's baked occlusion data to the
// occlusion module on reading, keeps the loaded handle, and lists the renderers and portals in the
// order the baked data numbers them.

#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"

struct OcclusionData;
class OcclusionPortal;
class Renderer;

class SceneSettings : public LevelGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(SceneSettings, LevelGameManager, ClassID_SceneSettings)
    ~SceneSettings() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    // Whether baked occlusion data is loaded.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return m_OcclusionData != nullptr; }

    // Gives the loaded data back to the occlusion module.
    void ReleaseOcclusionData();
    // Loads bytes as this scene's data (releasing what was loaded); null data for refused bytes.
    void SetOcclusionDataBytes(const uint8_t* bytes, uint32_t count);

    OcclusionData* GetOcclusionData() const { return m_OcclusionData; }
    dynamic_array<PPtr<Renderer>>& GetPVSObjectsArray() { return m_PVSObjectsArray; }
    dynamic_array<PPtr<OcclusionPortal>>& GetPVSPortalsArray() { return m_PVSPortalsArray; }
    const dynamic_array<PPtr<Renderer>>& GetPVSObjectsArray() const { return m_PVSObjectsArray; }
    const dynamic_array<PPtr<OcclusionPortal>>& GetPVSPortalsArray() const { return m_PVSPortalsArray; }

private:
    OcclusionData* m_OcclusionData = nullptr;
    dynamic_array<PPtr<Renderer>> m_PVSObjectsArray;
    dynamic_array<PPtr<OcclusionPortal>> m_PVSPortalsArray;
};

// The scene settings of manager slot 21; GetSceneSettingsPtr answers null when the slot is empty.
SceneSettings& GetSceneSettings();
SceneSettings* GetSceneSettingsPtr();
