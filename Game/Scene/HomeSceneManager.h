#pragma once
// The home scene: the current map, its rows and its scene mode, the camera rig with its presets and
// zoom curves, the sun and its day and night, the two scene environments and the map's backdrop, the
// map's music, its lines and value slots, and the scene becoming ready. The battle's camera moves
// still go to a recording camera controller (CameraController); operations not built yet record
// their calls (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Hook.h"
#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Tweening
{
class Tween;
}

namespace Game
{
class EffectDisplayInfo;
class DayNightCycle;
class SceneEnvironment;
class TouchCameraCtrl;
struct MapRow;
struct MapSettingsRow;

class CameraController final : public System::Object
{
    ZORVO_CLASS(CameraController, System::Object)

public:
    struct Move
    {
        ZorvoEngine::Vector3 position;
        float seconds;
    };
    // The battle's camera moves, stop and shakes, kept in order and played on the home scene's
    // camera rig while it exists: a move tweens the rig, the stop ends the rig's tween, a shake
    // shakes the rig's camera about where it stands. A shake's first value is its vibrato, its
    // second its strength in world units (the kinds give 20/0.2, 60/0.4, 40/0.5).
    static constexpr float kShakeRandomness = 90.0f;
    // The moves and shakes are kept as a record of the latest ones, at most this many each.
    static constexpr size_t kRecordsKept = 64;
    void MoveTo(ZorvoEngine::Vector3 position, float seconds);
    void Restore();
    void Shake(float vibrato, float seconds, float strength);
    System::Ref<Tweening::Tween> shakeTween;
    std::vector<Move> moves;
    std::vector<ZorvoEngine::Vector3> shakes; // vibrato, seconds, strength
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

    // The battle's close-up (CameraCloseUp.cpp): a camera of its own, drawn over the scene's, that sees
    // one layer. It is made on first use; PlayCloseUp puts the target's objects on the layer and the
    // camera beside the target, where it pushes in a little over half a second (times the battle's
    // time factor); EndCloseUp takes it away again.
    static constexpr float kCloseUpDepth = 10;
    static constexpr float kCloseUpPush = 0.8f;
    void SetCloseUpLayer(int32_t layer);
    void PlayCloseUp(const System::Ref<ZorvoEngine::Transform>& target, int32_t layer, float speed);
    void EndCloseUp();
    System::Ref<ZorvoEngine::Camera> CloseUpCamera();
    System::Ref<ZorvoEngine::Camera> closeUpCamera;
    System::Ref<Tweening::Tween> closeUpMove;
};

class HomeSceneManager final : public Singleton<HomeSceneManager>, public IEventListener<StateCode>
{
    ZORVO_CLASS(HomeSceneManager, Singleton<HomeSceneManager>)

public:
    // ---- Camera presets (local position and angles of the rig's camera) ----
    // Scene modes: no map, a single-area scene, the world map, the battle view.
    static constexpr uint8_t kModeNone = 0;
    static constexpr uint8_t kModeScene = 1;
    static constexpr uint8_t kModeWorld = 2;
    static constexpr uint8_t kModeBattle = 3;
    ZorvoEngine::Vector3 preset1Position{12.39f, 16.43f, -12.48f};
    ZorvoEngine::Vector3 preset1Angles{40.78f, 315.0f, 1.12f};
    ZorvoEngine::Vector3 preset2Position{12.39f, 16.43f, -12.48f};
    ZorvoEngine::Vector3 preset2Angles{40.78f, 315.0f, 1.12f};
    // The world map on the special maps (id 9001 on, first option 1).
    ZorvoEngine::Vector3 preset2bPosition{8.1f, 3.8f, -0.6f};
    ZorvoEngine::Vector3 preset2bAngles{11.9f, 273.9f, 0.0f};
    ZorvoEngine::Vector3 preset3Position{17.96f, 11.72f, -11.95f};
    // The battle view on wide screens.
    ZorvoEngine::Vector3 preset3AltPosition{14.2f, 9.5f, -9.4f};
    ZorvoEngine::Vector3 preset3Angles{28.92f, 302.53f, 1.43f};
    static constexpr uint16_t kSpecialMapFirst = 9001;
    struct CameraPreset
    {
        ZorvoEngine::Vector3 position;
        ZorvoEngine::Vector3 angles;
        float nearClip;
        // The battle view narrows the field of view to 35 degrees.
        bool narrowFov;
    };
    // The preset of a scene mode for the current map and screen (any other mode: the origin, 0.01).
    CameraPreset PresetForMode(uint8_t mode) const;
    // Gives the mode's preset to the camera controller (when it exists).
    void ApplyCameraPreset(uint8_t mode);
    // The world map of an ordinary map (id below 9000): pinches move along the zoom curves.
    bool IsFieldZoomScene() const { return sceneMode == kModeWorld && mapRowId < 9000; }
    // The zoom curves from preset 1 to preset 2 at t (0-1): p0 + (p3 - p0)(3t^2 - 2t^3).
    ZorvoEngine::Vector3 EvalZoomPosition(float t) const;
    ZorvoEngine::Vector3 EvalZoomRotation(float t) const;
    static ZorvoEngine::Vector3 EvalZoomCurve(ZorvoEngine::Vector3 p0, ZorvoEngine::Vector3 p3, float t);
    // The manager's own object, kept across scenes: the camera rig and the sun are its children.
    static constexpr const char* kHomeObjectName = "HomeScene";
    System::Ref<ZorvoEngine::GameObject> homeObject;
    System::Ref<ZorvoEngine::Transform> GetHomeTransform();
    // The rig object with the touch camera under the manager's object, made once; the rig gets its
    // camera at once (the scene's main camera, else a child of its own).
    static constexpr const char* kCameraRigName = "TouchCamera";
    static constexpr const char* kAuxiliaryName = "SceneAuxiliary";
    static constexpr const char* kCameraName = "SceneCamera";
    void CreateCameraController();
    // The camera follows the target (none: the player's model, when there is one) from where it
    // snaps to at once; in the battle view it follows nothing. With snap the rig jumps there again.
    void SetCameraFollowTarget(const System::Ref<ZorvoEngine::Transform>& target, bool snap);
    // The layers the created camera sees: 0, 9, 12 and 30.
    static constexpr int32_t kCameraLayers = (1 << 0) | (1 << 9) | (1 << 12) | (1 << 30);
    System::Ref<ZorvoEngine::GameObject> cameraRig;
    System::Ref<TouchCameraCtrl> cameraController;
    System::Ref<TouchCameraCtrl> GetTouchCamera() const;
    // The rig's camera, which sees the map and the battle (null while there is no live rig).
    System::Ref<ZorvoEngine::Camera> GetCamera() const;

