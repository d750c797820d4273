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
#include "Tools/GameSample/explorer/ExploreNoticeWatch.h"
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
using GameWalk::PathName;
using GameWalk::Finger;
using GameWalk::Quoted;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

namespace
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

bool IsHud(int32_t id) { return std::find(std::begin(kHudWindows), std::end(kHudWindows), id) != std::end(kHudWindows); }
bool IsBox(int32_t id) { return std::find(std::begin(kBoxWindows), std::end(kBoxWindows), id) != std::end(kBoxWindows); }
bool IsHome(int32_t id) { return std::find(std::begin(kHomeWindows), std::end(kHomeWindows), id) != std::end(kHomeWindows); }

double Now() { return ios::ActiveDriver().Now(); }

std::string Fixed(double v, int digits = 1)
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
std::mutex gLogMutex;
std::vector<LogEntry> gLogEntries;
LogFinalHook gPreviousLogHook = nullptr;

void OnLogEntry(const char* message, const char* stackTrace, const char* detail, int errorNum, const char* file, int line, int mode,
                int instanceID)
{
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        if (gLogEntries.size() < 10000)
            gLogEntries.push_back(LogEntry{message != nullptr ? message : "", mode});
    }
    if (gPreviousLogHook != nullptr)
        gPreviousLogHook(message, stackTrace, detail, errorNum, file, line, mode, instanceID);
}

std::vector<LogEntry> TakeLogEntries()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    std::vector<LogEntry> out;
    out.swap(gLogEntries);
    return out;
}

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
    std::string m_NoticeTold;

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

// ---- the screen ----

void Explorer::RefreshRegistry()
{
    m_Registered.clear();
    for (int32_t id = 1; id <= kLastWindowId; ++id)
        if (Alive(Game::UIManager::GetWindowAs<Game::UIWindow>(id).Get()))
            m_Registered.push_back(id);
}

std::vector<ShownWindow> Explorer::Shown()
{
    // A window loaded since the registry was read is read with it.
    if (Game::Ui::UIManager::HasInstance())
        if (const int32_t count = Game::Ui::UIManager::Instance()->RegisteredCount(); count != m_RegisteredCount)
        {
            m_RegisteredCount = count;
            RefreshRegistry();
        }
    std::vector<ShownWindow> out;
    for (int32_t id : m_Registered)
    {
        if (!Game::UIManager::IsShown(id))
            continue;
        Ref<Game::UIWindow> window = Game::UIManager::GetWindowAs<Game::UIWindow>(id);
        if (!Alive(window.Get()))
            continue;
        Ref<GameObject> object = window->CachedGameObject();
        if (!Alive(object.Get()) || !object->get_activeInHierarchy())
            continue;
        // Where it is drawn: the layer root it hangs under (a window opened over one of a higher
        // layer is drawn there), its own layer when it hangs elsewhere.
        int32_t layer = window->GetLayerIndex();
        if (Game::Ui::UIManager::HasInstance())
            if (const int32_t drawn = Game::Ui::UIManager::Instance()->DrawnLayerOf(window); drawn >= 0)
                layer = drawn;
        out.push_back(ShownWindow{id, window, layer, object->get_transform()->GetSiblingIndex()});
    }
    // Front first: the higher layer, then the later sibling on it.
    std::sort(out.begin(), out.end(), [](const ShownWindow& a, const ShownWindow& b) {
        return a.layer != b.layer ? a.layer > b.layer : a.sibling > b.sibling;
    });
    return out;
}

std::vector<Control> Explorer::Controls(const std::vector<ShownWindow>& shown)
{
    using namespace ZorvoEngine::UI;
    std::vector<Control> out;
    for (const ShownWindow& w : shown)
    {
        if (w.id == Game::kWindowWaiting || w.id == kDeveloperWindow)
            continue;
        Ref<GameObject> root = w.window->CachedGameObject();
        // Depth first over what is shown, counting the names as the walk's paths count them.
        std::map<std::string, int32_t> names;
        std::vector<std::pair<Ref<ZorvoEngine::Transform>, bool>> stack{{root->get_transform(), true}};
        while (!stack.empty())
        {
            auto [t, isRoot] = stack.back();
            stack.pop_back();
            Ref<GameObject> o = t->get_gameObject();
            if (!Alive(o.Get()) || !o->get_activeSelf())
                continue;
            const std::string name = NameOf(o);
            const int32_t index = isRoot ? 0 : names[name]++;
            const int32_t count = t->get_childCount();
            for (int32_t i = count - 1; i >= 0; --i)
                if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                    stack.push_back({child, false});
            Control c;
            c.click = HasReceiver<IPointerClickReceiver>(o);
            c.press = HasReceiver<IPointerDownReceiver>(o);
            c.drag = HasReceiver<IDragStartReceiver>(o) || HasReceiver<IDragReceiver>(o);
            c.input = Alive(o->GetComponent<InputField>().Get());
            c.slider = Alive(o->GetComponent<Slider>().Get());
            c.scroll = Alive(o->GetComponent<ScrollRect>().Get());
            if (!c.click && !c.press && !c.drag && !c.input)
                continue;
            if (!GameWalk::TakesInput(o))
                continue;
            c.object = o;
            c.window = w.id;
            c.name = name;
            c.key = std::to_string(w.id) + (isRoot ? "" : "/" + name);
            if (isRoot)
                c.path = std::to_string(w.id);
            else if (GameWalk::NameInListRow(o, root, w.id, c.key, c.path))
            {
                // The walks name a row by its place alone (another tab's row stands there too): where
                // they found it leads is a way to its window, whose rows are tried there.
                c.listRow = true;
                c.list = c.key.substr(0, c.key.find('/', c.key.find('/') + 1));
            }
            else if (PathName(name))
                c.path = std::to_string(w.id) + "/" + name + (index > 0 ? "[" + std::to_string(index) + "]" : "");
            if (c.click)
                c.wayBack = WayBackRank(name, LabelOf(o), Deeds(c, root));
            // Every button of a message box answers it, whatever its words (Stay, Leave, Retry).
            if (c.click && c.wayBack == 0 && IsBox(w.id))
                c.wayBack = 2;
            if (!IsHud(w.id) && Showed(w.id, c.key) && !m_LastTapped.empty() && Now() - m_LastTappedAt < 3.0 &&
                std::atoi(m_LastTapped.c_str()) == w.id && m_LastTapped.find('/') != std::string::npos)
                Reveals(m_LastTapped, c.key);
            out.push_back(std::move(c));
        }
    }
    return out;
}

namespace
{
// The parts of a shown window in drawing order, for the check of a panel opened over controls of its
// own window: its controls and the shown images that hold controls, each with its rectangle. What
// lies in a scrolled list is left out (its rows are cut by the list's edges, not by a panel).
std::vector<DrawnPart> PartsOf(int32_t window, const Ref<GameObject>& root, const std::vector<Ref<GameObject>>& models = {})
{
    using namespace ZorvoEngine::UI;
    std::vector<DrawnPart> parts;
    // Returns whether the branch holds a control.
    const std::function<bool(const Ref<ZorvoEngine::Transform>&)> walk = [&](const Ref<ZorvoEngine::Transform>& t) -> bool {
        Ref<GameObject> o = t->get_gameObject();
        if (!Alive(o.Get()) || !o->get_activeSelf())
            return false;
        if (Alive(o->GetComponent<ScrollRect>().Get()))
        {
            // A list: one part, for what a model may cover.
            DrawnPart list{std::to_string(window) + "/" + NameOf(o), int32_t(parts.size()), int32_t(parts.size()) + 1};
            std::string why;
            ios::Point low, high;
            if (!models.empty() && GameWalk::ScreenRect(o, low, high, why))
            {
                list.left = low.x, list.top = low.y, list.right = high.x, list.bottom = high.y;
                list.list = true;
                list.depth = t->get_position().z;
                for (const Ref<GameObject>& model : models)
                    list.holdsModel = list.holdsModel || GameWalk::Within(model, o);
                parts.push_back(std::move(list));
            }
            return false;
        }
        const size_t at = parts.size();
        parts.push_back(DrawnPart{std::to_string(window) + "/" + NameOf(o), int32_t(at), 0});
        parts[at].depth = t->get_position().z;
        const bool control = (HasReceiver<IPointerClickReceiver>(o) || HasReceiver<IPointerDownReceiver>(o) ||
                              Alive(o->GetComponent<InputField>().Get())) &&
                             GameWalk::TakesInput(o);
        bool holds = false;
        const int32_t count = t->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                holds = walk(child) || holds;
        DrawnPart& part = parts[at];
        part.end = int32_t(parts.size());
        part.control = control;
        for (const Ref<GameObject>& model : models)
            part.holdsModel = part.holdsModel || model.Get() == o.Get();
        for (size_t k = at + 1; k < parts.size() && !part.holdsModel; ++k)
            part.holdsModel = parts[k].holdsModel;
        Ref<Image> image = o->GetComponent<Image>();
        if (!control && holds && Alive(image.Get()) && ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(image.Get())))
        {
            part.panel = true;
            part.alpha = image->get_color().a;
        }
        std::string why;
        ios::Point low, high;
        if ((part.control || part.panel) && GameWalk::ScreenRect(o, low, high, why))
        {
            part.left = low.x, part.top = low.y, part.right = high.x, part.bottom = high.y;
            part.panel = part.panel && part.alpha > 0.05f;
        }
        else
            part.control = part.panel = false;
        return control || holds;
    };
    walk(root->get_transform());
    // A control over the whole of its window (a tap anywhere, a shade) is its backdrop, under every
    // panel of it by its purpose.
    std::string why;
    ios::Point low, high;
    if (GameWalk::ScreenRect(root, low, high, why))
        for (DrawnPart& part : parts)
            if (part.control && part.left <= low.x + 2 && part.top <= low.y + 2 && part.right >= high.x - 2 && part.bottom >= high.y - 2)
                part.control = false;
    return parts;
}
} // namespace

bool Explorer::Reachable(const Control& c, ios::Point& point)
{
    std::string why;
    if (!GameWalk::ScreenPoint(c.object, point, why))
        return false;
    const Ref<GameObject> front = GameWalk::FrontAt(point);
    return front && GameWalk::Within(front, c.object);
}

void Explorer::RecordWindows()
{
    std::set<int32_t> now;
    for (const ShownWindow& w : Shown())
    {
        now.insert(w.id);
        if (m_Coverage.windows.insert(w.id).second)
        {
            m_WindowSince[w.id] = m_Actions;
            Line("window " + std::to_string(w.id) + " reached");
        }
        // A window that comes up a moment after a tap is where that control leads.
        if (!m_LastShown.count(w.id) && !IsHud(w.id) && w.id != Game::kWindowWaiting && w.id != Game::kWindowLoading &&
            !m_LastTapped.empty() && Now() - m_LastTappedAt < 3.0)
            Leads(m_LastTapped, w.id);
        // A window shown anew, not brought back by the way back being judged, opens on its own tab:
        // the tab an earlier visit left it on no longer stands.
        if (!m_LastShown.count(w.id) && !(m_FrontTap.wayBack && !m_FrontTap.judged && m_Leads.From(m_FrontTap.window) == w.id))
            m_TabLeft.erase(w.id);
    }
    NoteClosed(now);
    // Watching a walk, its next tap's finger coming down ends the judging of the tap before, on the
    // screen that finger comes down on (the walk tells of a tap only once it has acted), unless no
    // window stands in front yet (a card closed over the chat alone: the chat's own next tap brings
    // the main window it is judged against).
    const std::vector<ShownWindow> shownNow = Shown();
    const bool nextTapBegun = options.watch && GameWalk::Finger::DownCount() != m_WalkDowns && FrontWindow(Drawn(shownNow)) != 0;
    if (options.watch && FrontWindow(Drawn(shownNow)) != 0)
        m_WalkDowns = GameWalk::Finger::DownCount();
    WatchFront(shownNow, nextTapBegun);
    if (nextTapBegun)
        m_FrontTap.judged = true;
    // A window gone takes where it came from along, but for the one whose way back is to be judged
    // (the window it brings back is looked at once the screen has settled) and one a shown window was
    // opened from (it is put away for a while, to come back).
    for (int32_t gone : m_LastShown)
    {
        if (!now.count(gone))
        {
            if (auto page = m_TabPage.find(gone); page != m_TabPage.end())
            {
                m_TabLeft[gone] = std::move(page->second);
                m_TabPage.erase(page);
            }
            else
                m_TabLeft.erase(gone);
            if (auto place = m_ListPlace.find(gone); place != m_ListPlace.end())
            {
                m_ListLeft[gone] = std::move(place->second);
                m_ListPlace.erase(place);
            }
            else
                m_ListLeft.erase(gone);
        }
        if (now.count(gone) || (!m_FrontTap.judged && m_FrontTap.wayBack && gone == m_FrontTap.window))
            continue;
        bool awaited = false;
        for (int32_t shown : now)
            awaited = awaited || m_Leads.From(shown) == gone;
        if (!awaited)
            m_Leads.Forget(gone);
    }
    m_LastShown = std::move(now);
}

Stands Explorer::StandsOf(int32_t id)
{
    return Game::Ui::UIManager::HasInstance() ? Game::Ui::UIManager::Instance()->StandingOf(id) : Stands::Window;
}

std::vector<DrawnWindow> Explorer::Drawn(const std::vector<ShownWindow>& shown)
{
    std::vector<DrawnWindow> drawn;
    if (!Game::Ui::UIManager::HasInstance())
        return drawn;
    Ref<Game::Ui::UIManager> ui = Game::Ui::UIManager::Instance();
    for (const ShownWindow& w : shown)
        if (w.id != kDeveloperWindow)
            drawn.push_back(DrawnWindow{w.id, w.layer, w.sibling, ui->OpenedAt(w.id), StandsOf(w.id)});
    return drawn;
}

std::vector<DrawnWindow> Explorer::HidingScene(const std::vector<ShownWindow>& shown)
{
    std::vector<DrawnWindow> hiding;
    const float area = Game::Ui::UIManager::kReferenceWidth * Game::Ui::UIManager::kReferenceHeight;
    for (const DrawnWindow& w : Drawn(shown))
        if (w.stands == Stands::Window || w.stands == Stands::Cover)
            for (const ShownWindow& s : shown)
                if (s.id == w.id && Alive(s.window.Get()) && Game::Ui::DrawOrder::HidesScene(s.window->CachedGameObject(), area))
                    hiding.push_back(w);
    return hiding;
}

std::vector<ScenePart> Explorer::SceneParts()
{
    std::vector<ScenePart> parts;
    if (!Game::Ui::UIManager::HasInstance())
        return parts;
    Ref<Game::Ui::UIManager> ui = Game::Ui::UIManager::Instance();
    for (int32_t layer = 0; layer < Game::Ui::DrawOrder::kTopLayer + 1; ++layer)
    {
        if (!ui->HasLayerRoot(layer))
            continue;
        Ref<ZorvoEngine::Transform> root = ui->GetLayerRoot(layer)->get_transform();
        for (int32_t i = 0; i < root->get_childCount(); ++i)
        {
            Ref<ZorvoEngine::Transform> child = root->GetChild(i);
            if (!Alive(child.Get()) || child->GetComponent<Game::UIWindow>())
                continue;
            const ZorvoEngine::Vector3 scale = child->get_localScale();
            const bool shows = child->get_gameObject()->get_activeInHierarchy() && scale.x != 0 && scale.y != 0;
            parts.push_back(ScenePart{NameOf(child->get_gameObject()), layer, shows});
        }
    }
    return parts;
}

std::vector<ShownModel> Explorer::ShownModels(std::vector<Ref<GameObject>>* holders)
{
    std::vector<ShownModel> models;
    if (!Game::Ui::UIManager::HasInstance())
        return models;
    const Ref<ZorvoEngine::Camera> camera = Game::Ui::UIManager::Instance()->GetUICamera();
    for (int32_t index = 0; index < Game::GameObjectPool::kCount; ++index)
    {
        const Game::GameObjectPool::Entry* e = Game::GameObjectPool::GetEntry(index);
        if (e == nullptr || !e->inUse || !Alive(e->holder.Get()) || !e->holder->get_activeInHierarchy())
            continue;
        Ref<ZorvoEngine::Transform> anchor = e->holder->get_transform()->get_parent();
        Ref<Game::UIWindow> window;
        for (Ref<ZorvoEngine::Transform> t = anchor; t && !window; t = t->get_parent())
            window = t->GetComponent<Game::UIWindow>();
        if (!Alive(window.Get()) || !window->IsShown())
            continue;
        ShownModel m;
        m.window = window->GetWindowId();
        m.name = NameOf(anchor->get_gameObject());
        if (Game::Ui::DrawOrder::ModelAndFrameOnScreen(e->holder, camera, m.where))
        {
            models.push_back(std::move(m));
            if (holders != nullptr)
                holders->push_back(e->holder);
        }
    }
    return models;
}

