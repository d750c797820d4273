#pragma once
// The explorer's shared parts (GameExplore.h is what the player sees of it): the windows it treats
// apart, the screen as it reads it (ShownWindow, Control), the moves and plans of its actions, and the
// Run its parts share (ExploreScreen.h, ExploreFrontWatch.h, ExploreWatch.h, ExploreRoutes.h,
// ExplorePlanner.h, ExploreActions.h; GameExplore.cpp holds them together).

#include "Tools/GameSample/explorer/GameExplore.h"

#include "Classes/Engine/EngineEntryPoints.h"
#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Characters/SceneTags.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Text/GameGeometry.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/GameUi.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/Driver.h"
#include "Platform/iOS/TextInput.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/explorer/ExploreActChecks.h"
#include "Tools/GameSample/explorer/ExploreBlankScreen.h"
#include "Tools/GameSample/explorer/ExploreBlockCheck.h"
#include "Tools/GameSample/explorer/ExploreBurstCheck.h"
#include "Tools/GameSample/explorer/ExploreChecks.h"
#include "Tools/GameSample/explorer/ExploreGroundCheck.h"
#include "Tools/GameSample/explorer/ExploreLogCheck.h"
#include "Tools/GameSample/explorer/ExploreRouteMap.h"
#include "Tools/GameSample/explorer/ExploreSilentCheck.h"
#include "Tools/GameSample/explorer/ExploreLookCheck.h"
#include "Tools/GameSample/explorer/ExploreStillScreen.h"
#include "Tools/GameSample/explorer/ExploreTextCheck.h"
#include "Tools/GameSample/explorer/ExploreWayBack.h"
#include "Tools/GameSample/explorer/ExploreNames.h"
#include "Tools/GameSample/explorer/ExploreStateWatch.h"
#include "Tools/GameSample/explorer/ExploreOrder.h"
#include "Tools/GameSample/walk/WalkInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

class LoadedObjectQueue;

