#pragma once
// The home scene: the current scene and its variant, the map name, the map entry routine, the
// scene's value slots and its line window; built so far as the battle needs it headless: the scene
// mode byte (with the previous mode), the current map id and variant, a map load that ends the next
// frame, and a camera controller that records the moves it is asked for.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ZorvoEngine
{
class GameObject;
class Transform;
}

namespace Game
{
class EffectDisplayInfo;
class DayNightCycle;

class CameraController final : public System::Object
{
    ZORVO_CLASS(CameraController, System::Object)

public:
    struct Move
    {
        ZorvoEngine::Vector3 position;
        float seconds;
    };
    void MoveTo(ZorvoEngine::Vector3 position, float seconds) { moves.push_back({position, seconds}); }
    void Restore() { ++restores; }
    void Shake(float strength, float seconds, float second) { shakes.push_back({strength, seconds, second}); }
    std::vector<Move> moves;
    std::vector<ZorvoEngine::Vector3> shakes; // strength, seconds, second value
    int32_t restores = 0;
    // The touch camera's follow switch and target (null: the player's model), its culling mask (-1:
    // every layer, the saved mask) and the snaps back to the follow position; kept as fields until
    // the touch camera is built. Its transform is null until the camera rig exists.
    bool followEnabled = false;
    System::Ref<ZorvoEngine::Transform> followTarget;
    int32_t cullingMask = -1;
    int32_t savedCullingMask = -1;
    int32_t snaps = 0;
    System::Ref<ZorvoEngine::Transform> transform;
};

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
    // Builds the scene-load routine of the map and starts it through the installed map-entry
    // starter (the game installs the map switch at start-up); the call is recorded as well. Alias:
    // BuildSceneLoad, CreateMapEntryRoutine.
    void StartMapEntry(uint16_t mapId, uint8_t mode, uint32_t value, bool flag, float x, float z);
    using MapEntryStarter = std::function<void(uint16_t mapId, uint8_t line, uint32_t value, bool force, float x, float z)>;
    static MapEntryStarter& MapEntryStart()
    {
        static MapEntryStarter starter;
        return starter;
    }
    // The map switch's progress: steps done of the switch's steps (0 without a switch).
    uint16_t switchStepsDone = 0;
    uint16_t switchStepsTotal = 0;
    float GetSwitchProgress() const { return switchStepsTotal == 0 ? 0.0f : float(switchStepsDone) / float(switchStepsTotal); }
    // The placement value of the last map entry (its value / 1000).
    uint32_t placementValue = 0;
    // Set when the module-10 feature is to be entered after the next map entry.
    bool pendingModuleEntry = false;
    // Clears all ten value slots. Alias: ClearSlots.
    void ClearSceneValues();
    // The slot's (1-10) value; other keys are ignored. Alias: SetSlotValue.
    void SetSceneValue(uint8_t key, uint16_t value);
    // Asks the server for the map's lines (2, 18), with the waiting indicator.
    void QueryLines();
    // Starts the current scene's music (recorded until the scenes carry their music).
    void PlaySceneMusic();
    // Keeps the line count and the lines' availability, then opens window 116 with [1]. Alias:
    // OpenLineWindow.
    void SetFlagList(int32_t count, const std::vector<bool>& flags);
    // True without availability flags; false outside them; else the index's flag.
    bool IsLineOpen(int32_t index) const;
    // Moves the player to a line (from 1): a line outside 1..lineCount shows text 980002, the
    // current line text 980001; otherwise (2, 17) with the line, with the waiting indicator.
    void SwitchLine(int32_t line);
    static constexpr int32_t kTextNoSuchLine = 980002;
    static constexpr int32_t kTextSameLine = 980001;
    // The scene light's shadows: soft when on, none when off.
    void SetShadows(bool on);
    bool shadowsOn = false;
    uint8_t currentLine = 0;
    uint8_t lineCount = 0;
    bool hasLineFlags = false;
    std::vector<bool> lineFlags;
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

    uint8_t GetSceneMode() const { return sceneMode; }
    // The previous mode is kept; apply leaves the follow-up to ApplySceneMode.
    void SetSceneMode(uint8_t mode, bool apply);
    void ApplySceneMode() { ++appliedModes; }
    uint8_t GetMapId() const { return mapId; }
    uint8_t GetMapVariant() const { return mapVariant; }
    // Loads the map (it is current from the next frame on).
    System::Ref<System::IEnumerator> CreateMapLoadRoutine(uint8_t map, uint8_t variant);
    // Loads the scene set-up of the number (current from the next frame on); the further values
    // (a load budget, a spot, a flag and a step count) are recorded with the call.
    System::Ref<System::IEnumerator> CreateSetupLoadRoutine(uint16_t setup, int32_t budget, int32_t spot, int32_t flag,
                                                            int32_t steps);
    System::Ref<CameraController> GetCameraController();

    // Where the player's own model starts while the first steps are not done.
    static constexpr ZorvoEngine::Vector3 kStartPosition{0, 0, 0};
    static constexpr ZorvoEngine::Vector3 kStartEuler{0, 180, 0};
    // Scene 999 while the player's flag 1996 is not set.
    bool IsTutorialScene(uint16_t id) const;
    // Recording until the scene-specific display rules are built.
    void AdjustDisplayInfo(const System::Ref<EffectDisplayInfo>& info);
    // The touch camera looks at the object (null: the player actor's model).
    void FocusCamera(const System::Ref<ZorvoEngine::GameObject>& target, bool apply);

    // The move report: unless one is pending (the player state's move flag, cleared by the reply),
    // marks it pending and sends (2, 6) with x and z, without the waiting indicator.
    void SendMove(ZorvoEngine::Vector3 position);
    void NoOp() {}

    // The start-up option byte, copied from the start-up state when start-up ends: set, the sun
    // follows the server clock (day and night).
    uint8_t startOption = 0;
    bool IsDayNightEnabled() const { return startOption != 0; }

    // The scene's sun: a directional light (warm white, intensity 1.3, soft shadows at 0.6) with the
    // day-and-night cycle on its object, made once; its shadows follow the player's setting 5.
    static constexpr const char* kSunName = "SunLight";
    void CreateSunLight();
    System::Ref<ZorvoEngine::GameObject> sunLight;
    System::Ref<DayNightCycle> dayNight;
    // The sun's tilt for a scene mode: (90 with day and night, else 70, 30, 0) in modes 1-3, none
    // otherwise.
    void ApplyLightRotation(uint8_t mode);
    // With day and night on (and a sun made): start the cycle at the server time, follow it (every
    // frame after the server clock is refreshed), stop it (leaving a map).
    void BeginDayNight(const System::DateTime& serverTime);
    void UpdateDayNight(const System::DateTime& serverTime);
    void StopDayNight();
    uint8_t sceneMode = 0;
    uint8_t previousMode = 0;
    uint8_t mapId = 0;
    uint8_t mapVariant = 0;
    int32_t appliedModes = 0;
    int32_t mapLoads = 0;

private:
    System::Ref<CameraController> m_Camera;
};
} // namespace Game