void Explorer::NoteFrontTap(const Control& c, bool plain)
{
    const std::vector<ShownWindow> shown = Shown();
    FrontTap tap;
    tap.control = c.key;
    tap.window = c.window;
    tap.stands = StandsOf(c.window);
    const std::vector<DrawnWindow> drawn = Drawn(shown);
    tap.front = FrontWindow(drawn);
    // A window beside the others (the chat bar) drawn over the front window is itself in front
    // where it shows: a tap on it is a tap in front.
    if (tap.stands == Stands::Beside && DrawnOver(drawn, c.window, tap.front))
        tap.front = c.window;
    tap.frontStands = StandsOf(tap.front);
    // Only a plain tap's way back is judged (a burst's later taps land on what the first brought).
    tap.wayBack = plain && c.wayBack == 1;
    tap.closes = c.wayBack != 0;
    tap.at = Now();
    tap.before = m_BeforeAction;
    tap.judged = false;
    m_FrontTap = std::move(tap);
}

void Explorer::JudgeBeforeWalkDown()
{
    // The walk may have told of its tap before in this same frame (its waits held at once).
    if (!Over())
        ReadLog();
    if (Over() || m_FrontTap.judged || m_FrontTap.at < 0)
        return;
    const std::vector<ShownWindow> shown = Shown();
    // No window in front yet (a card closed over the chat alone): the frames after judge it.
    if (FrontWindow(Drawn(shown)) == 0)
        return;
    WatchFront(shown, true);
    m_FrontTap.judged = true;
    m_WalkDowns = GameWalk::Finger::DownCount();
}

