#pragma once
// The explorer's own parts, shared by its files (GameExplore.h is what the player sees of it): the
// windows it treats apart, the screen as it reads it (ShownWindow, Control), the moves and plans of
// its actions, and the Explorer whose planner, actions and watch live in the Explore*.cpp beside it.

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
#include "Tools/GameSample/explorer/ExploreChecks.h"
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
};

class Explorer final : public WayBackScreen
{
public:
    RunOptions options;
    std::filesystem::path folder;
    std::set<int32_t> sampleWindows, noWayIn;
    // What the runs before this one reached and tapped (-exploreKnown).
    std::set<std::string> knownControls;
    std::set<int32_t> knownWindows;

    // Where a control leads (the sample's walk says so, or a run before this one found it) and
    // what a window showed to the runs before this one: the map the explorer finds its way by.
    void Leads(const std::string& control, int32_t window)
    {
        m_Map.ledTo[control].insert(window);
        m_Map.controlsOf[std::atoi(control.c_str())].insert(control);
    }
    // Whether the window had not shown the control before.
    bool Showed(int32_t window, const std::string& control)
    {
        m_Map.controlsOf[window].insert(control);
        return m_SeenIn[window].insert(control).second;
    }
    // A control whose tap shows more controls of its window (a fold's button, a tab): it leads
    // where they lead.
    void Reveals(const std::string& control, const std::string& shown)
    {
        if (control != shown)
            m_Map.reveals[control].insert(shown);
    }

    static Explorer& Instance()
    {
        static Explorer explorer;
        return explorer;
    }
    void Start()
    {
        m_Random = Random(options.seed);
        m_Started = Now();
        m_LastLine = m_Started;
        if (options.watch)
        {
            LogString("Explore: checking the walk as it plays");
            // The walk's next finger coming down ends the judging of its tap before, on the screen
            // as that finger finds it: a frame later the tap may have acted already.
            static bool observing = false;
            if (!std::exchange(observing, true))
                GameWalk::AddDownObserver([this](const GameWalk::DownRecord&) { JudgeBeforeWalkDown(); });
            return;
        }
        LogString("Explore: seed " + std::to_string(options.seed) + ", " + Fixed(options.minutes) + " minutes" +
                  (options.rough ? ", rough (the server silenced, dropped and restarted)" : ""));
    }
    void Frame();
    void SetChanging(std::map<Pair, std::string> changing) { m_CloseSends.SetJudged(std::move(changing)); }
    void SetSpending(std::map<Pair, std::string> spending)
    {
        m_SpendNames = spending;
        m_Burst.SetSpending(std::move(spending));
    }

    // The way back's view of the screen.
    bool AtHome() override;
    bool Settled() override;
    // Settled, with the same windows shown for a moment.
    bool Steady(double now);
    void Rest();
    bool TapWayBack(std::string& tapped) override;
    // Forgets the tab page of a window that no longer shows it (see the definition).
    void ForgetTabsChangedOtherwise();
    std::string Describe() override;

private:
    enum class State
    {
        Starting,
        Idle,
        Acting,
        Ending,
        Ended,
    };

