#pragma once
// The game's entry behaviour: on wake it sets up the edition and points the game's clocks and
// loaders at the engine; on start it registers the network handlers and runs the start-up routine;
// every frame it pumps the connection and dispatches what arrived; on quit it logs out.

#include "Game/Foundation/Hook.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Behaviour/StartupState.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>
#include <string>

namespace Game
{
class AssetSource;

// The UI's start-up work, installed by the UI manager when it is set up: the window preload (run
// once, before the waiting window opens), the sprite atlases (stage 6) and the start-up windows
// (stage 7). A step left empty is skipped.
struct StartupUi
{
    using Routine = Hook<System::Ref<System::IEnumerator>()>;
    static inline Routine PreloadWindows{"StartupUi", "PreloadWindows"};
    // The dialogs every failure of the start-up is told through (the message box, the notices).
    static inline Routine LoadDialogs{"StartupUi", "LoadDialogs"};
    static inline Routine LoadSprites{"StartupUi", "LoadSprites"};
    static inline Routine LoadStartupWindows{"StartupUi", "LoadStartupWindows"};
    // The three-button box the Android back key opens (quit or stay).
    static inline Hook<void()> BackKeyBox{"StartupUi", "BackKeyBox"};
};

class GameEntry : public MonoSingleton<GameEntry>
{
    ZORVO_CLASS(GameEntry, MonoSingleton<GameEntry>)

    using StartupFactory = std::function<System::Ref<System::IEnumerator>()>;

    // What a device without a usable network reports as its local address (a setting).
    static constexpr const char* kNoNetworkAddress = "0.0.0.0";
    static const std::string& NoNetworkAddress() { return s_NoNetworkAddress; }
    static void SetNoNetworkAddress(std::string address) { s_NoNetworkAddress = std::move(address); }
    static constexpr int32_t kTargetFrameRate = 30;
    // The platform value of Android and the key code its back key produces.
    // The two texts IsOsMatch looks for in the URL-escaped operating system name.
    static constexpr const char* kOsText1 = "iPhone";
    static constexpr const char* kOsText2 = "iPad";
    // The object of the first scene that is kept alive with the entry object, when the scene has it.
    static constexpr const char* kKeepAliveName = "GameKeepAlive";
    // The object that carries the path-finding kit's host.
    static constexpr const char* kPathFindingName = "PathFinding";
    // The intro movie, played full screen on black before start-up.
    static constexpr const char16_t* kIntroMovie = u"Movies/intro.mp4";
    // The position report goes out at most this often while the player walks.
    static constexpr float kReportInterval = 0.2f;
    // The home scene's mode in which positions are not tracked, and the one with walk encounters.
    static constexpr uint8_t kSceneModeNoTracking = 3;
    static constexpr uint8_t kSceneModeEncounters = 2;
    // The bag window, and the window whose bag page counts as the bag too.
    static constexpr int32_t kWindowBag = 71;
    static constexpr int32_t kWindowBagAlt = 15;

    // Engine time in seconds of the last position report, and the position then.
    float lastReportTime = 0;
    ZorvoEngine::Vector3 lastReportPosition{0, 0, 0};
    // The server time handed to the event hub's clock channel, copied every frame once logged in.
    System::DateTime serverClock;

    // Engine messages.
    void Awake();
    void Start();
    void Update();
    // After the frame's updates: the bag window's refresh and the position report.
    void LateUpdate();
    void OnApplicationQuit();

    // While window 71 (or else window 15) is shown, the bag controller rebuilds its lists if they
    // changed.
    static void PollWindow71();
    // Reports the player's walking position to the server (at most every 0.2 s, only on a
    // horizontal move) and, in scene mode 2, runs the walk-encounter check.
    void TrackPlayerPosition();

    // The packaged and persistent folders of the asset paths, from the engine's folders.
    static void UseEngineFolders();
    // The engine settings, the network handler table, the battle tables and the screen values.
    static void InitGame();
    // The formation controller's calls up to the role, group and model features.
    static void InstallFormationServices();
    static void InstallModule4Services();
    // The hooks through which scene actions and walk encounters ask about the battle and the
    // player's actor (hooks already installed are kept).
    static void InstallSceneGates();
    // The jumps' walk to a destination, the gate of window 42 and the windows entered by their feature.
    static void InstallJumps();
    static constexpr uint16_t kGroupWindowId = 137;
    // The notices of a walk a jump starts: where it goes, and that it cannot go.
    static constexpr int32_t kOnTheWayText = 990002;
    static constexpr int32_t kCannotReachText = 990003;
    // The lower layers' hooks into the features above them (ComposedHooks.cpp).
    static void InstallComposedHooks();
    // Stores the screen size and the UI scale (the UI's reference width over the screen width)
    // with the tables.
    static void RecordScreenValues();
    // The x of the UI canvas scaler's reference resolution, supplied by the UI manager. Without a
    // source (or with no screen width) the UI scale is left as it is.
    using ReferenceWidthSource = std::function<float()>;
    static void SetUiReferenceWidthSource(ReferenceWidthSource source) { s_UiReferenceWidth = std::move(source); }
    // Starts the start-up routine (again) through the routine runner.
    static void RestartStartup();
    static void StartStartupSequence() { RestartStartup(); }
    static void SetStartupOption2() { StartupState::option2 = 1; }
    // The game's start-up sequence: network check, update check, data tables, release of unused
    // assets, then the login window.
    static System::Ref<System::IEnumerator> CreateStartupRoutine();
    // Replaces the start-up routine (null: the game's own).
    static void SetStartupRoutine(StartupFactory factory);
    // The asset source the bootstrap installs when none is installed yet; the engine's own when
    // none is set.
    static void SetDefaultAssetSource(AssetSource* source);
    static int32_t StartupRuns() { return s_StartupRuns; }
    // Whether the operating system's name, URL-escaped, holds the first or else the second text.
    static bool IsOsMatch();
    static void NoOp() {}
    // Makes the game's UI (its manager object) when the entry object awakes; a program that
    // carries the UI installs it. Without one the game runs without windows.
    using UiFactory = std::function<void()>;
    static void SetUiFactory(UiFactory factory) { s_UiFactory = std::move(factory); }

private:
    static inline StartupFactory s_Startup;
    static inline Hook<void()> s_UiFactory{"GameEntry", "UiFactory"};
    static inline Hook<float()> s_UiReferenceWidth{"GameEntry", "UiReferenceWidth",
                                                  "set by the UI manager as it is set up; before that the UI scale stays"};
    static inline AssetSource* s_DefaultSource = nullptr;
    static inline int32_t s_StartupRuns = 0;
    static inline std::string s_NoNetworkAddress = kNoNetworkAddress;
};

// Makes the game's behaviours known to the managed runtime, so that a scene can carry them.
// Called by the player program before the engine starts.
void RegisterGameScripts();
} // namespace Game