void Explorer::NoteWalkTap(const std::string& line)
{
    // "Walk: STEP: tap WINDOW/.../NAME (at X Y)": a walk's tap on a window's control, which was in
    // front as the walk tapped it (the walk waits for what covers it to go).
    static const std::regex tap(R"re(^Walk: [^:]+: tap "?([0-9]+)((/[^ "]+)*)"?( |$))re");
    std::smatch m;
    if (!std::regex_search(line, m, tap))
        return;
    const int32_t window = std::atoi(m.str(1).c_str());
    std::string name = m.str(2);
    if (const size_t slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (const size_t index = name.find('['); index != std::string::npos)
        name.erase(index);
    FrontTap t;
    t.control = std::to_string(window) + (name.empty() ? "" : "/" + name);
    t.window = window;
    t.stands = StandsOf(window);
    t.front = window;
    t.frontStands = t.stands;
    t.wayBack = WayBackRank(name, "") == 1;
    t.at = Now();
    t.before = Snapshot();
    t.before.windows.insert(window);
    t.judged = false;
    m_FrontTap = std::move(t);
    m_LastTapped = m_FrontTap.control;
    m_LastTappedAt = Now();
}

void Explorer::WatchFront(const std::vector<ShownWindow>& shown, bool final)
{
    if (ServerAway())
    {
        m_Leads.Reset();
        m_FrontTap.judged = true;
        return;
    }
    if (m_FrontTap.judged || m_FrontTap.at < 0)
        return;
    const double since = Now() - m_FrontTap.at;
    std::set<int32_t> ids;
    for (const ShownWindow& w : shown)
        ids.insert(w.id);
    // Before the game or out of it again, where windows came from starts anew.
    if (ids.count(Game::kWindowLogin) && !ids.count(Game::kWindowMain))
        m_Leads.Reset();
    const int32_t front = FrontWindow(Drawn(shown));
    if (m_FrontTap.window != m_FrontTap.front)
    {
        // A tap on a control of a window behind the front one: it must not act. The loading window
        // and the blocker come and go by themselves: a tap as they come is not judged, nor one while
        // the loading window fades out (it lets the taps through and closes itself at the end).
        if (m_FrontTap.frontStands == Stands::Cover || m_FrontTap.frontStands == Stands::Blocker ||
            m_FrontTap.front == Game::kWindowLoading)
        {
            m_FrontTap.judged = true;
            return;
        }
        if (!final && (since < 1.0 || !Settled()))
            return;
        m_FrontTap.judged = true;
        const ScreenState after = Snapshot();
        std::string what;
        if (after.requests != m_FrontTap.before.requests)
            what = "a request went out";
        else if (after.windows != m_FrontTap.before.windows)
            what = "the windows shown changed";
        else
        {
            const std::string prefix = std::to_string(m_FrontTap.window) + "/";
            for (const auto& [place, hash] : after.parts)
                if (place.rfind(prefix, 0) == 0)
                    if (auto was = m_FrontTap.before.parts.find(place); was == m_FrontTap.before.parts.end() || was->second != hash)
                    {
                        what = "its window changed (" + place + ")";
                        break;
                    }
        }
        if (const std::string fault =
                BehindTapActed(m_FrontTap.control, m_FrontTap.window, m_FrontTap.stands, m_FrontTap.front, m_FrontTap.frontStands, !what.empty(), what);
            !fault.empty())
            Fail("a tap behind the front window", fault);
        return;
    }
    if (m_FrontTap.wayBack)
    {
        // The window's own Back, Close or X: once it has gone and the screen has settled, the window
        // it was opened from must be in front.
        // The waiting window over the screen (a request the window brought back sent at once) goes
        // by itself: what stands in front is judged once it has gone.
        if (!final && (since < 0.5 || !Settled() || (front > 0 && StandsOf(front) == Stands::Blocker)))
        {
            if (since > 10.0)
                m_FrontTap.judged = true;
            return;
        }
        if (ids.count(m_FrontTap.window))
        {
            // A way back that asks first (a box that asks whether to leave) opened that box from its
            // window.
            if (front > 0 && front != m_FrontTap.window && !m_FrontTap.before.windows.count(front))
            {
                m_Leads.Opened(m_FrontTap.window, front);
                m_FrontTap.judged = true;
            }
            else if (since >= 3.0 || final)
                m_FrontTap.judged = true;
            return;
        }
        // A window shown a moment later (its show waits while it is busy) is given that moment.
        if (front == 0 && since < 3.0 && !final)
            return;
        m_FrontTap.judged = true;
        // A window opened from one beside the main window (a card from the chat) is back where it
        // came from when that one shows again beside the main window in front.
        const int32_t from = m_Leads.From(m_FrontTap.window);
        const bool home = from == Game::kWindowMain || (front == Game::kWindowMain && from > 0 && StandsOf(from) == Stands::Beside);
        // Judged at the next tap while the waiting window still stands over the screen (the window
        // brought back asked the server at once): what stands in front beneath it is where the way
        // back led.
        const int32_t led = front > 0 && StandsOf(front) == Stands::Blocker ? FrontBeneathTheBlocker(Drawn(shown)) : front;
        std::string listFault;
        if (auto lists = m_ListLeft.find(from); from > 0 && front == from && lists != m_ListLeft.end())
        {
            // Brought back, its lists stand where they were left.
            listFault = BroughtBackWithListMoved(from, lists->second, ListsAlong(Controls(shown), from));
            m_ListLeft.erase(lists);
        }
        if (const std::string fault = m_Leads.Left(m_FrontTap.window, led, ids, home); !fault.empty())
            Fail("the way back", fault);
        else if (!listFault.empty())
            Fail("the way back", listFault);
        else if (auto left = m_TabLeft.find(from); from > 0 && front == from && left != m_TabLeft.end())
        {
            // Brought back, it shows the tab it was left on.
            std::set<std::string> controls;
            for (const Control& c : Controls(shown))
                if (c.window == from)
                    controls.insert(c.key);
            const TabPage page = std::move(left->second);
            m_TabLeft.erase(left);
            if (const std::string tabFault = BroughtBackOnAnotherTab(from, page, controls); !tabFault.empty())
                Fail("the way back", tabFault);
        }
        return;
    }
    // Any other tap: a window it brought in front comes from the window tapped.
    if (since > 3.0 || final)
        m_FrontTap.judged = true;
    if (since > 3.0)
        return;
    if (HomeInFront(Drawn(shown), Game::kWindowMain) && !ids.count(m_FrontTap.window) && !m_FrontTap.wentHome)
    {
        m_FrontTap.wentHome = true;
        if (Game::Ui::UIManager::HasInstance())
            m_FrontTap.awaitedHome = Game::Ui::UIManager::Instance()->AwaitedLoads();
    }
    const Stands stands = StandsOf(front);
    // A tap in an outcome (a battle's result) leads onwards: nothing comes back to it. A window shown
    // behind before that the tap brought in front, which the game now records as opened from the
    // window tapped (a tip's link to the window under it), was opened from there this time.
    const bool broughtFromTapped = m_FrontTap.before.windows.count(front) && Game::Ui::UIManager::CameFromId(front) == m_FrontTap.window;
    if (front > 0 && front != m_FrontTap.window && (!m_FrontTap.before.windows.count(front) || broughtFromTapped) && !m_FrontTap.closes &&
        !Game::Ui::UIManager::IsOutcome(m_FrontTap.window) && (stands == Stands::Window || stands == Stands::Box))
    {
        // The main window in front while the window the tap asked for loads (its way there put the
        // tapped window away first, as the give-up window's shop slots do) was no going home: the
        // window comes from the one tapped.
        // Which of the two the game took it for, the check cannot tell by the screen when the window
        // was already loading as the main window came: it is the window tapped when that one put
        // itself away for it in the same action, home when it was asked for afterwards (what a walk
        // the tap began opens on the lord's arrival).
        const bool awaited = std::find(m_FrontTap.awaitedHome.begin(), m_FrontTap.awaitedHome.end(), front) != m_FrontTap.awaitedHome.end() &&
                             Game::Ui::UIManager::CameFromId(front) == m_FrontTap.window;
        // The tapped window put away before this one showed, and no frame caught the main window
        // between the two (a slow screen): the same question, answered the same way.
        const bool tappedGone = !ids.count(m_FrontTap.window) && Game::Ui::UIManager::CameFromId(front) == Game::kWindowMain;
        const int32_t origin = (m_FrontTap.wentHome && !awaited) || (!m_FrontTap.wentHome && tappedGone) ? Game::kWindowMain : m_FrontTap.window;
        // A window known already (it stayed put away under the one tapped, which it had opened) and
        // now opened by the tap from there, as the game records it, comes back there.
        m_Leads.Opened(origin, front, origin == m_FrontTap.window && Game::Ui::UIManager::CameFromId(front) == origin);
        // A tap that brought more than one window (a general's card under the reveal his draw
        // brought) brought each of them from the window tapped.
        for (int32_t id : ids)
            if (id != front && id != m_FrontTap.window && !m_FrontTap.before.windows.count(id) && StandsOf(id) == Stands::Window)
                m_Leads.Opened(origin, id);
        m_FrontTap.judged = true;
    }
}

void Explorer::NoteClosed(const std::set<int32_t>& now)
{
    // A window gone a moment after a tap on one of its own controls was closed by that control.
    if (m_LastTapped.empty() || Now() - m_LastTappedAt >= 3.0 || m_LastTapped.find('/') == std::string::npos)
        return;
    const int32_t window = std::atoi(m_LastTapped.c_str());
    if (m_LastShown.count(window) && !now.count(window) && !IsHud(window))
        m_ClosedItsWindow.insert(m_LastTapped);
}

ControlDeeds Explorer::Deeds(const Control& c, const Ref<GameObject>& root)
{
    ControlDeeds deeds;
    // Seen closing its window, and leading to no other window (this run or one before).
    deeds.closedItsWindow = m_ClosedItsWindow.count(c.key) != 0 && m_Map.ledTo.count(c.key) == 0;
    // Its rectangle over the whole of its window's, within a couple of points: a full-window
    // Continue is a part of its window, never the window itself, whose background takes the taps on
    // what lies on it (window 112's prize model) and closes nothing.
    if (c.object.Get() == root.Get())
        return deeds;
    std::string why;
    ios::Point low, high, windowLow, windowHigh;
    if (GameWalk::ScreenRect(c.object, low, high, why) && GameWalk::ScreenRect(root, windowLow, windowHigh, why) &&
        windowHigh.x - windowLow.x > 1 && windowHigh.y - windowLow.y > 1)
    {
        constexpr double kSlack = 2.0;
        deeds.coversWindow = low.x <= windowLow.x + kSlack && low.y <= windowLow.y + kSlack && high.x >= windowHigh.x - kSlack &&
                             high.y >= windowHigh.y - kSlack;
    }
    return deeds;
}

double Explorer::Promise(int32_t window, int32_t depth, std::set<int32_t>& path) const
{
    // A window no run has reached yet is what the explorer is after (one of the sample's: not the
    // developer window).
    if (!sampleWindows.empty() && !sampleWindows.count(window))
        return 0.0;
    if (!m_Coverage.windows.count(window) && !knownWindows.count(window))
        return 12.0;
    // The controls it showed that no run has tapped.
    double own = 0;
    if (auto seen = m_SeenIn.find(window); seen != m_SeenIn.end())
    {
        int32_t untapped = 0;
        for (const std::string& key : seen->second)
            untapped += m_Taps.count(key) == 0 && knownControls.count(key) == 0 ? 1 : 0;
        own = double(std::min(untapped, 12));
    }
    else
        own = 2.0;
    // And the best of where its controls lead, a step further.
    double further = 0;
    auto controls = m_Map.controlsOf.find(window);
    if (depth > 0 && controls != m_Map.controlsOf.end() && path.insert(window).second)
    {
        for (const std::string& key : controls->second)
            if (auto led = m_Map.ledTo.find(key); led != m_Map.ledTo.end())
                for (int32_t next : led->second)
                    if (!path.count(next))
                        further = std::max(further, Promise(next, depth - 1, path));
        path.erase(window);
    }
    return std::min(own + 0.5 * further, 24.0);
}

bool Explorer::Wanted(int32_t window) const
{
    if (!sampleWindows.empty() && !sampleWindows.count(window))
        return false;
    if (m_Coverage.windows.count(window) || knownWindows.count(window))
        return false;
    auto until = m_WantedAgainAt.find(window);
    return until == m_WantedAgainAt.end() || m_Actions >= until->second;
}

int32_t Explorer::TapsToWanted(const std::string& control, int32_t& window, const std::set<int32_t>& shown, int32_t target) const
{
    return m_Map.TapsTo(control, [&](int32_t w) { return target != 0 ? w == target : Wanted(w); }, kRouteTaps, window, shown);
}

bool Explorer::PlanRouteTap(Plan& plan, const std::vector<ShownWindow>& shown, const std::vector<Control>& controls, bool follow)
{
    // A person who has seen where a button leads goes there on purpose: the shown control nearest a
    // window not reached yet, one of the nearest at random.
    struct Step
    {
        const Control* control;
        int32_t window;
        ios::Point point;
    };
    int32_t best = 0;
    std::vector<Step> nearest;
    const std::set<int32_t> here = WindowsOf(shown);
    // One on the way to a window keeps to it while the map knows a way there from what is shown,
    // rather than turning to whichever other window is a tap nearer.
    const int32_t keep = follow && m_RouteTarget != 0 && Wanted(m_RouteTarget) ? m_RouteTarget : 0;
    const auto gather = [&](int32_t target) {
        for (const Control& c : controls)
        {
            if (c.input || IsHud(c.window))
                continue;
            if (auto blocked = m_RouteBlockedUntil.find(c.key); blocked != m_RouteBlockedUntil.end() && m_Actions < blocked->second)
                continue;
            int32_t window = 0;
            ios::Point p;
            const int32_t taps = RouteTaps(c, window, here, target);
            if (taps == 0 || (best != 0 && taps > best) || !Reachable(c, p))
                continue;
            if (taps < best || best == 0)
                nearest.clear();
            best = taps;
            nearest.push_back({&c, window, p});
        }
    };
    if (keep != 0)
        gather(keep);
    if (nearest.empty())
        gather(0);
    if (PlanRouteSwipe(plan, shown, controls, best, int32_t(nearest.size())))
        return true;
    if (nearest.empty())
        return false;
    const Step& step = nearest[size_t(m_Random.Below(int32_t(nearest.size())))];
    const Control& c = *step.control;
    const int32_t window = step.window;
    m_OnRoute = true;
    m_RouteControl = c.key;
    m_RouteTarget = window;
    m_RouteDistance = best;
    m_RouteShown = here;
    m_RouteControls = KeysOf(controls);
    plan.what = "tap " + c.key + " (on the way to window " + std::to_string(window) + ")";
    PlanTap(plan, c, step.point);
    return true;
}

void Explorer::NoteRouteOutcome(const std::vector<ShownWindow>& shown, const std::vector<Control>& controls)
{
    if (m_RouteControl.empty())
        return;
    const std::set<int32_t> now = WindowsOf(shown);
    const std::string control = std::exchange(m_RouteControl, std::string());
    m_RouteRefused = false;
    // A step that brought the window nearer counts a little against it, one that did not (the
    // map's way leads round in a circle, or nowhere) a whole try.
    int32_t nearest = 0;
    for (const Control& c : controls)
    {
        int32_t window = 0;
        if (const int32_t taps = RouteTaps(c, window, now, m_RouteTarget); taps != 0 && (nearest == 0 || taps < nearest))
            nearest = taps;
    }
    const bool nearer = nearest != 0 && nearest < m_RouteDistance;
    // A control that shows the next step of its window may take several taps before it does (a
    // dialogue's lines before its answers): each that changed what the window shows is a small
    // step, not a miss of the way (a tab tapped again changes nothing).
    const bool reveals = m_Map.reveals.count(control) != 0 && m_Silent.Changed(m_BeforeAction, Snapshot(), m_Silent.Restless());
    if (!m_Coverage.windows.count(m_RouteTarget))
    {
        double& tries = m_RouteTaps[m_RouteTarget];
        tries += nearer || reveals ? 0.25 : 1.0;
        // Given up for a while: the way may open from somewhere else (the main window after the
        // login, a level gained).
        if (tries >= kRouteTries)
        {
            tries = 0;
            m_WantedAgainAt[m_RouteTarget] = m_Actions + kWantedAgainAfter;
        }
    }
    // The same windows with the same controls: the tap changed nothing a person would see as a step.
    if (now != m_RouteShown || KeysOf(controls) != m_RouteControls)
    {
        m_RouteMisses.erase(control);
        // It led somewhere, but not nearer: the map has its way wrong here (a window's close that
        // leads back to the login, not the main window, before the player is in), for every window
        // it would lead to.
        if (!nearer && m_Coverage.windows.count(m_RouteTarget) == 0)
            m_RouteBlockedUntil[control] = m_Actions + kRouteBlockedFor;
        return;
    }
    m_RouteRefused = true;
    if (++m_RouteMisses[control] >= (reveals ? kRevealMisses : 2))
    {
        m_RouteMisses.erase(control);
        m_RouteBlockedUntil[control] = m_Actions + kRouteBlockedFor;
    }
}

namespace
{
// A row's key by its place alone: WINDOW/LIST/ROW/NAME without the words it shows.
std::string PlaceKey(const std::string& key)
{
    return key.substr(0, key.find(':'));
}

// The row's number of a row key under LIST ("114/GridContent/3/Slot0" under "114/GridContent": 3),
// -1 for a row not named by its number.
int32_t RowNumber(const std::string& key, const std::string& list)
{
    if (key.size() <= list.size() + 1 || key.compare(0, list.size(), list) != 0 || key[list.size()] != '/')
        return -1;
    const size_t from = list.size() + 1, to = key.find_first_of("/:", from);
    const std::string row = key.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (row.empty() || row.size() > 6 || !std::all_of(row.begin(), row.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return -1;
    return std::atoi(row.c_str());
}
} // namespace

int32_t Explorer::RouteTaps(const Control& c, int32_t& window, const std::set<int32_t>& shown, int32_t target) const
{
    // A way back leads to the window its own window was opened from, whatever it brought back on
    // other visits (a walk's Back into the window it came from): the way goes on from there.
    if (c.wayBack == 1 && m_Leads.From(c.window) != 0)
        return m_Map.TapsBack(c.window, m_Leads.From(c.window), [&](int32_t w) { return target != 0 ? w == target : Wanted(w); },
                              kRouteTaps, window, shown);
    const int32_t taps = TapsToWanted(c.key, window, shown, target);
    if (taps != 0 || !c.listRow)
        return taps;
    // A row seen to open a window of its own leads there: the same place on another tab or page of
    // the list (another row stands there) is no way for it.
    if (m_Map.OpensAWindow(c.key, c.window, Game::kWindowMain))
        return 0;
    if (const int32_t byPlace = TapsToWanted(PlaceKey(c.key), window, shown, target); byPlace != 0)
        return byPlace;
    // A walk taps a control of a row by its own name when no other row has it (a strip's entry
    // 21/21452): the map knows it as WINDOW/NAME.
    const std::string place = PlaceKey(c.key);
    return TapsToWanted(std::to_string(c.window) + "/" + place.substr(place.rfind('/') + 1), window, shown, target);
}

bool Explorer::PlanRouteSwipe(Plan& plan, const std::vector<ShownWindow>& shown, const std::vector<Control>& controls, int32_t best, int32_t tied)
{
    using namespace ZorvoEngine::UI;
    const std::set<int32_t> here = WindowsOf(shown);
    for (const Control& list : controls)
    {
        if (!list.scroll || IsHud(list.window))
            continue;
        if (auto blocked = m_RouteBlockedUntil.find(list.key); blocked != m_RouteBlockedUntil.end() && m_Actions < blocked->second)
            continue;
        Ref<ScrollRect> scroll = list.object->GetComponent<ScrollRect>();
        Ref<ZorvoEngine::RectTransform> content = scroll->get_content();
        if (!Alive(content.Get()))
            continue;
        const std::string rows = std::to_string(list.window) + "/" + NameOf(content->get_gameObject());
        // The rows it shows by their numbers.
        int32_t first = -1, last = -1;
        for (const Control& row : controls)
            if (row.listRow && row.list == rows)
                if (const int32_t n = RowNumber(row.key, rows); n >= 0)
                {
                    first = first < 0 ? n : std::min(first, n);
                    last = std::max(last, n);
                }
        auto known = m_Map.controlsOf.find(list.window);
        if (first < 0 || known == m_Map.controlsOf.end())
            continue;
        // A row the map knows by its place that lies beyond the shown ones, on the way to a wanted
        // window: a swipe and its tap.
        for (const std::string& key : known->second)
        {
            const int32_t n = RowNumber(key, rows);
            if (n < 0 || (n >= first && n <= last) || key.find(':') != std::string::npos)
                continue;
            int32_t window = 0;
            const int32_t taps = TapsToWanted(key, window, here);
            if (taps == 0 || (best != 0 && taps + 1 > best) || (taps + 1 == best && !m_Random.Chance(1.0 / (1.0 + tied))))
                continue;
            if (!PlanListSwipe(plan, list, n > last))
                continue;
            m_OnRoute = true;
            m_RouteControl = list.key;
            m_RouteTarget = window;
            m_RouteDistance = taps + 1;
            m_RouteShown = here;
            m_RouteControls = KeysOf(controls);
            plan.what += " (on the way to window " + std::to_string(window) + ")";
            return true;
        }
    }
    return false;
}

std::map<std::string, float> Explorer::ListsAlong(const std::vector<Control>& controls, int32_t window) const
{
    using namespace ZorvoEngine::UI;
    std::map<std::string, float> along;
    for (const Control& list : controls)
    {
        if (!list.scroll || list.window != window || !Alive(list.object.Get()))
            continue;
        Ref<ScrollRect> scroll = list.object->GetComponent<ScrollRect>();
        if (!Alive(scroll.Get()) || !Alive(scroll->get_content().Get()) || !Alive(scroll->get_viewRect().Get()))
            continue;
        const ZorvoEngine::Rect held = scroll->get_content()->get_rect(), view = scroll->get_viewRect()->get_rect();
        // Only a list longer than its view stands anywhere but at its start; vertical lists stand at
        // 1 at their top, horizontal ones at 0 at their start.
        if (scroll->get_vertical() && held.m_Height > view.m_Height + 1)
            along[list.key] = std::clamp(1.0f - scroll->get_verticalNormalizedPosition(), 0.0f, 1.0f);
        else if (scroll->get_horizontal() && held.m_Width > view.m_Width + 1)
            along[list.key] = std::clamp(scroll->get_horizontalNormalizedPosition(), 0.0f, 1.0f);
    }
    return along;
}

bool Explorer::PlanListSwipe(Plan& plan, const Control& list, bool onward)
{
    using namespace ZorvoEngine::UI;
    Ref<ScrollRect> scroll = list.object->GetComponent<ScrollRect>();
    if (!Alive(scroll.Get()))
        return false;
    Ref<ZorvoEngine::RectTransform> content = scroll->get_content();
    Ref<ZorvoEngine::RectTransform> view = scroll->get_viewRect();
    if (!Alive(content.Get()) || !Alive(view.Get()))
        return false;
    const ZorvoEngine::Rect held = content->get_rect(), shownRect = view->get_rect();
    // Vertical lists stand at 1 at their top, horizontal ones at 0 at their start.
    const float v = scroll->get_verticalNormalizedPosition(), h = scroll->get_horizontalNormalizedPosition();
    const bool down = scroll->get_vertical() && held.m_Height > shownRect.m_Height + 1 && (onward ? v > 0.02f : v < 0.98f);
    const bool along = !down && scroll->get_horizontal() && held.m_Width > shownRect.m_Width + 1 && (onward ? h < 0.98f : h > 0.02f);
    ios::Point low, high, at;
    std::string why;
    if ((!down && !along) || !GameWalk::ScreenRect(list.object, low, high, why) || !Reachable(list, at))
        return false;
    // By most of the list's length: onward the finger goes up (or to the left) and the rows below
    // come into view, back it goes the other way.
    const double near = onward ? 0.8 : 0.25, far = onward ? 0.25 : 0.8;
    const ios::Point from = down ? ios::Point{std::round(at.x), std::round(low.y + near * (high.y - low.y))}
                                 : ios::Point{std::round(low.x + near * (high.x - low.x)), std::round(at.y)};
    const ios::Point to = down ? ios::Point{from.x, std::round(low.y + far * (high.y - low.y))}
                               : ios::Point{std::round(low.x + far * (high.x - low.x)), from.y};
    char press[64], by[64];
    std::snprintf(press, sizeof press, "press at %.0f %.0f", from.x, from.y);
    std::snprintf(by, sizeof by, "move by %.0f %.0f", to.x - from.x, to.y - from.y);
    plan.moves.push_back(Move::Down(from, press));
    plan.moves.push_back(Move::Slide(to, by));
    plan.moves.push_back(Move::Up("release"));
    plan.what = "swipe " + list.key + (onward ? " on to the rows beyond its edge" : " back to the rows before its edge");
    return true;
}

bool Explorer::PlanWatchWalk(Plan& plan)
{
    std::string why;
    Game::SceneActor* player = GameWalk::PlayerActor(why);
    const bool walking = player != nullptr && player->IsGoingToTarget();
    if (!walking)
    {
        m_WalkingSince = -1;
        return false;
    }
    if (m_WalkingSince < 0)
        m_WalkingSince = Now();
    if (Now() - m_WalkingSince > kWatchWalkFor || !AtHome() || !m_Random.Chance(0.9))
        return false;
    const double seconds = m_Random.Between(0.8, 1.6);
    plan.what = "watch the character walk to where it was sent (" + Fixed(Now() - m_WalkingSince, 0) + " s so far)";
    plan.moves.push_back(Move::Wait(seconds));
    return true;
}

bool Explorer::PlanSceneObject(Plan& plan)
{
    using namespace ZorvoEngine;
    std::string why;
    Game::SceneActor* player = GameWalk::PlayerActor(why);
    const Ref<Camera> camera = Camera::get_main();
    if (player == nullptr || !Alive(camera.Get()))
        return false;
    const Ref<GameObject> own = player->GetModelGameObject();
    const Vector3 eye = camera->get_transform()->get_position();
    // What the scene's picking takes: a unit or object, another character, a part of an object.
    static const char* const kTags[] = {Game::SceneTags::kActor, Game::SceneTags::kSecond, Game::SceneTags::kTriggerCollider};
    struct Seen
    {
        std::string name;
        ios::Point at;
        double weight;
    };
    std::vector<Seen> seen;
    std::vector<double> weights;
    for (const char* tag : kTags)
    {
        const Ref<System::Array<Ref<GameObject>>> found = GameObject::FindGameObjectsWithTag(String::New(tag));
        if (!found)
            continue;
        for (int32_t i = 0; i < found->GetLength(); ++i)
        {
            const Ref<GameObject> o = (*found)[i];
            if (!Alive(o.Get()) || !o->get_activeInHierarchy() || (Alive(own.Get()) && GameWalk::Within(o, own)))
                continue;
            const Ref<Collider> collider = o->GetComponent<Collider>();
            if (!Alive(collider.Get()) || !collider->get_enabled())
                continue;
            // Where it stands on the screen, and that the ray through there meets it before any
            // other thing the picking takes (a person taps what they see).
            const Vector3 centre = collider->get_bounds().m_Center;
            ios::Point at;
            if (!GameWalk::ScenePoint(centre, at, why))
                continue;
            const Ref<GameObject> front = GameWalk::FrontAt(at);
            if (!front)
                continue;
            bool scene = false;
            for (const ShownWindow& w : Shown())
                if (w.id == kSceneTouchWindow)
                    scene = GameWalk::Within(front, w.window->CachedGameObject());
            if (!scene)
                continue;
            const Vector3 along{centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
            const float length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
            if (length < 0.01f)
                continue;
            const Ref<System::Array<RaycastHit>> hits =
                Physics::RaycastAll(eye, Vector3{along.x / length, along.y / length, along.z / length}, length + 1.0f);
            float nearest = 1e9f;
            GameObject* first = nullptr;
            for (int32_t h = 0; hits && h < hits->GetLength(); ++h)
            {
                const RaycastHit& hit = hits->Data()[h];
                const Ref<Collider> by = hit.get_collider();
                if (!Alive(by.Get()) || hit.get_distance() >= nearest)
                    continue;
                const Ref<GameObject> hitObject = by->get_gameObject();
                bool picked = false;
                for (const char* t : kTags)
                    picked = picked || Game::SceneTags::Has(hitObject, t);
                if (!picked || (Alive(own.Get()) && GameWalk::Within(hitObject, own)))
                    continue;
                nearest = hit.get_distance();
                first = hitObject.Get();
            }
            if (first != o.Get())
                continue;
            const std::string name = NameOf(o);
            const int32_t taps = m_SceneTaps.count(name) ? m_SceneTaps[name] : 0;
            seen.push_back({name, at, 0});
            weights.push_back(taps == 0 ? 6.0 : 1.0 / (1.0 + taps));
        }
    }
    const int32_t i = m_Random.Weighted(weights);
    if (i < 0)
        return false;
    const Seen& s = seen[size_t(i)];
    ++m_SceneTaps[s.name];
    ++m_Coverage.controls[std::to_string(kSceneTouchWindow) + "/SceneObject:" + s.name];
    char line[64];
    std::snprintf(line, sizeof line, "tap at %.0f %.0f", std::round(s.at.x), std::round(s.at.y));
    const ios::Point at{std::round(s.at.x), std::round(s.at.y)};
    plan.moves.push_back(Move::Down(at, line));
    plan.moves.push_back(Move::Up());
    plan.moves.push_back(Move::Wait(m_Random.Between(0.6, 1.0)));
    plan.moves.push_back(Move::Down(at, line));
    plan.moves.push_back(Move::Up());
    plan.what = "tap the scene's " + s.name + " at (" + Fixed(at.x, 0) + ", " + Fixed(at.y, 0) + "), then again once it is chosen";
    return true;
}

bool Explorer::AtHome()
{
    bool home = false;
    for (const ShownWindow& w : Shown())
    {
        if (IsHome(w.id))
            home = true;
        else if (!IsHud(w.id) && w.id != Game::kWindowWaiting && w.id != kGuideWindow)
            return false;
    }
    return home;
}

void Explorer::Rest()
{
    // A person's pause before the next action: mostly short, now and then a longer look.
    m_IdleSince = Now();
    const double u = m_Random.Unit();
    m_Pause = 0.2 + 1.8 * u * u;
}

bool Explorer::Steady(double now)
{
    // Settled, and the same windows shown for a moment: a reply's push or a window a reply opens
    // comes before the choice, not after it.
    uint64_t signature = 1469598103934665603ull;
    for (const ShownWindow& w : Shown())
        signature = (signature ^ uint64_t(w.id)) * 1099511628211ull;
    if (!Settled())
        signature ^= 0x9E3779B97F4A7C15ull;
    if (signature != m_SteadySignature)
    {
        m_SteadySignature = signature;
        m_SteadySince = now;
        m_SteadyFrames = 0;
    }
    ++m_SteadyFrames;
    return Settled() && now - m_SteadySince >= kSteadyFor && m_SteadyFrames >= kSteadyFrames;
}

bool Explorer::Settled()
{
    if (m_State == State::Acting || m_Finger.IsDown())
        return false;
    Game::RequestWaitCtrl* waits = Game::RequestWaitCtrl::Instance();
    if (waits != nullptr && (waits->Count() > 0))
        return false;
    // A window growing, or the loading window over a map or a battle on its way.
    for (const ShownWindow& w : Shown())
        if (w.id == Game::kWindowLoading || w.window->CachedTransform()->get_localScale().x < 0.999f)
            return false;
    return true;
}

std::string Explorer::Describe()
{
    std::string out = "the screen shows window";
    const std::vector<ShownWindow> shown = Shown();
    if (shown.empty())
        return "the screen shows no window";
    out += shown.size() > 1 ? "s " : " ";
    for (size_t i = 0; i < shown.size(); ++i)
        out += (i == 0 ? "" : ", ") + std::to_string(shown[i].id);
    out += " (front first)";
    // What keeps the screen from settling, when something does: a window on its way in, the waits
    // still pending.
    for (const ShownWindow& w : shown)
        if (const float scale = w.window->CachedTransform()->get_localScale().x; scale < 0.999f)
        {
            char grown[64];
            std::snprintf(grown, sizeof grown, ", window %d at scale %.3f", w.id, double(scale));
            out += grown;
        }
    if (Game::RequestWaitCtrl* waits = Game::RequestWaitCtrl::Instance(); waits != nullptr && waits->Count() > 0)
    {
        static const char* kKinds[] = {"local", "window load", "network"};
        out += ", waiting for";
        for (const Game::RequestWaitEntry& e : waits->Entries())
        {
            const int32_t kind = std::clamp(int32_t(e.kind), 0, 2);
            char entry[96];
            if (e.kind == Game::RequestWaitKind::Network)
                std::snprintf(entry, sizeof entry, " (%d,%d) (network, %.0f s left)", e.module, e.sub, double(e.timeLeft));
            else
                std::snprintf(entry, sizeof entry, " (%d,%d) (%s, for %.0f s)", e.module, e.sub, kKinds[kind], double(e.waited));
            out += entry;
        }
    }
    return out;
}

bool Explorer::TapWayBack(std::string& tapped)
{
    const std::vector<ShownWindow> shown = Shown();
    std::vector<Control> controls = Controls(shown);
    // The front window's own way back first, then those of the windows behind it; Back, Close and X
    // before OK, a battle's Retreat or Skip last.
    for (const ShownWindow& w : shown)
        for (int32_t rank = 1; rank <= 3; ++rank)
            for (const Control& c : controls)
            {
                ios::Point p;
                if (c.window != w.id || c.wayBack != rank || !Reachable(c, p))
                    continue;
                Plan plan;
                plan.what = "way back " + std::to_string(m_WayBack.Taps() + 1) + ": tap " + c.key;
                PlanTap(plan, c, p);
                tapped = c.key;
                Begin(std::move(plan));
                return true;
            }
    return false;
}

// ---- choosing ----

void Explorer::PlanTap(Plan& plan, const Control& c, ios::Point p)
{
    char at[64];
    std::snprintf(at, sizeof at, "tap at %.0f %.0f", p.x, p.y);
    const bool quote = c.path.find(' ') != std::string::npos;
    plan.moves.push_back(Move::Down(p, c.path.empty() ? at : "tap " + (quote ? Quoted(c.path) : c.path)));
    plan.moves.push_back(Move::Up());
    plan.control = c.key;
    plan.window = c.window;
    m_TapControl = c;
}

bool Explorer::PlanControlTap(Plan& plan, std::vector<Control>& controls)
{
    // Controls not tapped yet, and those that led to new windows, weigh more; so do the controls of a
    // window reached a moment ago.
    std::vector<double> weights;
    // The rows shown of each list: a list of things to choose weighs as one control, not one a row.
    std::map<std::string, int32_t> rows;
    for (const Control& c : controls)
        if (c.listRow)
            ++rows[c.list];
    for (const Control& c : controls)
    {
        const int32_t taps = m_Taps.count(c.key) ? m_Taps[c.key] : 0;
        // A control no run has tapped yet weighs most; one the runs before tapped, less.
        double w = taps == 0 ? (knownControls.count(c.key) ? 4.0 : 12.0) : 1.0 / (1.0 + taps);
        if (c.listRow && !RowsWorthTrying(c.list))
            w /= double(std::max(1, rows[c.list]));
        // Towards the windows that still have controls to try, or lead to some.
        double promise = 0;
        if (auto led = m_Map.ledTo.find(c.key); led != m_Map.ledTo.end())
            for (int32_t window : led->second)
                if (window != c.window)
                    promise = std::max(promise, Promise(window));
        // Or shows controls that lead there (a step less).
        if (auto shows = m_Map.reveals.find(c.key); shows != m_Map.reveals.end())
            for (const std::string& shown : shows->second)
                if (auto led = m_Map.ledTo.find(shown); led != m_Map.ledTo.end())
                    for (int32_t window : led->second)
                        if (window != c.window)
                            promise = std::max(promise, 0.7 * Promise(window));
        w *= 1.0 + 0.5 * promise;
        if (auto since = m_WindowSince.find(c.window); since != m_WindowSince.end() && m_Actions - since->second < 6)
            w *= 3.0;
        if (c.input)
            w *= 0.3;
        weights.push_back(w);
    }
    for (int32_t attempt = 0; attempt < 8; ++attempt)
    {
        const int32_t i = m_Random.Weighted(weights);
        if (i < 0)
            return false;
        ios::Point p;
        if (Reachable(controls[size_t(i)], p))
        {
            plan.what = "tap " + controls[size_t(i)].key;
            PlanTap(plan, controls[size_t(i)], p);
            return true;
        }
        weights[size_t(i)] = 0;
    }
    return false;
}

void Explorer::PlanSpot(Plan& plan, bool ground)
{
    double width = 0, height = 0;
    GameWalk::KeyWindowSize(width, height);
    ios::Point p{m_Random.Between(0.03, 0.97) * width, m_Random.Between(0.05, 0.95) * height};
    std::string why;
    if (ground)
        if (Game::SceneActor* player = GameWalk::PlayerActor(why))
        {
            const ZorvoEngine::Vector3 at = player->GetPosition();
            const double angle = m_Random.Between(0, 6.283185307179586), distance = m_Random.Between(1.5, 9.0);
            ios::Point q;
            if (GameWalk::ScenePoint(ZorvoEngine::Vector3{float(at.x + distance * std::cos(angle)), at.y, float(at.z + distance * std::sin(angle))},
                                     q, why))
                p = q;
        }
    char line[64];
    std::snprintf(line, sizeof line, "tap at %.0f %.0f", p.x, p.y);
    plan.what = std::string(ground ? "tap the ground" : "tap a spot") + " at (" + Fixed(p.x, 0) + ", " + Fixed(p.y, 0) + ")";
    plan.moves.push_back(Move::Down(p, line));
    plan.moves.push_back(Move::Up());
}

void Explorer::PlanBurst(Plan& plan, std::vector<Control>& controls)
{
    const int32_t taps = 2 + m_Random.Below(5);
    if (controls.empty() || m_Random.Chance(0.2) || !PlanControlTap(plan, controls))
        PlanSpot(plan, false);
    const ios::Point p = plan.moves.front().point;
    char line[64];
    std::snprintf(line, sizeof line, "tap at %.0f %.0f", p.x, p.y);
    for (int32_t i = 1; i < taps; ++i)
    {
        const double gap = m_Random.Between(0.1, 0.3);
        plan.moves.push_back(Move::Wait(gap));
        plan.moves.push_back(Move::Down(p, line));
        plan.moves.push_back(Move::Up());
    }
    plan.what = "burst of " + std::to_string(taps) + " taps: " + plan.what;
    plan.burst = true;
}

void Explorer::PlanLongPress(Plan& plan, std::vector<Control>& controls)
{
    if (controls.empty() || !PlanControlTap(plan, controls))
        PlanSpot(plan, false);
    const double hold = m_Random.Between(0.8, 2.5);
    plan.moves.front().walk.replace(0, 3, "press");
    plan.moves.insert(plan.moves.begin() + 1, Move::Wait(hold));
    plan.moves.back().walk = "release";
    plan.what = "long press (" + Fixed(hold, 1) + " s): " + plan.what;
}

bool Explorer::PlanDrag(Plan& plan, std::vector<Control>& controls)
{
    std::vector<size_t> draggable;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].drag || controls[i].slider || controls[i].scroll || controls[i].window == kSceneTouchWindow)
            draggable.push_back(i);
    ios::Point from{}, to{};
    double hold = 0;
    std::string what;
    double width = 0, height = 0;
    GameWalk::KeyWindowSize(width, height);
    bool found = false;
    for (int32_t attempt = 0; attempt < 6 && !draggable.empty() && !found; ++attempt)
    {
        const Control& c = controls[draggable[size_t(m_Random.Below(int32_t(draggable.size())))]];
        ios::Point low, high;
        std::string why;
        if (!GameWalk::ScreenRect(c.object, low, high, why) || !Reachable(c, from))
            continue;
        const double w = high.x - low.x, h = high.y - low.y;
        if (c.slider)
        {
            // Along the slider, from its middle.
            const bool across = w >= h;
            const double by = m_Random.Between(-0.5, 0.5) * (across ? w : h);
            to = across ? ios::Point{from.x + by, from.y} : ios::Point{from.x, from.y + by};
            what = "slide " + c.key;
        }
        else if (c.window == kSceneTouchWindow)
        {
            // The joystick: from where the finger lands, steered a while.
            from = ios::Point{m_Random.Between(low.x, high.x), m_Random.Between(low.y, high.y)};
            const double angle = m_Random.Between(0, 6.283185307179586), reach = m_Random.Between(20, 120);
            to = ios::Point{from.x + reach * std::cos(angle), from.y + reach * std::sin(angle)};
            hold = m_Random.Between(0.5, 3.0);
            what = "steer with " + c.key;
        }
        else
        {
            // A swipe of a list or strip, or a thing dragged onto another place.
            const bool horizontal = m_Random.Chance(0.5);
            const double by = m_Random.Between(-0.6, 0.6) * (horizontal ? std::max(w, 60.0) : std::max(h, 60.0));
            to = horizontal ? ios::Point{from.x + by, from.y} : ios::Point{from.x, from.y + by};
            for (const Control& other : controls)
                if (&other != &c && other.window == c.window && other.name != c.name && other.drag && m_Random.Chance(0.15))
                {
                    ios::Point onto;
                    if (Reachable(other, onto))
                    {
                        to = onto;
                        what = "drag " + c.key + " onto " + other.key;
                        break;
                    }
                }
            if (what.empty())
                what = "swipe " + c.key;
        }
        found = true;
    }
    if (!found)
    {
        from = ios::Point{m_Random.Between(0.1, 0.9) * width, m_Random.Between(0.1, 0.9) * height};
        to = ios::Point{from.x + m_Random.Between(-250, 250), from.y + m_Random.Between(-200, 200)};
        what = "swipe a spot";
    }
    to.x = std::clamp(to.x, 1.0, width - 1);
    to.y = std::clamp(to.y, 1.0, height - 1);
    char press[64], by[64];
    std::snprintf(press, sizeof press, "press at %.0f %.0f", from.x, from.y);
    std::snprintf(by, sizeof by, "move by %.0f %.0f", std::round(to.x) - std::round(from.x), std::round(to.y) - std::round(from.y));
    to = ios::Point{std::round(from.x) + (std::round(to.x) - std::round(from.x)), std::round(from.y) + (std::round(to.y) - std::round(from.y))};
    from = ios::Point{std::round(from.x), std::round(from.y)};
    plan.moves.push_back(Move::Down(from, press));
    plan.moves.push_back(Move::Slide(to, by));
    if (hold > 0)
        plan.moves.push_back(Move::Wait(hold));
    plan.moves.push_back(Move::Up("release"));
    plan.what = what;
    return true;
}

// A name, as a person types into a name or a search field.
std::string NameToType(Random& random)
{
    static const char* kNames[] = {"Zhao", "LiuBei", "Guan", "SunCe", "\xE5\x88\x98\xE5\xA4\x87", "MaChao", "CaoCao"};
    return kNames[random.Below(int32_t(std::size(kNames)))];
}

// Texts a person types: words, digits, blanks, Chinese, emoji and a line far too long.
std::string TextToType(Random& random)
{
    // Half of the time a name.
    if (random.Chance(0.45))
        return NameToType(random);
    static const char* kTexts[] = {"guan yu", "12345", "   ", "\xE5\x88\x98\xE5\xA4\x87\xE5\x85\xB3\xE7\xBE\xBD",
                                   "\xF0\x9F\x98\x80\xF0\x9F\x8F\xAF", "a b  c", "Caf\xC3\xA9 \xE4\xB8\x89\xE5\x9B\xBD", "0", "-7"};
    if (random.Chance(0.12))
    {
        std::string line;
        for (int32_t i = 0; line.size() < 300; ++i)
            line += char('a' + (i * 7) % 26);
        return line;
    }
    return kTexts[random.Below(int32_t(std::size(kTexts)))];
}

void Explorer::PlanKeys(Plan& plan)
{
    static const struct
    {
        const char* name;
        ios::EditKey key;
    } kKeys[] = {{"Left", ios::EditKey::Left},   {"Right", ios::EditKey::Right},         {"Up", ios::EditKey::Up},
                 {"Down", ios::EditKey::Down},   {"Home", ios::EditKey::Home},           {"End", ios::EditKey::End},
                 {"Backspace", ios::EditKey::Backspace}, {"Delete", ios::EditKey::Delete}, {"Tab", ios::EditKey::Tab},
                 {"Return", ios::EditKey::Return}};
    const int32_t keys = 1 + m_Random.Below(3);
    for (int32_t i = 0; i < keys; ++i)
    {
        const auto& k = kKeys[m_Random.Below(int32_t(std::size(kKeys)))];
        const bool shift = k.key == ios::EditKey::Tab ? m_Random.Chance(0.5) : (k.key <= ios::EditKey::End && m_Random.Chance(0.25));
        const int32_t times = k.key == ios::EditKey::Return || k.key == ios::EditKey::Tab ? 1 : 1 + m_Random.Below(4);
        std::string walk = std::string("key ") + (shift ? "shift+" : "") + k.name + (times > 1 ? " times " + std::to_string(times) : "");
        plan.moves.push_back(Move::Key(k.key, shift, times, walk));
        plan.what += ", " + walk.substr(4);
        if (k.key == ios::EditKey::Return)
            break;
    }
}

bool Explorer::PlanTyping(Plan& plan, std::vector<Control>& controls, bool keyboardOpen, bool name)
{
    // What the field holds, in characters: the one with the keyboard, or the one about to be tapped.
    size_t held = 0;
    if (!keyboardOpen)
    {
        std::vector<size_t> inputs;
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i].input && !(name && IsHud(controls[i].window)))
                inputs.push_back(i);
        if (inputs.empty())
            return false;
        const Control& c = controls[inputs[size_t(m_Random.Below(int32_t(inputs.size())))]];
        ios::Point p;
        if (!Reachable(c, p))
            return false;
        PlanTap(plan, c, p);
        plan.moves.push_back(Move::Keyboard());
        plan.what = "type into " + c.key;
        if (Ref<ZorvoEngine::UI::InputField> field = c.object->GetComponent<ZorvoEngine::UI::InputField>(); Alive(field.Get()))
            if (Ref<String> text = field->get_text(); Alive(text.Get()))
                held = GameWalk::CharacterCount(text->ToUtf8());
    }
    else
    {
        plan.what = "type";
        if (const ios::TextInput* field = ios::FirstResponder(); field != nullptr)
            held = GameWalk::CharacterCount(field->text);
    }
    // Mostly what the field holds goes first, as a person clears a name to write another: all of
    // it, however long (a 300-character line typed twice), so that the new name is the whole name.
    if ((held > 0 || !keyboardOpen) && (name || m_Random.Chance(0.75)))
    {
        plan.moves.push_back(Move::Key(ios::EditKey::End, false, 1, "key End"));
        // A walk's key step presses a key at most 50 times: a longer text takes several.
        for (int32_t left = int32_t(std::clamp<size_t>(held, 1, 2000)); left > 0; left -= 50)
        {
            const int32_t count = std::min(left, 50);
            plan.moves.push_back(Move::Key(ios::EditKey::Backspace, false, count, "key Backspace times " + std::to_string(count)));
        }
        plan.what += " (cleared)";
    }
    const std::string text = name ? NameToType(m_Random) : TextToType(m_Random);
    std::string quoted = "\"";
    for (char ch : text)
        quoted += ch == '"' || ch == '\\' ? std::string("\\") + ch : std::string(1, ch);
    quoted += "\"";
    plan.moves.push_back(Move::Text(text, "key " + quoted));
    plan.what += text.size() > 40 ? ": a line of " + std::to_string(text.size()) + " characters" : ": " + quoted;
    if (!name && m_Random.Chance(0.4))
        PlanKeys(plan);
    if (m_Random.Chance(0.4))
    {
        plan.moves.push_back(Move::Key(ios::EditKey::Return, false, 1, "key Return"));
        plan.what += ", Return";
    }
    return true;
}

bool Explorer::PlanRough(Plan& plan)
{
    const double now = Now();
    std::string request;
    if (m_Fault == 1 && now >= m_FaultUntil)
        request = "resume-server";
    else if (m_Fault == 2 && now >= m_FaultUntil)
        request = "start-server";
    else if (m_Fault == 0 && m_EverHome && m_Random.Chance(0.025))
    {
        const int32_t kind = m_Random.Below(3);
        if (kind == 0)
        {
            request = "silence-server";
            m_FaultUntil = now + m_Random.Between(3, 16);
        }
        else if (kind == 1)
        {
            request = "stop-server";
            m_FaultUntil = now + m_Random.Between(2, 12);
        }
        else
        {
            // A restart: down and at once up again.
            plan.what = "the server restarted";
            plan.moves.push_back(Move::Harness("stop-server"));
            plan.moves.push_back(Move::Harness("start-server"));
            m_ServerBack = now;
            m_WayBackDue = true;
            return true;
        }
    }
    if (request.empty())
        return false;
    plan.what = "the server " + std::string(request == "silence-server" ? "silenced" : request == "stop-server" ? "dropped"
                                            : request == "resume-server"  ? "answering again"
                                                                          : "started again");
    plan.moves.push_back(Move::Harness(request));
    if (request == "silence-server")
        m_Fault = 1;
    else if (request == "stop-server")
        m_Fault = 2;
    else
    {
        m_Fault = 0;
        m_ServerBack = now;
        m_WayBackDue = true;
    }
    return true;
}

bool Explorer::PlanChosenRow(Plan& plan, const std::vector<Control>& controls)
{
    std::vector<const Control*> rows;
    for (const Control& c : controls)
        if (c.click && c.wayBack == 0 && !IsHud(c.window) && !IsBox(c.window) && c.window != kGuideWindow && IsRow(c) &&
            !NamesAnAction(LabelOf(c.object)))
            rows.push_back(&c);
    if (rows.empty())
        return false;
    const Control& row = *rows[size_t(m_Random.Below(int32_t(rows.size())))];
    // The window's action: another of its buttons, neither a row, a tab, a way back nor a box to
    // type in (Buy, Sell, Search), nor the choice of a group that keeps one on already made (its
    // tap rightly changes nothing).
    const auto chosenAlready = [](const Control& c) {
        const Ref<ZorvoEngine::UI::Toggle> toggle = c.object->GetComponent<ZorvoEngine::UI::Toggle>();
        if (!Alive(toggle.Get()) || !toggle->get_checked())
            return false;
        const Ref<ZorvoEngine::UI::ToggleGroup> group = toggle->get_group();
        return Alive(group.Get()) && !group->get_allowAllOff();
    };
    std::vector<const Control*> actions;
    for (const Control& c : controls)
        if (c.window == row.window && c.click && !c.input && !c.slider && c.wayBack == 0 && c.key != row.key && !IsRow(c) && !IsTab(c) &&
            !chosenAlready(c))
            actions.push_back(&c);
    if (actions.empty())
        return false;
    const Control& action = *actions[size_t(m_Random.Below(int32_t(actions.size())))];
    ios::Point rowAt, actionAt;
    if (!Reachable(row, rowAt) || !Reachable(action, actionAt))
        return false;
    PlanTap(plan, row, rowAt);
    const std::string rowLine = plan.moves.front().walk;
    plan.moves.push_back(Move::Wait(m_Random.Between(0.5, 0.8)));
    Move again = Move::Down(rowAt, rowLine);
    again.rowAgain = true;
    plan.moves.push_back(again);
    plan.moves.push_back(Move::Up());
    plan.moves.push_back(Move::Wait(m_Random.Between(0.6, 1.2)));
    // Where the action stands now, as a person taps it: whatever the row's second tap brought over
    // it takes the tap.
    char at[64];
    std::snprintf(at, sizeof at, "tap at %.0f %.0f", actionAt.x, actionAt.y);
    Move down = Move::Down(actionAt, at);
    down.action = true;
    plan.moves.push_back(down);
    plan.moves.push_back(Move::Up());
    plan.row = row.key;
    plan.action = action.key;
    plan.actionObject = action.object;
    plan.actionAt = actionAt;
    plan.what = "tap the row " + row.key + " twice, then " + action.key;
    return true;
}

Plan Explorer::Choose()
{
    Plan plan;
    if (options.rough && PlanRough(plan))
        return plan;
    const std::vector<ShownWindow> shown = Shown();
    std::vector<Control> controls = Controls(shown);
    NoteRouteOutcome(shown, controls);
    if (PlanStateCheck(plan, controls))
        return plan;
    if (PlanWatchWalk(plan))
        return plan;
    const bool keyboard = ios::FirstResponder() != nullptr;
    std::string why;
    const bool scene = GameWalk::PlayerActor(why) != nullptr;
    bool hasBack = false, hasInput = false, emptyInput = false, untried = false, hasRow = false, untriedRow = false;
    for (const Control& c : controls)
    {
        hasBack = hasBack || c.wayBack != 0;
        hasRow = hasRow || (c.click && !IsHud(c.window) && IsRow(c));
        hasInput = hasInput || c.input;
        if (c.input && !IsHud(c.window))
            if (Ref<ZorvoEngine::UI::InputField> field = c.object->GetComponent<ZorvoEngine::UI::InputField>(); Alive(field.Get()))
                emptyInput = emptyInput || !Alive(field->get_text().Get()) || field->get_text()->get_Length() == 0;
        untried = untried || (m_Taps.count(c.key) == 0 && !IsHud(c.window));
        untriedRow = untriedRow || (c.listRow && c.click && c.wayBack == 0 && !IsHud(c.window) && m_Taps.count(c.key) == 0 &&
                                    !knownControls.count(c.key) && RowsWorthTrying(c.list));
    }
    // On its way somewhere, a person taps on rather than wander off; a form on the way (a name to
    // give, empty or just refused) is filled with a plain name before its button.
    const bool onRoute = std::exchange(m_OnRoute, false);
    const bool refused = std::exchange(m_RouteRefused, false);
    if (onRoute && (emptyInput || (refused && hasInput)) && m_Random.Chance(kFillFormChance) && PlanTyping(plan, controls, keyboard, true))
    {
        m_OnRoute = true;
        return plan;
    }
    if (onRoute && m_Random.Chance(kFollowOnChance) && PlanRouteTap(plan, shown, controls, true))
        return plan;
    if (keyboard && m_Random.Chance(0.35) && PlanTyping(plan, controls, true))
        return plan;
    // A list of ways whose shown rows were all tried is read on to its end.
    if (!untriedRow && m_Random.Chance(kReadOnChance) && PlanReadOn(plan, controls))
        return plan;
    enum Kind
    {
        Tap,
        Back,
        Burst,
        LongPress,
        Drag,
        Typing,
        Spot,
        Ground,
        ChosenRow,
        SceneObject,
    };
    // A screen with controls not tried yet is mostly tapped on; the rest of the time, and on a
    // screen whose controls were all tried, a person also taps beside them, bursts, presses, drags,
    // types and goes back.
    const double taps = controls.empty() ? 0.0 : untried ? 110.0 : 52.0;
    // An empty box (a name not given yet, or refused and cleared) is what a person fills first.
    const double typing = emptyInput ? 40.0 : hasInput ? 8.0 : 0.0;
    const bool sceneShown = scene && AtHome();
    const std::vector<double> weights = {taps, hasBack ? 6.0 : 0.0, 8, 4, 8, typing, 5, scene ? 6.0 : 0.0, hasRow ? 5.0 : 0.0,
                                         sceneShown ? 8.0 : 0.0};
    switch (m_Random.Weighted(weights))
    {
    case Tap:
        // A list whose rows no run has tried yet (each may open a window of its own) is mostly
        // tried before the way leads on elsewhere.
        if (m_Random.Chance(untriedRow ? kRouteBesideRowsChance : kRouteChance) && PlanRouteTap(plan, shown, controls))
            return plan;
        if (PlanControlTap(plan, controls))
            return plan;
        break;
    case Back:
        for (const Control& c : controls)
        {
            ios::Point p;
            if (c.wayBack != 0 && Reachable(c, p) && m_Random.Chance(0.5))
            {
                plan.what = "back: tap " + c.key;
                PlanTap(plan, c, p);
                return plan;
            }
        }
        break;
    case Burst: PlanBurst(plan, controls); return plan;
    case LongPress: PlanLongPress(plan, controls); return plan;
    case Drag:
        if (PlanDrag(plan, controls))
            return plan;
        break;
    case Typing:
        if (PlanTyping(plan, controls, false))
            return plan;
        break;
    case Ground: PlanSpot(plan, true); return plan;
    case ChosenRow:
        if (PlanChosenRow(plan, controls))
            return plan;
        break;
    case SceneObject:
        if (PlanSceneObject(plan))
            return plan;
        break;
    default: break;
    }
    plan = Plan{};
    PlanSpot(plan, false);
    return plan;
}

bool Explorer::PlanStateCheck(Plan& plan, const std::vector<Control>& controls)
{
    const StateWatch::Ask ask = m_StateWatch.Next(Now());
    if (ask.kind == StateWatch::Ask::None)
        return false;
    for (const Control& c : controls)
    {
        ios::Point p;
        const bool asked = ask.kind == StateWatch::Ask::WayBack ? c.window == ask.window && c.wayBack == 1 : c.object.Get() == ask.control.Get();
        if (!asked || !Reachable(c, p))
            continue;
        plan.what = (ask.kind == StateWatch::Ask::WayBack ? "tap " + c.key + " (a stale window's check: closing it)"
                                                          : "tap " + c.key + " (a stale window's check: opening it again)");
        PlanTap(plan, c, p);
        return true;
    }
    m_StateWatch.Abandon();
    return false;
}

// ---- acting ----

void Explorer::ForgetTabsChangedOtherwise()
{
    // A tab page the window no longer shows anything of, while it shows controls of its own, was
    // changed by something other than a tap on a tab (a tap at a spot that fell on another tab, a
    // burst, a reply): the tab the window is left on is no longer known, and is not judged.
    if (m_TabPage.empty())
        return;
    std::map<int32_t, bool> anyShown, pageShown;
    for (const Control& c : Controls(Shown()))
    {
        anyShown[c.window] = true;
        if (auto page = m_TabPage.find(c.window); page != m_TabPage.end() && page->second.controls.count(c.key))
            pageShown[c.window] = true;
    }
    std::erase_if(m_TabPage, [&](const auto& entry) { return anyShown.count(entry.first) && !pageShown.count(entry.first); });
}

void Explorer::Begin(Plan plan)
{
    if (!plan.burst && !plan.moves.empty() && plan.moves[0].kind == Move::Kind::Down && !m_Finger.MayTapAgain(plan.moves[0].point))
    {
        m_LookFirst = std::move(plan);
        return;
    }
    m_LookFirst.reset();
    // What the tap before led to is judged on the screen it left; a tap of another kind (a burst,
    // a drag) leads nowhere the check knows.
    WatchFront(Shown(), true);
    m_FrontTap.judged = true;
    // A window put away that shows again, its way back judged or opened anew, no longer waits to
    // be brought back with its lists where they were.
    for (const ShownWindow& w : Shown())
        m_ListLeft.erase(w.id);
    if (Over())
        return;
    m_Plan = std::move(plan);
    m_Move = 0;
    m_MoveBegun = false;
    ForgetTabsChangedOtherwise();
    // What the screen showed before the action, for what its tap and the replies it brings change.
    m_BeforeAction = Snapshot();
    m_BeforeActionAt = Now();
    const bool plainTap = !m_Plan.control.empty() && !m_Plan.burst && m_Plan.moves.size() == 2 && m_Plan.moves[0].kind == Move::Kind::Down &&
                          m_Plan.moves[1].kind == Move::Kind::Up && Alive(m_TapControl.object.Get()) && m_TapControl.key == m_Plan.control;
    // The control by its place (a row by its index), what the replay taps.
    const std::string tapped = m_Plan.control.empty() || m_TapControl.key != m_Plan.control ? m_Plan.control
                               : m_TapControl.path.empty()                                   ? m_TapControl.key
                                                                                             : m_TapControl.path;
    if (!options.watch && plainTap)
        m_Silent.Tapped(tapped, m_BeforeAction, m_BeforeActionAt, NeedsNoAnswer(m_TapControl));
    else
        m_Silent.Tapped(tapped, m_BeforeAction, m_BeforeActionAt, true);
    // Any action on a control (a tap, a burst, a long press) in front opens what comes from it.
    if (!m_Plan.control.empty() && Alive(m_TapControl.object.Get()) && m_TapControl.key == m_Plan.control)
        NoteFrontTap(m_TapControl, plainTap);
    // What the last action did in its window: showing more of it (a card, a tab: controls it did
    // not show before) changes nothing; a choice among its kind (a row, a numbered slot) is a choice
    // whatever it shows besides.
    if (m_ActWindow != 0 && !m_ActChoice)
    {
        for (const Control& c : Controls(Shown()))
            if (c.window == m_ActWindow && !m_ActKeys.count(c.key))
            {
                m_CloseSends.Revealed();
                break;
            }
    }
    if (m_ActWindow != 0 && !m_ActTab.empty())
    {
        TabPage page{m_ActTab, {}};
        for (const Control& c : Controls(Shown()))
            if (c.window == m_ActWindow && !m_ActKeys.count(c.key))
                page.controls.insert(c.key);
        // A tab already chosen brings nothing new: it still shows what it showed.
        if (!page.controls.empty())
            m_TabPage[m_ActWindow] = std::move(page);
        else if (auto was = m_TabPage.find(m_ActWindow); was != m_TabPage.end() && was->second.tab != m_ActTab)
            m_TabPage.erase(was);
    }
    m_ActWindow = 0;
    m_ActTab.clear();
    // Where the shown windows' lists stand as the person acts: a window put away by this action is
    // brought back with them there.
    {
        const std::vector<Control> now = Controls(Shown());
        std::set<int32_t> windows;
        for (const Control& c : now)
            windows.insert(c.window);
        m_ListPlace.clear();
        for (int32_t w : windows)
            if (!IsHud(w))
                if (std::map<std::string, float> along = ListsAlong(now, w); !along.empty())
                    m_ListPlace[w] = std::move(along);
    }
    // A window's own way back (Back, Close, X) is judged for what it sends; anything else the
    // person does may change what the windows hold.
    if (plainTap && m_TapControl.wayBack == 1)
        m_CloseSends.Closed(tapped, m_TapControl.window, m_BeforeActionAt);
    else if (!m_Plan.moves.empty() && m_Plan.moves[0].kind != Move::Kind::Harness)
    {
        m_CloseSends.Acted(m_Plan.window);
        if (m_Plan.window != 0)
        {
            m_ActWindow = m_Plan.window;
            m_ActChoice = plainTap && !IsTab(m_TapControl) && (IsRow(m_TapControl) || HasNumberedTwin(m_TapControl));
            // A burst on a tab chooses it as a tap does.
            const bool onTab = (plainTap || (m_Plan.burst && !m_Plan.control.empty() && Alive(m_TapControl.object.Get()) &&
                                             m_TapControl.key == m_Plan.control)) &&
                               IsTab(m_TapControl);
            if (onTab && m_TapControl.window == m_ActWindow)
                m_ActTab = m_TapControl.key;
            m_ActKeys.clear();
            for (const Control& c : Controls(Shown()))
                if (c.window == m_ActWindow)
                    m_ActKeys.insert(c.key);
        }
    }
    ++m_Actions;
    ++m_SinceWayBack;
    // The replay waits as long as the explorer did before it: its pause and the screen settling.
    m_Done.push_back({std::to_string(m_Actions) + ": " + m_Plan.what, {"wait seconds " + Fixed(std::max(0.0, Now() - m_IdleSince), 2)}});
    if (m_Done.size() > 100000)
        m_Done.erase(m_Done.begin());
    m_State = State::Acting;
}

bool Explorer::Act()
{
    while (m_Move < m_Plan.moves.size())
    {
        Move& m = m_Plan.moves[m_Move];
        if (!m_MoveBegun)
        {
            // A new action's first move ends a burst whose taps are over: what the next action
            // sends is its own, not the burst's, however soon after the burst it comes.
            if (m_Move == 0 && m_Burst.Open() && m_BurstDone >= 0)
            {
                m_BurstDone = -1;
                if (const std::string fault = m_Burst.End(); !fault.empty())
                {
                    Fail("a burst", fault);
                    return false;
                }
            }
            m_MoveBegun = true;
            m_MoveStart = Now();
            m_MoveFrames = 0;
            m_SlideFrom = m_Finger.At();
            if (m.kind == Move::Kind::Down && m_Plan.burst && !m_Burst.Open())
                m_Burst.Begin();
            if (m.kind == Move::Kind::Down && m_Plan.burst)
                m_Burst.Tapped(Now());
            // A row whose first tap opened a window (a tip every tap shows) chooses nothing: its
            // action is not its own.
            if (m.kind == Move::Kind::Down && m.rowAgain)
                for (const ShownWindow& w : Shown())
                    if (!m_BeforeAction.windows.count(w.id) && !IsHud(w.id) && w.id != Game::kWindowWaiting)
                        m_Plan.row.clear();
            // So does one whose first tap brought a part of its own window over the action (a
            // friend's card over the list): the person no longer sees the action there.
            if (m.kind == Move::Kind::Down && m.rowAgain && !m_Plan.row.empty())
                if (const Ref<GameObject> front = GameWalk::FrontAt(m_Plan.actionAt); !front || !GameWalk::Within(front, m_Plan.actionObject))
                    m_Plan.row.clear();
            if (m.kind == Move::Kind::Down && m.action && !m_Plan.row.empty())
                m_ChosenRow.ActionTapped(m_Plan.row, m_Plan.action, m_Plan.window, Snapshot(), Now());
        }
        ++m_MoveFrames;
        bool done = false;
        switch (m.kind)
        {
        case Move::Kind::Down:
            if (m_MoveFrames == 1)
            {
                m_Finger.Up();
                m_Finger.Down(m.point);
                done = true;
            }
            break;
        case Move::Kind::Up:
            if (m_MoveFrames == 1)
                m_Finger.Up();
            done = m_MoveFrames > kSettleFrames;
            break;
        case Move::Kind::Slide:
        {
            const double t = std::min(1.0, double(m_MoveFrames) / kSlideSteps);
            m_Finger.MoveTo(ios::Point{m_SlideFrom.x + (m.point.x - m_SlideFrom.x) * t, m_SlideFrom.y + (m.point.y - m_SlideFrom.y) * t});
            done = m_MoveFrames >= kSlideSteps + kSettleFrames;
            break;
        }
        case Move::Kind::Wait: done = Now() - m_MoveStart >= m.seconds; break;
        case Move::Kind::Keyboard:
            if (ios::FirstResponder() != nullptr && m_MoveFrames > kSettleFrames)
                done = true;
            else if (Now() - m_MoveStart > 2.0)
            {
                // The field opened no keyboard: what was to be typed is left out.
                m_Plan.what += " (no keyboard opened)";
                m_Done.back().first += " (no keyboard opened)";
                m_Plan.moves.resize(m_Move);
                return false;
            }
            break;
        case Move::Kind::Text:
            if (m_MoveFrames == 1)
            {
                if (ios::FirstResponder() == nullptr)
                {
                    m_Plan.moves.resize(m_Move);
                    return false;
                }
                Finger::Type(m.text);
            }
            done = m_MoveFrames > kSettleFrames;
            break;
        case Move::Kind::Key:
            if (m_MoveFrames == 1)
            {
                if (ios::FirstResponder() == nullptr)
                {
                    m_Plan.moves.resize(m_Move);
                    return false;
                }
                for (int32_t i = 0; i < m.count; ++i)
                    Finger::Key(m.key, m.shift);
            }
            done = m_MoveFrames > kSettleFrames;
            break;
        case Move::Kind::Harness:
            if (m_MoveFrames == 1)
            {
                // What runs the player reads the request from the log, as a walk's, and answers
                // with a file of its number once it has done it.
                ++m_HarnessRequests;
                LogString("Explore: harness request " + std::to_string(m_HarnessRequests) + ": " + m.text);
                std::fflush(stdout);
            }
            {
                std::error_code ec;
                done = std::filesystem::exists(folder / ("harness-" + std::to_string(m_HarnessRequests) + ".done"), ec);
            }
            if (!done && Now() - m_MoveStart > 30.0)
            {
                Fail("the harness", "the request " + m.text + " was not answered by what runs the player");
                return false;
            }
            break;
        }
        if (!done)
            return true;
        if (!m.walk.empty())
            m_Done.back().second.push_back(m.walk);
        ++m_Move;
        m_MoveBegun = false;
        if (m.kind == Move::Kind::Down || m.kind == Move::Kind::Harness)
            return true;
    }
    return false;
}

void Explorer::Finish()
{
    m_State = State::Idle;
    Rest();
    if (!m_Plan.control.empty())
    {
        ++m_Taps[m_Plan.control];
        ++m_Coverage.controls[m_Plan.control];
        m_LastTapped = m_Plan.control;
        m_LastTappedAt = Now();
    }
    if (m_Plan.burst)
        m_BurstDone = Now();
    Line(m_Done.back().first);
    // Its walk lines too, for what runs the player to write the replay when the player cannot.
    for (const std::string& line : m_Done.back().second)
        LogString("Explore:   walk " + line);
    if (m_SinceWayBack >= kWayBackEvery && !m_WayBack.Running())
        m_WayBackDue = true;
}

// ---- checks ----

void Explorer::Fail(const std::string& check, const std::string& why)
{
    if (m_State == State::Ended || m_State == State::Ending)
        return;
    const std::string fault = check + ": " + why;
    LogString(options.watch ? "Explore: FAILED on the walk: " + fault
                            : "Explore: FAILED at action " + std::to_string(m_Actions) + " (seed " + std::to_string(options.seed) + "): " + fault);
    LogString("Explore: the last " + std::to_string(std::min<size_t>(kLastActions, m_Done.size())) + " actions:");
    for (size_t i = m_Done.size() > size_t(kLastActions) ? m_Done.size() - kLastActions : 0; i < m_Done.size(); ++i)
        LogString("Explore:   " + m_Done[i].first);
    // A walk watched is its own replay.
    if (!options.watch)
        WriteReplay(fault);
    // The screen as the fault left it, then the end once it is written.
    const std::string shot = "explore-" + std::to_string(options.seed) + ".png";
    GameWalk::SaveScreen(folder / shot);
    LogString("Explore: the screen is saved as " + (folder / shot).string());
    m_State = State::Ending;
    m_EndIn = 3;
}

void Explorer::WriteReplay(const std::string& fault)
{
    const std::string name = "explore-" + std::to_string(options.seed) + ".walk";
    std::ofstream out(folder / name, std::ios::binary);
    out << "# The explorer's run of seed " << options.seed << (options.rough ? ", rough" : "") << ", replayed: its actions in order,\n"
        << "# each a step (a1, a2, ...), as the explorer put its fingers and keys down.\n"
        << "# It failed at action " << m_Actions << ": " << fault << "\n";
    if (options.rough)
        out << "# Play it with what answers its harness requests (walk_harness.py, or explore.py --replay).\n";
    size_t first = 0;
    for (size_t i = 0; i < m_Done.size(); ++i)
        if (!m_Done[i].second.empty())
        {
            first = i;
            break;
        }
    for (size_t i = first; i < m_Done.size(); ++i)
    {
        const std::string& what = m_Done[i].first;
        out << "\n# " << what << "\nstep a" << what.substr(0, what.find(':')) << "\n";
        for (const std::string& line : m_Done[i].second)
            out << "  " << line << "\n";
        if (m_Done[i].second.empty())
            out << "  wait frames 1\n";
    }
    out << "\nstep end\n  wait seconds 5\n";
    LogString("Explore: the run is written as the walk " + (folder / name).string() + ", which replays it");
}

void Explorer::WriteCoverage()
{
    std::ofstream out(folder / "explore-coverage.txt", std::ios::binary);
    out << "seed " << options.seed << "\nactions " << m_Actions << "\n";
    for (int32_t w : m_Coverage.windows)
        out << "window " << w << "\n";
    for (const auto& [control, count] : m_Coverage.controls)
        out << "control " << control << " " << count << "\n";
    // The map found on the way, for the runs after this one.
    for (const auto& [control, windows] : m_Map.ledTo)
        for (int32_t w : windows)
            out << "led " << w << " " << control << "\n";
    for (const auto& [w, controls] : m_SeenIn)
        for (const std::string& control : controls)
            out << "seen " << w << " " << control << "\n";
    for (const auto& [control, shown] : m_Map.reveals)
        for (const std::string& other : shown)
            if (control.find(' ') == std::string::npos && other.find(' ') == std::string::npos)
                out << "reveals " << control << " " << other << "\n";
}

void Explorer::End(bool failed)
{
    m_State = State::Ended;
    m_Finger.Up();
    for (const std::string& line : m_Coverage.Report(sampleWindows, noWayIn))
        LogString("Explore: " + line);
    WriteCoverage();
    LogString(failed ? "Explore: failed after " + std::to_string(m_Actions) + " actions"
                     : "Explore: done, " + std::to_string(m_Actions) + " actions in " + Fixed((Now() - m_Started) / 60.0) + " minutes");
    std::fflush(stdout);
    if (failed)
        EngineSetQuitStatus(1);
    if (!options.stay)
        ZorvoEngine::Application::Quit();
}

void Explorer::TrackRequests()
{
    Game::RequestWaitCtrl* tracker = Game::RequestWaitCtrl::Instance();
    if (tracker == nullptr)
        return;
    GameWalk::ReplyCounter& replies = GameWalk::ReplyCounter::Instance();
    BlockCheck::Frame f;
    f.now = Now();
    f.frame = m_Frame;
    f.serverAway = ServerAway();
    std::map<Pair, int32_t> waits;
    for (const Game::RequestWaitEntry& e : tracker->Entries())
    {
        const bool network = e.kind == Game::RequestWaitKind::Network;
        f.waits.push_back(WaitSample{{e.module, e.sub}, network, e.timeLeft});
        if (network)
            ++waits[{e.module, e.sub}];
    }
    // A request is sent where its wait begins; one answered before this frame saw it still counts
    // by its reply when it spends or claims.
    for (const auto& [request, count] : waits)
    {
        const int32_t before = m_LastWaits.count(request) ? m_LastWaits[request] : 0;
        for (int32_t i = before; i < count; ++i)
            m_Burst.Sent(request);
        if (before == 0)
            m_ReplyMarks[request] = replies.Count(request.first, request.second);
    }
    for (auto it = m_ReplyMarks.begin(); it != m_ReplyMarks.end();)
    {
        const uint32_t now = replies.Count(it->first.first, it->first.second);
        if (now > it->second)
            f.replies.push_back(it->first);
        if (waits.count(it->first) == 0)
        {
            // Answered and ended: its reply need not count for a spend again.
            m_SpendReplies[it->first] = now;
            it = m_ReplyMarks.erase(it);
        }
        else
        {
            it->second = now;
            ++it;
        }
    }
    for (auto& [request, seen] : m_SpendReplies)
    {
        const uint32_t now = replies.Count(request.first, request.second);
        if (now > seen && waits.count(request) == 0 && m_LastWaits.count(request) == 0)
            for (uint32_t i = seen; i < now; ++i)
                m_Burst.Sent(request);
        seen = now;
    }
    m_LastWaits = std::move(waits);
    f.blocking = Game::UIManager::IsShown(Game::kWindowWaiting);
    if (const std::string fault = m_Block.Check(f); !fault.empty())
        Fail(f.waits.empty() || fault.find("blocked") != std::string::npos ? "blocked input" : "a request without an answer", fault);
}

std::string Explorer::GuideAway(const std::vector<ShownWindow>& shown)
{
    // The guide's hole lends its taps the click of the button it points at: that button, found by the
    // click it lends, is where the highlight must stand.
    Ref<ZorvoEngine::UI::Button> hole;
    for (const ShownWindow& w : shown)
    {
        if (w.id != kGuideWindow || !Alive(w.window.Get()))
            continue;
        std::vector<Ref<ZorvoEngine::Transform>> stack{w.window->CachedGameObject()->get_transform()};
        while (!stack.empty() && !Alive(hole.Get()))
        {
            Ref<ZorvoEngine::Transform> t = stack.back();
            stack.pop_back();
            Ref<GameObject> o = t->get_gameObject();
            if (!Alive(o.Get()) || !o->get_activeSelf())
                continue;
            if (NameOf(o) == "ClickArea")
                hole = o->GetComponent<ZorvoEngine::UI::Button>();
            for (int32_t i = 0; i < t->get_childCount(); ++i)
                if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                    stack.push_back(child);
        }
    }
    if (!Alive(hole.Get()) || !hole->get_clickEvent().Get())
        return {};
    for (const ShownWindow& w : shown)
    {
        if (w.id == kGuideWindow || !Alive(w.window.Get()))
            continue;
        std::vector<Ref<ZorvoEngine::Transform>> stack{w.window->CachedGameObject()->get_transform()};
        while (!stack.empty())
        {
            Ref<ZorvoEngine::Transform> t = stack.back();
            stack.pop_back();
            Ref<GameObject> o = t->get_gameObject();
            if (!Alive(o.Get()) || !o->get_activeSelf())
                continue;
            for (int32_t i = 0; i < t->get_childCount(); ++i)
                if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                    stack.push_back(child);
            Ref<ZorvoEngine::UI::Button> button = o->GetComponent<ZorvoEngine::UI::Button>();
            if (!Alive(button.Get()) || button.Get() == hole.Get() || button->get_clickEvent().Get() != hole->get_clickEvent().Get())
                continue;
            ios::Point low, high, holeLow, holeHigh;
            std::string why;
            if (!GameWalk::ScreenRect(o, low, high, why) || !GameWalk::ScreenRect(hole->get_gameObject(), holeLow, holeHigh, why))
                return {};
            DrawnPart at, target;
            at.left = holeLow.x, at.top = holeLow.y, at.right = holeHigh.x, at.bottom = holeHigh.y;
            target.left = low.x, target.top = low.y, target.right = high.x, target.bottom = high.y;
            return GuideHighlightAway(std::to_string(w.id) + "/" + NameOf(o), at, target);
        }
    }
    return {};
}

void Explorer::CheckScreen()
{
    const std::vector<ShownWindow> shown = Shown();
    const double now = Now();
    // The window opened last over the others, the notices over all: the same fault a second apart
    // (not a window caught between its opening and the frame's arrangement).
    const std::string under = DrawnUnder(Drawn(shown));
    if (!under.empty() && under == m_DrawnUnder)
        return Fail("the draw order", under);
    m_DrawnUnder = under;
    // A panel opened over controls of its own window covers them wholly or leaves them alone: the
    // same fault a second apart (not a panel caught sliding in).
    std::string partly;
    for (const ShownWindow& w : shown)
        if (w.id != Game::kWindowWaiting && w.id != kDeveloperWindow && w.id != kNoticeWindow && partly.empty())
            partly = PartlyUnder(PartsOf(w.id, w.window->CachedGameObject()));
    if (!partly.empty() && partly == m_PartlyUnder)
        return Fail("the draw order", partly);
    m_PartlyUnder = partly;
    // A tip in front stands clear of the controls of the windows that take taps: the same fault a
    // second apart (not a tip caught as it comes in) is written to the log, not yet failed on, while
    // windows whose controls come after the tip still stand under it.
    const std::string notice = NoticeOverControlNow();
    if (!notice.empty() && notice == m_NoticeOver && notice != m_NoticeTold)
    {
        std::printf("Explore: noted: the draw order: %s\n", notice.c_str());
        m_NoticeTold = notice;
    }
    m_NoticeOver = notice;
    // The scene's name tags and bubbles are hidden behind a window that hides the scene: the same
    // fault a second apart (not a frame between the window's opening and its arrangement).
    const std::string through = SceneShowsThrough(HidingScene(shown), SceneParts());
    if (!through.empty() && through == m_ShowsThrough)
        return Fail("the draw order", through);
    m_ShowsThrough = through;
    // A window's 3D model stays inside the part of the window that holds it: the same fault a second
    // apart (not a model caught while its window slides in or its reveal grows it).
    std::vector<Ref<GameObject>> holders;
    const std::vector<ShownModel> models = ShownModels(&holders);
    const std::string spills = ModelSpillsOut(models);
    if (!spills.empty() && spills == m_SpillsOut)
        return Fail("the draw order", spills);
    m_SpillsOut = spills;
    // Nor is it drawn over a control or a list of its window that stands behind it: the same fault a
    // second apart.
    std::string over;
    for (const ShownModel& m : models)
        for (const ShownWindow& w : shown)
            if (over.empty() && w.id == m.window && Alive(w.window.Get()))
                over = ModelOverParts(m, PartsOf(w.id, w.window->CachedGameObject(), holders));
    if (!over.empty() && over == m_ModelOver)
        return Fail("the draw order", over);
    m_ModelOver = over;
    // A window that hides the scene by a solid panel hides it wholly: the scene's figures do not show
    // through a panel left a little see-through.
    std::vector<SceneCover> covers;
    const float area = Game::Ui::UIManager::kReferenceWidth * Game::Ui::UIManager::kReferenceHeight;
    for (const DrawnWindow& hiding : HidingScene(shown))
        for (const ShownWindow& w : shown)
            if (w.id == hiding.id && Alive(w.window.Get()))
                if (Ref<ZorvoEngine::UI::Image> cover = Game::Ui::DrawOrder::SceneCover(w.window->CachedGameObject(), area); Alive(cover.Get()))
                    covers.push_back(SceneCover{w.id, NameOf(cover->get_gameObject()), cover->get_color().a});
    const std::string coverThrough = SceneThroughCover(covers);
    if (!coverThrough.empty() && coverThrough == m_CoverThrough)
        return Fail("the draw order", coverThrough);
    m_CoverThrough = coverThrough;
    // The guide's highlight stands over the button its step points at: the same fault a second apart
    // (not the button caught as its panel slides).
    const std::string away = GuideAway(shown);
    if (!away.empty() && away == m_GuideAway)
        return Fail("the draw order", away);
    m_GuideAway = away;
    // A screen without any window but the blocker, the notices and the floating texts is black to
    // a person (the scene's touch layer, its menu or the chat is something to tap).
    bool any = false;
    for (const ShownWindow& w : shown)
        any = any || (w.id != Game::kWindowWaiting && w.id != kNoticeWindow && w.id != kFloatingTextWindow && w.id != kRoleFloatingTextWindow);
    if (any || !m_EverHome)
        m_EmptySince = -1;
    else if (m_EmptySince < 0)
        m_EmptySince = now;
    else if (now - m_EmptySince > kEmptyLimit)
        return Fail("a black screen", "no window shows for " + Fixed(now - m_EmptySince) + " s: " + Describe());

    Game::ConfigTables::TextTable* table = Game::ConfigTables::GetTextTable();
    static const std::regex digits(R"([0-9]{5,6})");
    uint64_t signature = 1469598103934665603ull;
    const auto mix = [&](const std::string& s) {
        for (unsigned char c : s)
            signature = (signature ^ c) * 1099511628211ull;
        signature = (signature ^ 0xFF) * 1099511628211ull;
    };
    for (const ShownWindow& w : shown)
    {
        mix(std::to_string(w.id));
        const bool whole = w.window->CachedTransform()->get_localScale().x >= 0.999f;
        Ref<System::Array<Ref<ZorvoEngine::UI::Text>>> labels =
            w.window->CachedGameObject()->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Text>(false);
        bool words = false;
        for (int32_t i = 0; labels.Get() != nullptr && i < labels->GetLength(); ++i)
        {
            Ref<ZorvoEngine::UI::Text> label = labels->Data()[i];
            if (!Alive(label.Get()) || !ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(label.Get())))
                continue;
            Ref<String> s = label->get_text();
            const std::string text = s.Get() != nullptr ? s->ToUtf8() : std::string();
            mix(text);
            if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                words = true;
            if (text.empty() || !whole)
                continue;
            const std::string where = std::to_string(w.id) + "/" + GameWalk::ObjectPath(label->get_gameObject());
            if (!m_TextsSeen.insert(where + "=" + text).second)
                continue;
            std::string fault = TextFault(text);
            Ref<String> known;
            if (fault.empty() && table != nullptr && std::regex_match(text, digits) && table->TryGetValue(std::stoi(text), known) &&
                known.Get() != nullptr && known->ToUtf8() != text)
                fault = "the text id " + text + " where its text belongs";
            if (!fault.empty())
                return Fail("a text", fault + " in " + Quoted(text) + " (" + where + ")");
        }
        // A box is given a moment to be filled after it has grown.
        if (!IsBox(w.id) || !whole || words)
            m_BoxSince.erase(w.id);
        else if (!m_BoxSince.count(w.id))
            m_BoxSince[w.id] = now;
        else if (now - m_BoxSince[w.id] >= 1.0)
            return Fail("a box without words", "window " + std::to_string(w.id) + " shows no text");
    }
    std::string why;
    if (Game::SceneActor* player = GameWalk::PlayerActor(why))
    {
        const ZorvoEngine::Vector3 at = player->GetPosition();
        mix(Fixed(at.x, 0) + "," + Fixed(at.z, 0));
    }
    if (m_Still.Still(signature, now) && !m_WayBack.Running())
    {
        Line("nothing on the screen changed for " + Fixed(StillScreen::kStillFor, 0) + " s: the way back is looked for");
        m_WayBackDue = true;
    }
}

void Explorer::CheckGround()
{
    std::string why;
    Game::SceneActor* player = GameWalk::PlayerActor(why);
    Game::IGroundRays* rays = Game::GetGroundRays();
    // Before the first map and while a map loads the character waits for its ground.
    const Game::HomeSceneManager* home = Game::HomeSceneManager::HasInstance() ? Game::HomeSceneManager::Instance() : nullptr;
    if (player == nullptr || rays == nullptr || home == nullptr || home->sceneId == 0 || !home->sceneReady ||
        Game::UIManager::IsShown(Game::kWindowLoading))
    {
        m_GroundFaults = 0;
        return;
    }
    const ZorvoEngine::Vector3 at = player->GetPosition();
    const std::string fault = GroundFault(*rays, at.x, at.y, at.z);
    m_GroundFaults = fault.empty() ? 0 : m_GroundFaults + 1;
    // Twice a second apart: a character put down on a map that has just come may wait a frame for
    // its ground.
    if (m_GroundFaults >= 2)
        Fail("the ground", fault);
}

void Explorer::ReadLog()
{
    for (const LogEntry& e : TakeLogEntries())
    {
        // A walk's harness request: the server goes away or comes back, as in a rough run.
        if (static const std::string request = "Walk: harness request "; options.watch && e.message.rfind(request, 0) == 0)
        {
            const std::string what = e.message.substr(e.message.find(':', request.size()) + 1);
            if (what.find("silence-server") != std::string::npos)
                m_Fault = 1;
            else if (what.find("stop-server") != std::string::npos)
                m_Fault = 2;
            else if (what.find("-server") != std::string::npos)
            {
                m_Fault = 0;
                m_ServerBack = Now();
            }
        }
        if (options.watch && e.message.rfind("Walk: ", 0) == 0)
            NoteWalkTap(e.message);
        std::string fault = LogFault(e.message, e.mode);
        // A server away makes the network's notices and time-outs expected.
        if (!fault.empty())
            return Fail("the log", fault + ": " + e.message.substr(0, 400));
    }
}

void Explorer::CheckFrame()
{
    ReadLog();
    if (Over())
        return;
    std::error_code ec;
    if (m_Frame % 15 == 0 && std::filesystem::exists(folder / "explore-fault.txt", ec))
    {
        std::ifstream in(folder / "explore-fault.txt");
        std::string text;
        std::getline(in, text);
        return Fail("the server", text);
    }
    TrackRequests();
    if (Over())
        return;
    WatchSilence();
    if (Over())
        return;
    WatchActs();
    if (Over())
        return;
    if (m_Burst.Open() && m_BurstDone >= 0)
    {
        Game::RequestWaitCtrl* tracker = Game::RequestWaitCtrl::Instance();
        const bool quiet = tracker == nullptr || tracker->Count() == 0;
        if ((quiet && Now() - m_BurstDone > 1.0) || Now() - m_BurstDone > 12.0)
        {
            m_BurstDone = -1;
            if (const std::string fault = m_Burst.End(); !fault.empty())
                return Fail("a burst", fault);
        }
    }
    const double now = Now();
    if (m_EverHome && now >= m_NextFrameRead && !IsFrameReadQueued())
    {
        m_NextFrameRead = now + 0.5;
        std::weak_ptr<FrameReads> reads = m_FrameReads;
        QueueFrameRead([reads, now](int width, int height, const unsigned char* rgba) {
            if (std::shared_ptr<FrameReads> r = reads.lock(); r && r->fault.empty())
                r->fault = r->blank.Frame(width, height, rgba, now);
        });
    }
    if (!m_FrameReads->fault.empty())
        return Fail("a blank screen", m_FrameReads->fault + ": " + Describe());
    if (now >= m_NextCheck)
    {
        m_NextCheck = now + 1.0;
        CheckScreen();
        if (Over())
            return;
        CheckGround();
    }
}

void Explorer::Frame()
{
    if (m_State == State::Ended)
        return;
    if (m_State == State::Ending)
    {
        if (--m_EndIn <= 0)
            End(true);
        return;
    }
    ++m_Frame;
    GameWalk::ReplyCounter::Instance().Wrap();
    const double now = Now();
    if (now >= m_NextRegistry)
    {
        m_NextRegistry = now + 2.0;
        RefreshRegistry();
    }
    if (now >= m_NextWindows)
    {
        m_NextWindows = now + 0.2;
        RecordWindows();
    }
    CheckFrame();
    if (Over())
        return;
    if (ServerAway())
        m_StateWatch.Reset();
    else if (const StateWatch::Fault fault = m_StateWatch.Frame(now, Settled(), m_Silent.Restless()); fault.Failed())
        return Fail(fault.check, fault.why);
    if (options.watch)
    {
        m_EverHome = m_EverHome || AtHome();
        return;
    }
    if (now - m_LastLine > kHeartbeat)
        Line("waiting at action " + std::to_string(m_Actions) + ": " + Describe());

    if (m_State == State::Starting)
    {
        // From the first window that takes a tap on.
        bool ready = false;
        if (Settled())
            for (Control& c : Controls(Shown()))
            {
                ios::Point p;
                if (!IsHud(c.window) && Reachable(c, p))
                {
                    ready = true;
                    break;
                }
            }
        if (!ready)
        {
            if (now - m_Started > kStartLimit)
                Fail("the start", "the game showed nothing to tap for " + Fixed(kStartLimit, 0) + " s: " + Describe());
            return;
        }
        Line("the game takes input: " + Describe());
        m_Started = now;
        m_State = State::Idle;
        Rest();
    }
    if (m_State == State::Acting)
    {
        if (Act())
            return;
        if (Over())
            return;
        Finish();
        return;
    }
    // A person looks at what the tap did before the next action.
    if (m_Silent.Judging() || m_ChosenRow.Judging())
        return;
    if (m_LookFirst)
    {
        if (m_Finger.MayTapAgain(m_LookFirst->moves[0].point))
            Begin(*std::exchange(m_LookFirst, std::nullopt));
        return;
    }
    // Idle: the way back when it is due, else the next action.
    if (AtHome())
        m_EverHome = true;
    if (m_WayBack.Running())
    {
        std::string why;
        switch (m_WayBack.Frame(*this, now, why))
        {
        case WayBack::Step::Waiting: return;
        case WayBack::Step::Failed: return Fail("the way back", why);
        case WayBack::Step::Home:
            Line("home again after " + std::to_string(m_WayBack.Taps()) + " taps: " + Describe());
            m_SinceWayBack = 0;
            break;
        }
        return;
    }
    if (m_WayBackDue && (m_ServerBack <= 0 || now - m_ServerBack > kAwayAfter))
    {
        m_WayBackDue = false;
        m_SinceWayBack = 0;
        Line("the way back to the main window: " + Describe());
        m_WayBack.Start(now);
        return;
    }
    if ((now - m_Started) / 60.0 >= options.minutes && m_Fault == 0)
        return End(false);
    // The next action is chosen on a screen that has settled (a person looks before tapping, and a
    // seed then chooses the same on a slow machine as on a fast one); a screen that keeps moving (a
    // battle, a request the server is slow to answer) is chosen on as it is after a while.
    const bool steady = Steady(now);
    if (now - m_IdleSince < m_Pause || (now - m_IdleSince < m_Pause + kSettleBeforeChoosing && !steady))
        return;
    Begin(Choose());
}

// ---- every tap answers ----

ScreenState Explorer::Snapshot()
{
    using namespace ZorvoEngine::UI;
    ScreenState s;
    s.settled = Settled();
    s.requests = Game::NetManager::RequestsTried();
    const auto mix = [](uint64_t& h, const std::string& text) {
        for (unsigned char c : text)
            h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xFF) * 1099511628211ull;
    };
    const auto mixNumber = [](uint64_t& h, double v) { h = (h ^ uint64_t(int64_t(std::llround(v * 1000.0)))) * 1099511628211ull; };
    const auto enabled = [](ZorvoEngine::Behaviour* b) { return ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(b)); };
    uint64_t notices = 1469598103934665603ull;
    const std::vector<ShownWindow> shown = Shown();
    s.front = FrontWindow(Drawn(shown));
    for (const ShownWindow& w : shown)
    {
        if (w.id == Game::kWindowWaiting || w.id == kDeveloperWindow)
            continue;
        // The notices and floating texts come and go by themselves: one that came is an answer
        // (their windows count as what they show, in the notices).
        const bool notice = w.id == kNoticeWindow || w.id == kFloatingTextWindow || w.id == kRoleFloatingTextWindow;
        if (!notice)
            s.windows.insert(w.id);
        std::vector<std::pair<Ref<ZorvoEngine::Transform>, std::string>> stack{{w.window->CachedTransform(), std::to_string(w.id)}};
        while (!stack.empty())
        {
            auto [t, place] = std::move(stack.back());
            stack.pop_back();
            Ref<GameObject> o = t->get_gameObject();
            if (!Alive(o.Get()) || !o->get_activeSelf())
                continue;
            // A part scaled to nothing is not seen, with all it holds (a cell of a list that
            // grows in one by one, the rest shown at once by a tap).
            if (const ZorvoEngine::Vector3 scale = t->get_localScale(); std::fabs(scale.x) < kUnseenScale || std::fabs(scale.y) < kUnseenScale)
                continue;
            uint64_t h = 1469598103934665603ull;
            // Where it stands: a list scrolled, a marker moved to the row chosen.
            const ZorvoEngine::Vector3 at = t->get_localPosition();
            mixNumber(h, std::round(at.x));
            mixNumber(h, std::round(at.y));
            if (Ref<Text> text = o->GetComponent<Text>(); Alive(text.Get()) && enabled(text.Get()))
            {
                Ref<String> words = text->get_text();
                mix(h, words.Get() != nullptr ? words->ToUtf8() : std::string());
                const ZorvoEngine::Color c = text->get_color();
                mixNumber(h, c.r + 2 * c.g + 4 * c.b + 8 * c.a);
            }
            if (Ref<Image> image = o->GetComponent<Image>(); Alive(image.Get()) && enabled(image.Get()))
            {
                mixNumber(h, double(reinterpret_cast<uintptr_t>(image->get_overrideSprite().Get())));
                const ZorvoEngine::Color c = image->get_color();
                mixNumber(h, c.r + 2 * c.g + 4 * c.b + 8 * c.a);
                mixNumber(h, image->get_fillAmount());
            }
            if (Ref<RawImage> raw = o->GetComponent<RawImage>(); Alive(raw.Get()) && enabled(raw.Get()))
                mixNumber(h, double(reinterpret_cast<uintptr_t>(raw->get_texture().Get())));
            if (Ref<Toggle> toggle = o->GetComponent<Toggle>(); Alive(toggle.Get()))
                mixNumber(h, toggle->get_checked() ? 1 : 2);
            if (Ref<Slider> slider = o->GetComponent<Slider>(); Alive(slider.Get()))
                mixNumber(h, slider->get_value());
            if (Ref<Selectable> selectable = o->GetComponent<Selectable>(); Alive(selectable.Get()))
                mixNumber(h, selectable->get_interactable() ? 3 : 4);
            // A window's model: the pose it was asked to take (a tap on the role card's asks for
            // another). The pose asked for, not the state playing, which also moves on by itself.
            if (Ref<Game::ActorModel> model = o->GetComponent<Game::ActorModel>(); Alive(model.Get()) && Alive(model->avatar.Get()))
                if (Game::IActorAnimator* animator = model->avatar->GetAnimator(); animator != nullptr && animator->IsAlive())
                    mixNumber(h, animator->GetInteger(Game::GameConstants::kAnimVariant));
            if (notice)
            {
                mix(notices, place);
                notices = (notices ^ h) * 1099511628211ull;
            }
            else
                s.parts[place] = h;
            std::map<std::string, int32_t> names;
            const int32_t count = t->get_childCount();
            for (int32_t i = 0; i < count; ++i)
                if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); Alive(child.Get()))
                {
                    const std::string name = NameOf(child->get_gameObject());
                    const int32_t index = names[name]++;
                    stack.push_back({child, place + "/" + name + (index > 0 ? "[" + std::to_string(index) + "]" : "")});
                }
        }
    }
    s.notices = notices;
    // The character walking on the map, and a keyboard that opened.
    std::string why;
    if (Game::SceneActor* player = GameWalk::PlayerActor(why))
    {
        const ZorvoEngine::Vector3 at = player->GetPosition();
        uint64_t h = 1469598103934665603ull;
        mixNumber(h, std::round(at.x * 4.0) / 4.0);
        mixNumber(h, std::round(at.z * 4.0) / 4.0);
        s.parts["scene/character"] = h;
    }
    s.parts["keyboard"] = ios::FirstResponder() != nullptr ? 1 : 0;
    // Another application opened (a mail to the makers, a page): the device shows it, not the game.
    s.requests += ios::Application::OpenedURLs();
    return s;
}

