#pragma once
// The home scene: the current scene and its variant, the map name, the map entry routine, the
// scene's value slots and its line window.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
class HomeSceneManager final : public Singleton<HomeSceneManager>
{
    ZORVO_CLASS(HomeSceneManager, Singleton<HomeSceneManager>)

    uint16_t sceneId = 0;
    uint8_t sceneVariant = 0;
    uint8_t mapKind = 0;
    uint8_t blocked = 0;
    bool mapFlag18 = false;
    // The scene is loaded and may run event scripts.
    bool sceneReady = true;

    void SetMapName(const System::Ref<System::String>& name);
    // Builds the scene-load routine of the map and starts it. Alias: BuildSceneLoad,
    // CreateMapEntryRoutine.
    void StartMapEntry(uint16_t mapId, uint8_t mode, uint32_t value, bool flag, float x, float z);
    void ClearSceneValues();
    // Keys 1 to the table length; others are ignored.
    void SetSceneValue(uint8_t key, uint16_t value);
    // Opens window 116 with [1]. Alias: OpenLineWindow.
    void SetFlagList(int32_t count, const std::vector<bool>& flags);
    bool HasMapFlag18() const { return mapFlag18; }
    uint8_t IsBlocked() const { return blocked; }
    uint16_t GetSceneId() const { return sceneId; }
    uint8_t GetSceneVariant() const { return sceneVariant; }
    bool IsSceneReady() const { return sceneReady; }
    // Leaves the scene an event script set up: the window-56 controller, windows 46 and 52, the
    // battle and a player state are reset and (1,68) is sent.
    void LeaveScriptScene();
    // The scene's value slots 1-10 (value in the high 16 bits); 0 for other slots.
    uint32_t slotEntries[10] = {};
    uint32_t GetSlotEntry(int32_t slot) const { return slot >= 1 && slot <= 10 ? slotEntries[slot - 1] : 0; }
    bool IsMapKind2Or7() const { return mapKind == 2 || mapKind == 7; }
};
} // namespace Game