    // ---- Environments and the backdrop ----
    // The current map's environment and the one a battle backdrop of another scene loads into.
    System::Ref<SceneEnvironment> mainEnvironment;
    System::Ref<SceneEnvironment> sideEnvironment;
    void EnsureMainEnvironment();
    const System::Ref<SceneEnvironment>& GetMainEnvironment() const { return mainEnvironment; }
    uint8_t GetMainSceneKey() const;
    uint8_t GetMainVariantKey() const;
    // No map shown: each environment forgets its scene, its data and its prefab sets.
    void UnloadEnvironments();
    // The map's background object, loaded once from its resource and kept under the manager; it
    // shows the main environment's first ground texture.
    static constexpr const char* kBackdropPath = "Scene/MapBackdrop";
    static constexpr const char* kBackdropName = "MapBackdrop";
    System::Ref<ZorvoEngine::GameObject> backdrop;
    System::Ref<ZorvoEngine::Material> backdropMaterial;
    System::Ref<System::IEnumerator> CreateBackdropRoutine();
    // The backdrop hidden, its texture dropped.
    void HideBackdrop();
    // A battle against another scene's backdrop: the scene is loaded into the side environment
    // (or, when the main one shows it, refreshed there without taking its id), the backdrop built
    // and the spawner's special objects handed to the battle stage.
    System::Ref<System::IEnumerator> CreateBattleBackdropRoutine(uint8_t sceneKey, uint8_t variantKey);

    // ---- The map's rows ----
    // Takes the map row and its rule row: id, kind, first option, music, flags word, effect rule
    // and effect rows (the built rule row's last three values).
    void SetMapRows(const MapRow& row, const MapSettingsRow& rule);
    uint16_t mapRowId = 0;
    uint32_t mapOption0 = 0;
    uint16_t mapMusic = 0;
    uint16_t battleMusic = 0;
    uint32_t mapRuleId = 0;
    uint32_t mapFlags = 0;
    uint8_t mapRuleEffect = 0;
    uint16_t mapRuleRowA = 0;
    uint16_t mapRuleRowB = 0;
    uint16_t effectRule = 0;
    uint16_t effectRowA = 0;
    uint16_t effectRowB = 0;
    uint16_t GetMapRuleId() const { return static_cast<uint16_t>(mapRuleId); }
    uint16_t GetEffectRule() const { return effectRule; }
    bool HasRuleFlag(int32_t flag) const;
    bool HasMapFlag5() const { return HasRuleFlag(5); }
    bool HasMapFlag6() const { return HasRuleFlag(6); }
    bool HasMapFlag7() const { return HasRuleFlag(7); }
    bool HasMapFlag10() const { return HasRuleFlag(10); }
    bool HasMapFlag12() const { return HasRuleFlag(12); }
    bool HasMapFlag20() const { return HasRuleFlag(20); }
    bool HasMapFlag23() const { return HasRuleFlag(23); }
    bool HasMapFlag24() const { return HasRuleFlag(24); }
    // What the home scene needs of the battle, which sits above it (the game installs it at
    // start-up): the battle scene's camera point (the rig's place in the battle view) and the
    // battle's reset.
    struct BattleLink
    {
        Hook<ZorvoEngine::Vector3()> cameraPoint{"HomeSceneManager::BattleLink", "cameraPoint"};
        Hook<void()> resetBattle{"HomeSceneManager::BattleLink", "resetBattle"};
        // The battle stage takes the spawner's special objects of a battle backdrop.
        Hook<void(const std::vector<System::Ref<ZorvoEngine::GameObject>>&)> takeSpecialObjects{"HomeSceneManager::BattleLink",
                                                                                                 "takeSpecialObjects"};
    };
    static BattleLink& Battle()
    {
        static BattleLink link;
        return link;
    }
    // The music goes out through the sound manager the game installs at start-up (the sound layer
    // sits above the scene); without one it is only recorded.
    using MusicPlayer = Hook<void(int32_t soundId)>;
    static MusicPlayer& Music()
    {
        static MusicPlayer player{"HomeSceneManager", "Music"};
        return player;
    }
    // Made at load, so that the composition's check finds it before the first call.
    static inline const bool s_MusicMade = (Music(), true);
    // The map's effect on an actor's display by the low byte of the effect rule: 1 by the actor's
    // kind (row A for kind kMapEffectKind, else B), 2 by its group (row A for the player's group,
    // else B), 3 by its side (5: row B, 4: row A); a zero row id falls through to none. A chosen
    // row with an id gives the display its two display ids, duration and scale; a display without
    // a first display id is left alone. Returns the row id used (0: none).
    static constexpr uint8_t kMapEffectKind = 1;
    uint16_t ChooseMapEffectRow(uint8_t kind, uint16_t groupId, uint8_t side) const;
    uint16_t ApplyMapEffect(EffectDisplayInfo& info, uint8_t kind, uint16_t groupId, uint8_t side) const;
    // The sound played when no map is shown.
    static constexpr int32_t kNoMapMusic = 1;
    // The light's intensity for the sun's x angle.
    void SetLightIntensityByAngle(float degrees);
    // Back from the battle view: the previous mode (following the player), then day and night.
    void RestorePreviousMode();