bool Explorer::IsTab(const Control& c)
{
    using namespace ZorvoEngine::UI;
    static const std::regex tab(R"((^|[a-z0-9_])Tab([A-Z0-9_]|$))");
    if (std::regex_search(c.name, tab))
        return true;
    // Or drawn as a tab (its picture a tab's: "bag_tab"), whatever its name (the formation's First).
    if (Ref<Image> image = c.object->GetComponent<Image>(); Alive(image.Get()))
        if (Ref<ZorvoEngine::Sprite> sprite = image->get_sprite(); Alive(sprite.Get()))
            if (Ref<String> name = sprite->get_name(); name.Get() != nullptr)
            {
                const std::string text = name->ToUtf8();
                if (text.size() >= 3 && (text.compare(text.size() - 3, 3, "tab") == 0 || text.compare(text.size() - 3, 3, "Tab") == 0))
                    return true;
            }
    return false;
}

bool Explorer::HasNumberedTwin(const Control& c)
{
    const auto stem = [](const std::string& name) {
        const size_t digits = name.find_last_not_of("0123456789");
        return digits == std::string::npos || digits + 1 == name.size() ? std::string() : name.substr(0, digits + 1);
    };
    const std::string own = stem(c.name);
    Ref<ZorvoEngine::Transform> parent = Alive(c.object.Get()) ? c.object->get_transform()->get_parent() : nullptr;
    if (own.empty() || !Alive(parent.Get()))
        return false;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
        if (Ref<ZorvoEngine::Transform> child = parent->GetChild(i); Alive(child.Get()))
            if (const std::string name = child->get_gameObject()->get_name()->ToUtf8(); name != c.name && stem(name) == own)
                return true;
    return false;
}