namespace GameExplore
{
using GameWalk::Alive;
using GameWalk::LabelOf;
using GameWalk::NameOf;
using GameWalk::IndexedName;
using GameWalk::PathName;
using GameWalk::Finger;
using GameWalk::Quoted;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

namespace Play
{
// The windows a person sees over the game and never closes: the notices that come and go by
// themselves, the scene's touch layer, its main menu and the floating texts, the floating gains of a
// role (a power or level that rose), and the chat bar.
constexpr int32_t kNoticeWindow = 5;
constexpr int32_t kFloatingTextWindow = 8;
constexpr int32_t kRoleFloatingTextWindow = 9;
constexpr int32_t kSceneTouchWindow = 49;
constexpr int32_t kSceneMenuWindow = 51;
constexpr int32_t kChatWindow = 103;
constexpr int32_t kHudWindows[] = {kNoticeWindow, kFloatingTextWindow, kRoleFloatingTextWindow, kSceneTouchWindow, kSceneMenuWindow, kChatWindow};
// The guide: a step of it stands over a window and points at the control to tap next, which the person
// follows; it leads on by that control, not by a way back.
constexpr int32_t kGuideWindow = 56;
// The message box: a box a person must be able to read.
constexpr int32_t kBoxWindows[] = {Game::kWindowMessageBox};
constexpr int32_t kDeveloperWindow = 999;
// Home: the main window, or before the game the login window and a new account's role creation,
// which leads on only by its role.
constexpr int32_t kHomeWindows[] = {Game::kWindowMain, Game::kWindowLogin, Game::kWindowCreateRole};
// The highest window id the registry is asked for.
constexpr int32_t kLastWindowId = 999;

constexpr int32_t kLastActions = 30;
// Below this local scale a part is drawn too small to be seen.
constexpr float kUnseenScale = 0.01f;
constexpr int32_t kWayBackEvery = 20;
// The frames a lifted finger takes to reach the controls, and the steps of a slide (as a walk's).
constexpr int32_t kSettleFrames = 2;
constexpr int32_t kSlideSteps = 8;
// How long the game may show nothing to tap at its start, and how long the screen may show no window.
constexpr double kStartLimit = 240.0;
constexpr double kEmptyLimit = 15.0;
// How long after the server is back a request may still time out (the game's own time-out), and when
// the way back is looked for after it.
constexpr double kAwayAfter = 12.0;
// The longest the explorer waits for the screen to settle before it chooses its next action, and
// how long (and how many frames) the same windows show before it does.
constexpr double kSettleBeforeChoosing = 10.0;
constexpr double kSteadyFor = 0.3;
constexpr int32_t kSteadyFrames = 10;
// A line at least this often, so that what runs the player sees it go on.
constexpr double kHeartbeat = 10.0;

inline bool IsHud(int32_t id) { return std::find(std::begin(kHudWindows), std::end(kHudWindows), id) != std::end(kHudWindows); }
inline bool IsBox(int32_t id) { return std::find(std::begin(kBoxWindows), std::end(kBoxWindows), id) != std::end(kBoxWindows); }
inline bool IsHome(int32_t id) { return std::find(std::begin(kHomeWindows), std::end(kHomeWindows), id) != std::end(kHomeWindows); }

inline double Now() { return ios::ActiveDriver().Now(); }

inline std::string Fixed(double v, int digits = 1)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// ---- the log, as it is written ----

struct LogEntry
{
    std::string message;
    int32_t mode = 0;
};
// The log's entries written since the last call, taken.
std::vector<LogEntry> TakeLogEntries();

// ---- the screen ----

struct ShownWindow
{
    int32_t id = 0;
    Ref<Game::UIWindow> window;
    int32_t layer = 0;
    int32_t sibling = 0;
};

// What a person can put a finger on.
struct Control
{
    Ref<GameObject> object;
    int32_t window = 0;
    std::string name;
    // The walk's path to it (empty when its name cannot be written in one) and its coverage key.
    std::string path;
    std::string key;
    bool click = false, press = false, drag = false;
    bool input = false, slider = false, scroll = false;
    // In a row of a list, named by its row (GameWalk::NameInListRow): the list, WINDOW/LIST.
    bool listRow = false;
    std::string list;
    // One of the window's own ways back: Back, Close, X (rank 1), OK (rank 2), a battle's Retreat
    // or Skip (rank 3).
    int32_t wayBack = 0;
};


// ---- what the explorer does ----

// One step of an action, done over frames; the walk's line for it is written once it is done.
struct Move
{
    enum class Kind
    {
        Down,
        Up,
        Slide,
        Wait,
        Keyboard, // until the keyboard an input opened shows
        Text,
        Key,
        Harness,
    };
    Kind kind = Kind::Wait;
    ios::Point point{};
    double seconds = 0;
    std::string text;
    ios::EditKey key = ios::EditKey::Left;
    bool shift = false;
    int32_t count = 1;
    std::string walk;
    // The tap on a window's action after its row was tapped again: judged by the chosen row's check;
    // and that second tap on the row.
    bool action = false;
    bool rowAgain = false;

    static Move Down(ios::Point p, std::string walk) { return Of(Kind::Down, p, 0, {}, std::move(walk)); }
    static Move Up(std::string walk = {}) { return Of(Kind::Up, {}, 0, {}, std::move(walk)); }
    static Move Slide(ios::Point to, std::string walk) { return Of(Kind::Slide, to, 0, {}, std::move(walk)); }
    static Move Wait(double seconds) { return Of(Kind::Wait, {}, seconds, {}, "wait seconds " + Fixed(seconds, 2)); }
    static Move Keyboard() { return Of(Kind::Keyboard, {}, 0, {}, {}); }
    static Move Text(std::string text, std::string walk) { return Of(Kind::Text, {}, 0, std::move(text), std::move(walk)); }
    static Move Harness(const std::string& request) { return Of(Kind::Harness, {}, 0, request, "harness " + request); }
    static Move Key(ios::EditKey key, bool shift, int32_t count, std::string walk)
    {
        Move m = Of(Kind::Key, {}, 0, {}, std::move(walk));
        m.key = key;
        m.shift = shift;
        m.count = count;
        return m;
    }

private:
    static Move Of(Kind kind, ios::Point point, double seconds, std::string text, std::string walk)
    {
        Move m;
        m.kind = kind;
        m.point = point;
        m.seconds = seconds;
        m.text = std::move(text);
        m.walk = std::move(walk);
        return m;
    }
};

struct Plan
{
    std::string what;
    std::vector<Move> moves;
    bool burst = false;
    std::string control;
    int32_t window = 0;
    // A chosen row then its action: the row and the action (keys), and where the action stood.
    std::string row, action;
    Ref<GameObject> actionObject;
    ios::Point actionAt{};
    // The control a tap of the plan puts the finger on (PlanTap): what its check and its answer are
    // judged by.
    Control tapped;
};

// The plan's tap on the control at p: its walk line names the control by its path where it has one.
void PlanTap(Plan& plan, const Control& c, ios::Point p);

// The run as its parts share it: what it was asked to play and what the runs before it found, its
// state and its seed's draws, its actions so far and their walk lines, the finger, the server's
// faults in rough play, the way back, and the map it finds its way by (where controls lead, what
// each window showed, the taps on each control, the windows reached and where each was opened from).
class Run
{
public:
    enum class State
    {
        Starting,
        Idle,
        Acting,
        Ending,
        Ended,
    };