    // The screen.
    void RefreshRegistry();
    std::vector<ShownWindow> Shown();
    std::vector<Control> Controls(const std::vector<ShownWindow>& shown);
    bool Reachable(const Control& c, ios::Point& point);
    void RecordWindows();
    // The way back's knowledge of what a control does: a window gone after a tap on it, and the
    // control's deeds for its rank (in the window whose root is given).
    void NoteClosed(const std::set<int32_t>& now);
    ControlDeeds Deeds(const Control& c, const Ref<GameObject>& root);
    // The controls of a window still to try, and of the windows its controls lead to, a step
    // further counting less: how much a tap leading there promises.
    double Promise(int32_t window, int32_t depth, std::set<int32_t>& path) const;
    double Promise(int32_t window) const
    {
        std::set<int32_t> path;
        return Promise(window, kPromiseDepth, path);
    }
    static constexpr int32_t kPromiseDepth = 4;
    // A window the explorer is after: one of the sample's that neither this run nor the runs before
    // it reached, and that it has not given up on.
    bool Wanted(int32_t window) const;
    // The fewest taps from the control to a wanted window along the map (the control's own tap
    // counted), and the window; 0 when the map knows no way within kRouteTaps.
    int32_t TapsToWanted(const std::string& control, int32_t& window, const std::set<int32_t>& shown, int32_t target = 0) const;
    static constexpr int32_t kRouteTaps = 5;
    // The tries on the way to a window the explorer spends before it gives the window up for a
    // while (a locked feature, a button the map has wrong): a tap that did not bring it nearer
    // counts one, a tap that did a quarter.
    static constexpr double kRouteTries = 4.0;
    // The taps on a control that shows the next step of its window (a dialogue's lines before its
    // answers) that change none of its controls before it is left for a while.
    static constexpr int32_t kRevealMisses = 8;
    // How often a tap is one on such a way rather than one chosen by the weights, and how often the
    // next action follows on once the explorer is on its way (the panel it opened, the window a tap
    // brought).
    static constexpr double kRouteChance = 0.6;
    static constexpr double kFollowOnChance = 0.85;
    static constexpr double kRouteBesideRowsChance = 0.2;
    static constexpr double kReadOnChance = 0.4;
    static constexpr double kFillFormChance = 0.75;
    // Following on (the tap before was on a way), the way to the same window first.
    bool PlanRouteTap(Plan& plan, const std::vector<ShownWindow>& shown, const std::vector<Control>& controls, bool follow = false);
    // The fewest taps from a shown control to a wanted window: a row by its key, else by its place
    // alone (WINDOW/LIST/ROW/NAME, as the walks name it; another tab's row may stand there).
    int32_t RouteTaps(const Control& c, int32_t& window, const std::set<int32_t>& shown, int32_t target = 0) const;
    // A swipe of a shown list towards a row the map knows leads on that lies beyond its edge, when
    // that is the shortest way to a wanted window.
    // A swipe as long as the shown controls' way (BEST taps, by TIED controls) is one of them.
    bool PlanRouteSwipe(Plan& plan, const std::vector<ShownWindow>& shown, const std::vector<Control>& controls, int32_t best, int32_t tied);
    // The swipe of a scrolled list by most of its length: on to the rows beyond its far edge, or
    // back to those before its near edge.
    bool PlanListSwipe(Plan& plan, const Control& list, bool onward);
    // The character sent to a target (a link's place, a scene object tapped): a person watches it
    // walk there rather than tap it elsewhere, for a while.
    bool PlanWatchWalk(Plan& plan);
    double m_WalkingSince = -1;
    static constexpr double kWatchWalkFor = 45.0;
    // A tap on an object of the scene a person sees (a unit, a trigger object, a placed object, another
    // character), and again once it is chosen, as the scene's picking goes to a chosen object.
    bool PlanSceneObject(Plan& plan);
    std::map<std::string, int32_t> m_SceneTaps;

    // Choosing and acting.
    Plan Choose();
    bool PlanControlTap(Plan& plan, std::vector<Control>& controls);
    void PlanTap(Plan& plan, const Control& c, ios::Point p);
    void PlanSpot(Plan& plan, bool ground);
    void PlanBurst(Plan& plan, std::vector<Control>& controls);
    void PlanLongPress(Plan& plan, std::vector<Control>& controls);
    bool PlanDrag(Plan& plan, std::vector<Control>& controls);
    // NAME: a plain name typed into a cleared field, as a person fills a form before its button.
    bool PlanTyping(Plan& plan, std::vector<Control>& controls, bool keyboardOpen, bool name = false);
    // A row of a list tapped twice (the second time it is the row already chosen), then the action
    // of its window where it stands, as a person who picks a listing and buys it.
    bool PlanChosenRow(Plan& plan, const std::vector<Control>& controls);
    void PlanKeys(Plan& plan);
    bool PlanRough(Plan& plan);
    // A tap a stale window's check asks for (ExploreStateWatch.h): the window's way back, or the
    // control that opened it.
    bool PlanStateCheck(Plan& plan, const std::vector<Control>& controls);
    void Begin(Plan plan);
    // One frame of the plan's moves; false once they are all done.
    bool Act();
    void Finish();