bool Explorer::IsRow(const Control& c)
{
    using namespace ZorvoEngine::UI;
    Ref<ZorvoEngine::Transform> t = c.object->get_transform();
    // Inside a scrolled list, the cells of one row are numbered copies too ("Cell0" to "Cell3").
    bool inScrolledList = false;
    for (Ref<ZorvoEngine::Transform> up = t; Alive(up.Get()) && !inScrolledList; up = up->get_parent())
        inScrolledList = Alive(up->get_gameObject()->GetComponent<ScrollRect>().Get());
    for (int32_t level = 0; level < 4 && Alive(t.Get()); ++level)
    {
        Ref<ZorvoEngine::Transform> parent = t->get_parent();
        if (!Alive(parent.Get()))
            break;
        // A list's rows are its template's copies: "Row" and "Row(Clone)" are twins, and so are the
        // rows a recycling list names by their number ("0", "1").
        const auto stem = [inScrolledList](std::string name) {
            if (const size_t clone = name.rfind("(Clone)"); clone != std::string::npos && clone + 7 == name.size())
                name.erase(clone);
            if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
                return std::string("#");
            if (const size_t digits = name.find_last_not_of("0123456789"); inScrolledList && digits + 1 < name.size())
                name.erase(digits + 1);
            return name;
        };
        const std::string name = stem(NameOf(t->get_gameObject()));
        // A recycling list names its rows by their number: one alone is a row too.
        if (inScrolledList && name == "#")
            return true;
        int32_t twins = 0;
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            if (Ref<ZorvoEngine::Transform> sibling = parent->GetChild(i); Alive(sibling.Get()) && sibling->get_gameObject()->get_activeSelf() &&
                                                                            stem(NameOf(sibling->get_gameObject())) == name)
                ++twins;
        if (twins > 1)
            return true;
        t = parent;
    }
    return false;
}

