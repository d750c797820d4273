#pragma once
// Map switching: the server's map entry (2, 1) starts the map-entry routine, which tears the old
// map down, loads the new one step by step while the wait window shows the progress, and reports
// back with (2, 2). Leaving (map id 0) only tears down; the same map and line without the force
// flag only moves the player.

#include "Game/Foundation/Hook.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>

namespace Game
{
struct MapSwitch
{
    // The window the entry closes and the main window it returns to.
    static constexpr int32_t kWindowMapPanel = 8;
    // The steps of a full entry, and of leaving.
    static constexpr uint16_t kEntrySteps = 6;
    static constexpr uint16_t kLeaveSteps = 1;
    // Scene events raised on the hub: the map is entered, the map is left.
    static constexpr int32_t kSceneEventEntered = 1;
    static constexpr int32_t kSceneEventLeft = 5;

    // The placement value of an entry's 32-bit value: the value / 1000, 0 for the all-ones value.
    static uint32_t PlacementValue(uint32_t value) { return value == 0xFFFFFFFFu ? 0 : value / 1000; }

    // The map-entry routine (map id 0: leave the map).
    static System::Ref<System::IEnumerator> CreateMapEntryRoutine(uint16_t mapId, uint8_t line, uint32_t value, bool force, float x,
                                                                  float z);
    // The clean-up before another map (or none) is entered.
    static System::Ref<System::IEnumerator> CreateLeaveRoutine();
    // After a full entry: the pending module entry and the main window.
    static void AfterMapEntry();
    // Starts the map-entry routine through the routine runner (what the home scene's map entry
    // calls once the game installed it).
    static void Start(uint16_t mapId, uint8_t line, uint32_t value, bool force, float x, float z);
    // The login's 3D stages (the intro stage and the login backdrop) cleared when a map is left;
    // the login windows, which own them, install it.
    static inline Hook<void()> resetLoginStages{"MapSwitch", "resetLoginStages"};
    // The map whose entry just ended (its id): the game logs it; a test or tool may listen.
    using ReadyListener = std::function<void(uint16_t mapId)>;
    static ReadyListener& OnMapReady()
    {
        static ReadyListener listener;
        return listener;
    }
};

// The start of the guide map (map 999 while the player's guide flag 1996 is not set): once the
// scene is ready the player's model stands at its start, the camera at its own place without
// following, the model on the layers of object kind 16; sequence 20026 starts on it and window 62
// opens.
struct GuideMapStart
{
    static constexpr uint16_t kGuideMap = 999;
    static constexpr int32_t kObjectKind = 16;
    static constexpr ZorvoEngine::Vector3 kPlayerPosition{76.938f, 11.0f, 69.25f};
    static constexpr ZorvoEngine::Vector3 kPlayerEuler{0, 30, 0};
    static constexpr ZorvoEngine::Vector3 kCameraPosition{74.09f, 0.93f, 68.69f};
    static constexpr int32_t kSequence = 20026;
    static constexpr uint8_t kOwnerKind = 2;
    static constexpr uint8_t kAnyTrigger = 0;
    static constexpr int32_t kWindowGuide = 62;
    static bool IsGuideMap(uint16_t mapId);
    static void PlaceForGuide();
};
} // namespace Game