    // What stands in front and where Back leads (ExploreOrder.h): the shown windows where they are
    // drawn, the tap in front and what came of it.
    static Stands StandsOf(int32_t id);
    std::vector<DrawnWindow> Drawn(const std::vector<ShownWindow>& shown);
    void NoteFrontTap(const Control& c, bool plain);
    void NoteWalkTap(const std::string& line);
    void JudgeBeforeWalkDown();
    // The log's new lines: the walk's taps (watching a walk), the harness's requests, the faults.
    void ReadLog();
    // What the last tap in front led to, judged once the screen has settled, and at the latest as
    // the next action begins (final: what is on the screen then is what the tap left).
    void WatchFront(const std::vector<ShownWindow>& shown, bool final);
    struct FrontTap
    {
        std::string control;
        int32_t window = 0;
        Stands stands = Stands::Window;
        int32_t front = 0;
        Stands frontStands = Stands::Window;
        bool wayBack = false;
        // A control that closes its window by its name (an OK, a Confirm): what it brings in front
        // comes back, it is not opened from it.
        bool closes = false;
        // The tap put its window away and brought the main window in front (a card's Visit, which
        // goes home and shows what the server then sends): what comes next is opened from there.
        bool wentHome = false;
        // The windows a navigation waited for as the tapped window went home.
        std::vector<int32_t> awaitedHome;
        double at = -1;
        ScreenState before;
        bool judged = true;
    };
    FrontTap m_FrontTap;
    WayBackLeads m_Leads;
    std::string m_DrawnUnder;
    std::string m_ShowsThrough;
    std::string m_SpillsOut;
    std::string m_ModelOver;
    std::string m_CoverThrough;
    std::string m_GuideAway;
    std::string GuideAway(const std::vector<ShownWindow>& shown);
    // The shown windows that hide the scene (UIDrawOrder.h, HidesScene), and the scene's parts the
    // UI's layers hold.
    std::vector<DrawnWindow> HidingScene(const std::vector<ShownWindow>& shown);
    std::vector<ScenePart> SceneParts();
    // The shown windows' 3D models; `holders`, when given, gets each model's own object.
    std::vector<ShownModel> ShownModels(std::vector<Ref<GameObject>>* holders = nullptr);
    std::string m_PartlyUnder;
    std::string m_NoticeOver;
    std::string m_FloatUnder;

    // Checks.
    void CheckFrame();
    void CheckScreen();
    void CheckGround();
    void TrackRequests();
    void Fail(const std::string& check, const std::string& why);
    void End(bool failed);
    void WriteReplay(const std::string& fault);
    void WriteCoverage();
    void Line(const std::string& text)
    {
        LogString("Explore: " + text);
        m_LastLine = Now();
    }
    bool Over() const { return m_State == State::Ended || m_State == State::Ending; }
    bool ServerAway() const { return m_Fault != 0 || (m_ServerBack > 0 && Now() - m_ServerBack < kAwayAfter); }

    State m_State = State::Starting;
    int32_t m_EndIn = 0;
    uint64_t m_SteadySignature = 0;
    double m_SteadySince = 0;
    int32_t m_SteadyFrames = 0;
    double m_IdleSince = 0, m_Pause = 0;
    // A tap that waits for the look a person takes before tapping again where the finger went down
    // a moment ago (the game takes a tap there within the burst gap as the rest of a burst).
    std::optional<Plan> m_LookFirst;
    Random m_Random{1};
    double m_Started = 0, m_LastLine = 0, m_NextCheck = 0, m_NextWindows = 0, m_NextRegistry = 0, m_EmptySince = -1;
    // The frames read for the blank-screen check, twice a second once home was reached; the read
    // comes back at the frame's end, its fault kept until the next check looks.
    struct FrameReads
    {
        BlankScreen blank;
        std::string fault;
    };
    std::shared_ptr<FrameReads> m_FrameReads = std::make_shared<FrameReads>();
    double m_NextFrameRead = 0;
    int64_t m_Frame = 0;
    std::vector<int32_t> m_Registered;
    int32_t m_RegisteredCount = -1;
    // The run's actions, each with its walk lines; the first of them (1) and the current.
    int32_t m_Actions = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> m_Done;
    Plan m_Plan;
    size_t m_Move = 0;
    bool m_MoveBegun = false;
    double m_MoveStart = 0;
    int32_t m_MoveFrames = 0;
    ios::Point m_SlideFrom{};
    Finger m_Finger;
    int32_t m_HarnessRequests = 0;
    // The way back, and the actions since it last ran.
    WayBack m_WayBack;
    int32_t m_SinceWayBack = 0;
    bool m_WayBackDue = false;
    StillScreen m_Still;
    // The burst's end: the last of its moves done then.
    BurstCheck m_Burst;
    double m_BurstDone = -1;
    BlockCheck m_Block;
    std::map<Pair, int32_t> m_LastWaits;
    std::map<Pair, uint32_t> m_ReplyMarks;
    std::map<Pair, uint32_t> m_SpendReplies;
    // What tapping each control led to, for the weights: taps and the new windows they opened.
    std::map<std::string, int32_t> m_Taps;
    // The map: where controls lead, what they show, and every control known of a window (seen in
    // it, or leading somewhere from it).
    RouteMap m_Map;
    std::map<int32_t, std::set<std::string>> m_SeenIn;
    std::set<int32_t> m_LastShown;
    std::string m_LastTapped;
    double m_LastTappedAt = 0;
    // The controls seen closing their own windows.
    std::set<std::string> m_ClosedItsWindow;
    std::map<int32_t, int32_t> m_WindowSince;
    // The taps spent on the way to each wanted window.
    std::map<int32_t, double> m_RouteTaps;
    std::map<int32_t, int32_t> m_WantedAgainAt;
    static constexpr int32_t kWantedAgainAfter = 40;
    bool m_OnRoute = false;
    // The last tap on the way somewhere changed nothing but a notice (a form's button that says
    // what the form lacks).
    bool m_RouteRefused = false;
    // The last tap on a way somewhere, and what the screen showed before it: its control is left
    // off the ways for a while once it led elsewhere but not nearer, or after the second tap after
    // which the same windows showed the same controls (a refused name, a locked feature).
    std::string m_RouteControl;
    int32_t m_RouteTarget = 0, m_RouteDistance = 0;
    std::set<int32_t> m_RouteShown;
    std::set<std::string> m_RouteControls;
    std::map<std::string, int32_t> m_RouteMisses, m_RouteBlockedUntil;
    static constexpr int32_t kRouteBlockedFor = 15;
    static std::set<int32_t> WindowsOf(const std::vector<ShownWindow>& shown)
    {
        std::set<int32_t> ids;
        for (const ShownWindow& w : shown)
            ids.insert(w.id);
        return ids;
    }
    static std::set<std::string> KeysOf(const std::vector<Control>& controls)
    {
        std::set<std::string> keys;
        for (const Control& c : controls)
            keys.insert(c.key);
        return keys;
    }
    void NoteRouteOutcome(const std::vector<ShownWindow>& shown, const std::vector<Control>& controls);
    std::set<std::string> m_TextsSeen;
    std::map<int32_t, double> m_BoxSince;
    int32_t m_GroundFaults = 0;
    // Rough play: the fault in effect (0 none, 1 silenced, 2 down), until when, and when the server
    // came back.
    int32_t m_Fault = 0;
    double m_FaultUntil = 0, m_ServerBack = 0;
    bool m_EverHome = false;
    Coverage m_Coverage;