bool Explorer::RowsWorthTrying(const std::string& list) const
{
    const std::string prefix = list + "/";
    const auto under = [&prefix](const std::string& key) { return key.compare(0, prefix.size(), prefix) == 0; };
    const int32_t window = std::atoi(list.c_str());
    for (auto led = m_Map.ledTo.lower_bound(prefix); led != m_Map.ledTo.end() && under(led->first); ++led)
        for (int32_t w : led->second)
            if (w != window && !IsHud(w))
                return true;
    const auto tapped = m_Taps.lower_bound(prefix);
    const auto known = knownControls.lower_bound(prefix);
    return !(tapped != m_Taps.end() && under(tapped->first)) && !(known != knownControls.end() && under(*known));
}

bool Explorer::PlanReadOn(Plan& plan, const std::vector<Control>& controls)
{
    using namespace ZorvoEngine::UI;
    for (const Control& list : controls)
    {
        if (!list.scroll || IsHud(list.window))
            continue;
        Ref<ScrollRect> scroll = list.object->GetComponent<ScrollRect>();
        Ref<ZorvoEngine::RectTransform> content = scroll->get_content();
        if (!Alive(content.Get()))
            continue;
        // Its rows lead on: a list of ways, not of things to choose.
        bool leads = false;
        for (const Control& row : controls)
            leads = leads || (row.listRow && row.window == list.window && GameWalk::Within(row.object, content->get_gameObject()) &&
                              RowsWorthTrying(row.list));
        if (leads && PlanListSwipe(plan, list, true))
            return true;
    }
    return false;
}