    RunOptions options;
    std::filesystem::path folder;
    std::set<int32_t> sampleWindows, noWayIn;
    // What the runs before this one reached and tapped (-exploreKnown).
    std::set<std::string> knownControls;
    std::set<int32_t> knownWindows;

    State state = State::Starting;
    int32_t endIn = 0;
    Random random{1};
    double started = 0, lastLine = 0;
    int64_t frame = 0;
    // The run's actions, each with its walk lines; the first of them (1) and the current.
    int32_t actions = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> done;
    Finger finger;
    // What the screen showed before the current action, and when.
    ScreenState beforeAction;
    double beforeActionAt = -1e9;
    // Rough play: the fault in effect (0 none, 1 silenced, 2 down), until when, and when the server
    // came back.
    int32_t fault = 0;
    double faultUntil = 0, serverBack = 0;
    bool everHome = false;
    // The way back, and the actions since it last ran.
    WayBack wayBack;
    int32_t sinceWayBack = 0;
    bool wayBackDue = false;

    // The map: where controls lead, what they show, and every control known of a window (seen in
    // it, or leading somewhere from it).
    RouteMap map;
    std::map<int32_t, std::set<std::string>> seenIn;
    // What tapping each control led to, for the weights: taps and the new windows they opened.
    std::map<std::string, int32_t> taps;
    Coverage coverage;
    std::map<int32_t, int32_t> windowSince;
    std::string lastTapped;
    double lastTappedAt = 0;
    // The controls seen closing their own windows.
    std::set<std::string> closedItsWindow;
    // Where each shown window was opened from, for where its way back leads.
    WayBackLeads leads;

    // Where a control leads (the sample's walk says so, or a run before this one found it) and
    // what a window showed to the runs before this one: the map the explorer finds its way by.
    void Leads(const std::string& control, int32_t window)
    {
        map.ledTo[control].insert(window);
        map.controlsOf[std::atoi(control.c_str())].insert(control);
    }
    // Whether the window had not shown the control before.
    bool Showed(int32_t window, const std::string& control)
    {
        map.controlsOf[window].insert(control);
        return seenIn[window].insert(control).second;
    }
    // A control whose tap shows more controls of its window (a fold's button, a tab): it leads
    // where they lead.
    void Reveals(const std::string& control, const std::string& shown)
    {
        if (control != shown)
            map.reveals[control].insert(shown);
    }

    // The run fails on the check: its last actions told, its replay and the screen written, and its
    // end a few frames later.
    void Fail(const std::string& check, const std::string& why);
    // What the run reached and the map it found, for the runs after it.
    void WriteCoverage();
    void Line(const std::string& text)
    {
        LogString("Explore: " + text);
        lastLine = Now();
    }
    bool Over() const { return state == State::Ended || state == State::Ending; }
    bool ServerAway() const { return fault != 0 || (serverBack > 0 && Now() - serverBack < kAwayAfter); }

private:
    void WriteReplay(const std::string& fault);
};
} // namespace Play
} // namespace GameExplore