    // Every tap answers: the screen as a person sees it, before each action and after it.
    ScreenState Snapshot();
    bool NeedsNoAnswer(const Control& c) const;
    // A row of a list: the control, or what holds it up to three levels up, has a twin of its name
    // beside it.
    static bool IsRow(const Control& c);
    // A tab by its name or its picture.
    static bool IsTab(const Control& c);
    // One of numbered twins beside it ("Slot1" beside "Slot0"): a choice among them.
    static bool HasNumberedTwin(const Control& c);
    // Whether the rows of a list are worth trying one by one: no run has tapped one yet, or one of
    // them led to a window (a list of ways, not of things to choose).
    bool RowsWorthTrying(const std::string& list) const;
    // A swipe along a scrolled list whose shown rows lead to windows and were all tried, towards the
    // rows it holds beyond its edge.
    bool PlanReadOn(Plan& plan, const std::vector<Control>& controls);
    void WatchSilence();
    // A chosen row's action, and a close that sends (ExploreActChecks.h).
    void WatchActs();
    ChosenRowCheck m_ChosenRow;
    CloseSendsCheck m_CloseSends;
    uint64_t m_RequestsSeen = 0;
    // The window of the last action and the controls it showed before it.
    int32_t m_ActWindow = 0;
    bool m_ActChoice = false;
    std::set<std::string> m_ActKeys;
    // The tab the last action tapped (its key; empty for any other control), what the tab last tapped
    // in each shown window showed, and what each window put away showed so (a window brought back
    // shows that tab again).
    std::string m_ActTab;
    std::map<int32_t, TabPage> m_TabPage;
    // The fingers gone down that the explorer has seen (GameWalk::Finger::DownCount).
    uint64_t m_WalkDowns = 0;
    std::map<int32_t, TabPage> m_TabLeft;
    // How far along each scrolled list of a shown window stood at the last action, and where those
    // of each window put away stood so (a window brought back shows them there again).
    std::map<int32_t, std::map<std::string, float>> m_ListPlace, m_ListLeft;
    std::map<std::string, float> ListsAlong(const std::vector<Control>& controls, int32_t window) const;
    SilentCheck m_Silent;
    std::map<Pair, std::string> m_SpendNames;
    std::map<Pair, uint32_t> m_SilentReplies;
    ScreenState m_BeforeAction;
    double m_BeforeActionAt = -1e9;
    // What the windows show against the state.
    StateWatch m_StateWatch;
    double m_NextSilentLook = 0;
    Control m_TapControl;
};
} // namespace Play
} // namespace GameExplore