bool Explorer::NeedsNoAnswer(const Control& c) const
{
    using namespace ZorvoEngine::UI;
    // Only a click is judged: a drag's handle, the scene's touch layer, a box to type in and a slider
    // answer their drags and keys, not a tap.
    if (!c.click || c.input || c.slider || c.window == kSceneTouchWindow)
        return true;
    // A window's own background takes the taps on what lies on it: a tap on an empty part of it is
    // a tap beside the controls.
    if (c.key.find('/') == std::string::npos)
        return true;
    // A tab, or a choice among several, already chosen shows what it shows.
    if (Ref<Toggle> toggle = c.object->GetComponent<Toggle>(); Alive(toggle.Get()) && toggle->get_checked() && Alive(toggle->get_group().Get()))
        return true;
    if (IsTab(c))
        return true;
    // A row of a list: the row already chosen shows what it shows.
    if (IsRow(c))
        return true;
    // A control that opens a window already shown (a Help whose window is open) shows it already.
    if (auto led = m_Map.ledTo.find(c.key); led != m_Map.ledTo.end())
        for (int32_t window : led->second)
            if (window != c.window && Game::UIManager::IsShown(window))
                return true;
    return false;
}

void Explorer::WatchSilence()
{
    const double now = Now();
    if (ServerAway())
    {
        m_Silent.Reset();
        return;
    }
    // The replies of the requests that spend, claim or change something, answering what the
    // person did a moment ago (a push of the server answers nothing).
    GameWalk::ReplyCounter& replies = GameWalk::ReplyCounter::Instance();
    for (const auto& [request, senders] : m_SpendNames)
    {
        const uint32_t count = replies.Count(request.first, request.second);
        uint32_t& seen = m_SilentReplies[request];
        if (count > seen && now - m_BeforeActionAt < 5.0 && !options.watch)
        {
            m_Silent.Sent(request, senders, m_BeforeAction, m_BeforeActionAt);
            m_Silent.Answered(request, now);
        }
        seen = count;
    }
    const bool judging = m_Silent.Judging() && m_State == State::Idle;
    if (now < m_NextSilentLook)
        return;
    if (judging || m_Silent.AnswersOpen())
    {
        m_NextSilentLook = now + 0.1;
        if (const std::string fault = m_Silent.Frame(Snapshot(), now); !fault.empty())
            Fail("every tap answers", fault);
    }
    else if (m_State == State::Idle)
    {
        m_NextSilentLook = now + 0.25;
        m_Silent.Idle(Snapshot(), now);
    }
}