    // ---- Scene events (hub state codes) ----
    // The units loaded, the actors loaded: the scene becomes ready once both have come in (either
    // is enough); 8 stops the player's actor.
    static constexpr int32_t kEventUnitsLoaded = 2;
    static constexpr int32_t kEventActorsLoaded = 3;
    static constexpr int32_t kEventSceneReady = 4;
    static constexpr int32_t kEventStopPlayer = 8;
    static constexpr int32_t kWindowMapPanel = 8;
    // Start: the module entry pending, the camera rig and the sun made, the slots cleared, no map
    // (following the player), and the hub's scene events heard.
    void Init() override;
    void OnRelease() override;
    // The return to the login screen (the map left before it): what the account made of the scene
    // goes, as for a manager just made: the module entry pending again, the slots, the lines, the
    // blocking and the last map entry's values cleared. The camera rig, the sun and the environments
    // stay.
    void ResetAccount();
    void OnEvent(const StateCode& code) override;
    // Once per map: the wait window is shown again, window 8 opens and event 4 is raised.
    void MarkSceneReady();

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
    using MapEntryStarter = Hook<void(uint16_t mapId, uint8_t line, uint32_t value, bool force, float x, float z)>;
    static MapEntryStarter& MapEntryStart()
    {
        static MapEntryStarter starter{"HomeSceneManager", "MapEntryStart"};
        return starter;
    }
    static inline const bool s_MapEntryStartMade = (MapEntryStart(), true);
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
    bool HasMapFlag18() const { return mapFlag18 || HasRuleFlag(18); }
    uint8_t IsBlocked() const { return blocked; }
    uint16_t GetSceneId() const { return sceneId; }
    uint8_t GetSceneVariant() const { return sceneVariant; }
    bool IsSceneReady() const { return sceneReady; }
    // Leaves the world an event script set up: the window-56 controller is reset, window 46
    // refreshed when loaded, window 52 closed, the battle reset and (1, 68) sent with the waiting
    // indicator. Alias: LeaveScriptScene.
    void ExitWorld();
    void LeaveScriptScene() { ExitWorld(); }
    static constexpr int32_t kWindowChoice = 46;
    static constexpr int32_t kWindowScript = 52;
    // The scene's value slots 1-10 (value in the high 16 bits); 0 for other slots.
    uint32_t slotEntries[10] = {};
    uint32_t GetSlotEntry(int32_t slot) const { return slot >= 1 && slot <= 10 ? slotEntries[slot - 1] : 0; }
    bool IsMapKind2Or7() const { return mapKind == 2 || mapKind == 7; }

    uint8_t GetSceneMode() const { return sceneMode; }
    // The previous mode is kept; the map rule's effect values are taken, the camera preset and the
    // sun's tilt applied, the camera's pinch zoom switched on in the walkable maps (modes 1 and 2)
    // and off in the others, the camera (with follow) put on the player, and the mode's music played.
    void SetSceneMode(uint8_t mode, bool follow);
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
    // The map's effect on the display of an actor by its own kind, group and side. Alias:
    // ApplyMapEffect (of a display record).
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
    System::Ref<ZorvoEngine::GameObject> auxiliaryChild;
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
    bool m_Listening = false;
    bool m_Starting = false;
};
} // namespace Game