void Explorer::WatchActs()
{
    const double now = Now();
    const uint64_t tried = Game::NetManager::RequestsTried();
    if (ServerAway() || options.watch)
    {
        m_ChosenRow.Reset();
        m_CloseSends.Reset();
        m_RequestsSeen = tried;
        return;
    }
    std::set<int32_t> shown, beneath;
    for (const ShownWindow& w : Shown())
        if (!IsHud(w.id) && w.id != Game::kWindowWaiting)
            shown.insert(w.id);
    // The windows the navigation keeps beneath the shown ones, until the way back.
    if (Game::Ui::UIManager::HasInstance())
        for (const Game::HistoryEntry& entry : Game::Ui::UIManager::HistorySnapshot())
            if (!shown.count(entry.windowId))
                beneath.insert(entry.windowId);
    m_CloseSends.Shown(shown, beneath);
    for (uint64_t n = m_RequestsSeen; n < tried; ++n)
    {
        uint8_t main = 0, sub = 0;
        if (!Game::NetManager::RequestTried(n, main, sub))
            continue;
        if (const std::string fault = m_CloseSends.Sent({main, sub}, now); !fault.empty())
        {
            m_RequestsSeen = tried;
            return Fail("a close that sends", fault);
        }
    }
    m_RequestsSeen = tried;
    m_CloseSends.Frame(now);
    if (m_ChosenRow.Judging() && m_State == State::Idle)
        if (const std::string fault = m_ChosenRow.Frame(Snapshot(), now); !fault.empty())
            Fail("a chosen row's action", fault);
}

} // namespace

// The behaviour that plays the explorer, one frame each update.
class GameExploreDriver : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(GameExploreDriver, ZorvoEngine::MonoBehaviour)

    void Update() { Explorer::Instance().Frame(); }
};

ZORVO_DEFINE_CLASS_IN(GameExploreDriver, "Assembly-CSharp.dll", "GameExplore", "GameExploreDriver")
{
    ZORVO_METHOD(Update)
}

namespace
{
void StartDriver(int, LoadedObjectQueue*, int)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Explorer::Instance().Start();
    Ref<GameObject> object = System::New<GameObject>(String::New("GameExplore"));
    object->AddComponent<GameExploreDriver>();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(object.Get()));
}
} // namespace

bool Install(const RunOptions& options, std::string& error)
{
    Explorer& explorer = Explorer::Instance();
    explorer.options = options;
    std::error_code ec;
    explorer.folder = std::filesystem::current_path(ec);
    if (!options.sampleFile.empty())
    {
        std::ifstream in(options.sampleFile, std::ios::binary);
        if (!in)
        {
            error = options.sampleFile + ": cannot be read";
            return false;
        }
        std::string line;
        std::map<Pair, std::string> spending, changing;
        for (int32_t number = 1; std::getline(in, line); ++number)
        {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind.empty() || kind[0] == '#')
                continue;
            int32_t a = 0, b = 0;
            char comma = 0;
            std::string name;
            if (kind == "window" && (words >> a) && a > 0)
                explorer.sampleWindows.insert(a);
            else if (kind == "no-way-in" && (words >> a) && a > 0)
                explorer.noWayIn.insert(a);
            else if (kind == "leads" && (words >> a) && a > 0 && std::getline(words >> std::ws, name) && !name.empty())
                explorer.Leads(name, a);
            else if (std::string shown; kind == "reveals" && (words >> name >> shown))
                explorer.Reveals(name, shown);
            else if (kind == "spends" && (words >> a >> comma >> b) && comma == ',')
            {
                std::getline(words >> std::ws, name);
                spending[{a, b}] = name;
            }
            else if (kind == "changes" && (words >> a >> comma >> b) && comma == ',')
            {
                std::getline(words >> std::ws, name);
                changing[{a, b}] = name;
            }
            else
            {
                error = options.sampleFile + ":" + std::to_string(number) +
                        ": neither \"window ID\", \"no-way-in ID\", \"leads ID CONTROL\", \"reveals CONTROL CONTROL\", \"spends MAIN,SUB NAME\" nor \"changes MAIN,SUB NAME\"";
                return false;
            }
        }
        // A close is judged by the requests that spend, claim or change what the server keeps.
        changing.insert(spending.begin(), spending.end());
        explorer.SetChanging(std::move(changing));
        explorer.SetSpending(std::move(spending));
    }
    if (!options.knownFile.empty())
    {
        std::ifstream in(options.knownFile, std::ios::binary);
        if (!in)
        {
            error = options.knownFile + ": cannot be read";
            return false;
        }
        std::string kind, key;
        int32_t window = 0;
        for (std::string line; std::getline(in, line);)
        {
            std::istringstream words(line);
            if (!(words >> kind))
                continue;
            if (kind == "control" && (words >> key))
                explorer.knownControls.insert(key);
            else if (kind == "window" && (words >> window))
                explorer.knownWindows.insert(window);
            else if (kind == "led" && (words >> window) && std::getline(words >> std::ws, key) && !key.empty())
                explorer.Leads(key, window);
            else if (kind == "seen" && (words >> window) && std::getline(words >> std::ws, key) && !key.empty())
                explorer.Showed(window, key);
            else if (std::string shown; kind == "reveals" && (words >> key >> shown))
                explorer.Reveals(key, shown);
        }
    }
    gPreviousLogHook = GetLogFinalHook();
    SetLogFinalHook(&OnLogEntry);
    GameExploreDriver::StaticClass();
    GetGlobalCallbacks()[kCallbackSceneIntegrated].Register(&StartDriver);
    return true;
}
} // namespace GameExplore
