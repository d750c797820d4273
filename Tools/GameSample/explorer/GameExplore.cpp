// The game sample's explorer in the player (GameExplore.h): the log's hook, the run's failure and its
// end (the replay walk, the coverage), the Explorer that holds its parts together and plays a frame,
// the behaviour that plays it and Install, which reads its files.

#include "Tools/GameSample/explorer/GameExplore.h"
#include "Tools/GameSample/explorer/ExploreActions.h"
#include "Tools/GameSample/explorer/ExplorePlanner.h"

namespace GameExplore
{
namespace Play
{
namespace
{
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

} // namespace

std::vector<LogEntry> TakeLogEntries()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    std::vector<LogEntry> out;
    out.swap(gLogEntries);
    return out;
}

void Run::Fail(const std::string& check, const std::string& why)
{
    if (state == State::Ended || state == State::Ending)
        return;
    const std::string fault = check + ": " + why;
    LogString(options.watch ? "Explore: FAILED on the walk: " + fault
                            : "Explore: FAILED at action " + std::to_string(actions) + " (seed " + std::to_string(options.seed) + "): " + fault);
    LogString("Explore: the last " + std::to_string(std::min<size_t>(kLastActions, done.size())) + " actions:");
    for (size_t i = done.size() > size_t(kLastActions) ? done.size() - kLastActions : 0; i < done.size(); ++i)
        LogString("Explore:   " + done[i].first);
    // A walk watched is its own replay.
    if (!options.watch)
        WriteReplay(fault);
    // The screen as the fault left it, then the end once it is written.
    const std::string shot = "explore-" + std::to_string(options.seed) + ".png";
    GameWalk::SaveScreen(folder / shot);
    LogString("Explore: the screen is saved as " + (folder / shot).string());
    state = State::Ending;
    endIn = 3;
}

void Run::WriteReplay(const std::string& fault)
{
    const std::string name = "explore-" + std::to_string(options.seed) + ".walk";
    std::ofstream out(folder / name, std::ios::binary);
    out << "# The explorer's run of seed " << options.seed << (options.rough ? ", rough" : "") << ", replayed: its actions in order,\n"
        << "# each a step (a1, a2, ...), as the explorer put its fingers and keys down.\n"
        << "# It failed at action " << actions << ": ";
    // A fault may quote a text of several lines: each of its lines stays in the comment.
    for (const char c : fault)
        out << (c == '\n' ? std::string("\n#   ") : std::string(1, c));
    out << "\n";
    if (options.rough)
        out << "# Play it with what answers its harness requests (walk_harness.py, or explore.py --replay).\n";
    size_t first = 0;
    for (size_t i = 0; i < done.size(); ++i)
        if (!done[i].second.empty())
        {
            first = i;
            break;
        }
    for (size_t i = first; i < done.size(); ++i)
    {
        const std::string& what = done[i].first;
        out << "\n# " << what << "\nstep a" << what.substr(0, what.find(':')) << "\n";
        for (const std::string& line : done[i].second)
            out << "  " << line << "\n";
        if (done[i].second.empty())
            out << "  wait frames 1\n";
    }
    out << "\nstep end\n  wait seconds 5\n";
    LogString("Explore: the run is written as the walk " + (folder / name).string() + ", which replays it");
}

void Run::WriteCoverage()
{
    std::ofstream out(folder / "explore-coverage.txt", std::ios::binary);
    out << "seed " << options.seed << "\nactions " << actions << "\n";
    for (int32_t w : coverage.windows)
        out << "window " << w << "\n";
    for (const auto& [control, count] : coverage.controls)
        out << "control " << control << " " << count << "\n";
    // The map found on the way, for the runs after this one.
    for (const auto& [control, windows] : map.ledTo)
        for (int32_t w : windows)
            out << "led " << w << " " << control << "\n";
    for (const auto& [w, controls] : seenIn)
        for (const std::string& control : controls)
            out << "seen " << w << " " << control << "\n";
    for (const auto& [control, shown] : map.reveals)
        for (const std::string& other : shown)
            if (control.find(' ') == std::string::npos && other.find(' ') == std::string::npos)
                out << "reveals " << control << " " << other << "\n";
}

// The explorer: its parts over the run they share, played one frame each update.
class Explorer final : public WayBackScreen
{
public:
    static Explorer& Instance()
    {
        static Explorer explorer;
        return explorer;
    }
    Run& Shared() { return m_Run; }
    void Start();
    void Frame();
    void SetChanging(std::map<Pair, std::string> changing) { m_Watch.SetChanging(std::move(changing)); }
    void SetSpending(std::map<Pair, std::string> spending) { m_Watch.SetSpending(std::move(spending)); }

    // The way back's view of the screen.
    bool AtHome() override { return m_Screen.AtHome(); }
    bool Settled() override { return m_Screen.Settled(); }
    bool TapWayBack(std::string& tapped) override;
    std::string Describe() override { return m_Screen.Describe(); }

private:
    void End(bool failed);
    // Watching a walk, the walk's next finger coming down ends the judging of its tap before.
    void JudgeBeforeWalkDown();

    Run m_Run;
    Screen m_Screen{m_Run};
    FrontWatch m_Front{m_Run, m_Screen};
    Watch m_Watch{m_Run, m_Screen, m_Front};
    Routes m_Routes{m_Run, m_Screen, m_Watch};
    Planner m_Planner{m_Run, m_Screen, m_Watch, m_Routes};
    Actor m_Actor{m_Run, m_Screen, m_Front, m_Watch};
    double m_NextWindows = 0, m_NextRegistry = 0;
};

void Explorer::Start()
{
    m_Run.random = Random(m_Run.options.seed);
    m_Run.started = Now();
    m_Run.lastLine = m_Run.started;
    if (m_Run.options.watch)
    {
        LogString("Explore: checking the walk as it plays");
        // The walk's next finger coming down ends the judging of its tap before, on the screen
        // as that finger finds it: a frame later the tap may have acted already.
        static bool observing = false;
        if (!std::exchange(observing, true))
        {
            GameWalk::AddDownObserver([this](const GameWalk::DownRecord&) { JudgeBeforeWalkDown(); });
            // So does its move to another window without a finger (its `open`, its `back`): what
            // the screen shows after it is not where the tap before led.
            GameWalk::AddNavigationObserver([this] { JudgeBeforeWalkDown(); });
        }
        return;
    }
    LogString("Explore: seed " + std::to_string(m_Run.options.seed) + ", " + Fixed(m_Run.options.minutes) + " minutes" +
              (m_Run.options.rough ? ", rough (the server silenced, dropped and restarted)" : ""));
}

void Explorer::JudgeBeforeWalkDown()
{
    // The walk may have told of its tap before in this same frame (its waits held at once).
    if (!m_Run.Over())
        m_Watch.ReadLog();
    if (m_Run.Over())
        return;
    m_Front.JudgeBeforeWalkDown();
}

void Explorer::End(bool failed)
{
    m_Run.state = Run::State::Ended;
    m_Run.finger.Up();
    for (const std::string& line : m_Run.coverage.Report(m_Run.sampleWindows, m_Run.noWayIn))
        LogString("Explore: " + line);
    m_Run.WriteCoverage();
    LogString(failed ? "Explore: failed after " + std::to_string(m_Run.actions) + " actions"
                     : "Explore: done, " + std::to_string(m_Run.actions) + " actions in " + Fixed((Now() - m_Run.started) / 60.0) + " minutes");
    std::fflush(stdout);
    if (failed)
        EngineSetQuitStatus(1);
    if (!m_Run.options.stay)
        ZorvoEngine::Application::Quit();
}

void Explorer::Frame()
{
    if (m_Run.state == Run::State::Ended)
        return;
    if (m_Run.state == Run::State::Ending)
    {
        if (--m_Run.endIn <= 0)
            End(true);
        return;
    }
    ++m_Run.frame;
    GameWalk::ReplyCounter::Instance().Wrap();
    const double now = Now();
    if (now >= m_NextRegistry)
    {
        m_NextRegistry = now + 2.0;
        m_Screen.RefreshRegistry();
    }
    if (now >= m_NextWindows)
    {
        m_NextWindows = now + 0.2;
        m_Front.RecordWindows();
    }
    m_Watch.CheckFrame();
    if (m_Run.Over())
        return;
    m_Watch.WatchStates(now);
    if (m_Run.Over())
        return;
    if (m_Run.options.watch)
    {
        m_Run.everHome = m_Run.everHome || m_Screen.AtHome();
        return;
    }
    if (now - m_Run.lastLine > kHeartbeat)
        m_Run.Line("waiting at action " + std::to_string(m_Run.actions) + ": " + m_Screen.Describe());

    if (m_Run.state == Run::State::Starting)
    {
        // From the first window that takes a tap on.
        bool ready = false;
        if (m_Screen.Settled())
            for (Control& c : m_Screen.Controls(m_Screen.Shown()))
            {
                ios::Point p;
                if (!IsHud(c.window) && m_Screen.Reachable(c, p))
                {
                    ready = true;
                    break;
                }
            }
        if (!ready)
        {
            if (now - m_Run.started > kStartLimit)
                m_Run.Fail("the start", "the game showed nothing to tap for " + Fixed(kStartLimit, 0) + " s: " + m_Screen.Describe());
            return;
        }
        m_Run.Line("the game takes input: " + m_Screen.Describe());
        m_Run.started = now;
        m_Run.state = Run::State::Idle;
        m_Actor.Rest();
    }
    if (m_Run.state == Run::State::Acting)
    {
        if (m_Actor.Act())
            return;
        if (m_Run.Over())
            return;
        m_Actor.Finish();
        return;
    }
    // A person looks at what the tap did before the next action.
    if (m_Watch.Judging())
        return;
    if (m_Actor.LookingFirst())
    {
        m_Actor.BeginAfterLooking();
        return;
    }
    // Idle: the way back when it is due, else the next action.
    if (m_Screen.AtHome())
        m_Run.everHome = true;
    if (m_Run.wayBack.Running())
    {
        std::string why;
        switch (m_Run.wayBack.Frame(*this, now, why))
        {
        case WayBack::Step::Waiting: return;
        case WayBack::Step::Failed: return m_Run.Fail("the way back", why);
        case WayBack::Step::Home:
            m_Run.Line("home again after " + std::to_string(m_Run.wayBack.Taps()) + " taps: " + m_Screen.Describe());
            m_Run.sinceWayBack = 0;
            break;
        }
        return;
    }
    if (m_Run.wayBackDue && (m_Run.serverBack <= 0 || now - m_Run.serverBack > kAwayAfter))
    {
        m_Run.wayBackDue = false;
        m_Run.sinceWayBack = 0;
        m_Run.Line("the way back to the main window: " + m_Screen.Describe());
        m_Run.wayBack.Start(now);
        return;
    }
    if ((now - m_Run.started) / 60.0 >= m_Run.options.minutes && m_Run.fault == 0)
        return End(false);
    // The next action is chosen on a screen that has settled (a person looks before tapping, and a
    // seed then chooses the same on a slow machine as on a fast one); a screen that keeps moving (a
    // battle, a request the server is slow to answer) is chosen on as it is after a while.
    const bool steady = m_Screen.Steady(now);
    if (m_Actor.Resting(now, steady))
        return;
    m_Actor.Begin(m_Planner.Choose());
}

bool Explorer::TapWayBack(std::string& tapped)
{
    const std::vector<ShownWindow> shown = m_Screen.Shown();
    std::vector<Control> controls = m_Screen.Controls(shown);
    // The front window's own way back first, then those of the windows behind it; Back, Close and X
    // before OK, a battle's Retreat or Skip last.
    for (const ShownWindow& w : shown)
        for (int32_t rank = 1; rank <= 3; ++rank)
            for (const Control& c : controls)
            {
                ios::Point p;
                if (c.window != w.id || c.wayBack != rank || !m_Screen.Reachable(c, p))
                    continue;
                Plan plan;
                plan.what = "way back " + std::to_string(m_Run.wayBack.Taps() + 1) + ": tap " + c.key;
                PlanTap(plan, c, p);
                tapped = c.key;
                m_Actor.Begin(std::move(plan));
                return true;
            }
    return false;
}
} // namespace Play
// The behaviour that plays the explorer, one frame each update.
class GameExploreDriver : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(GameExploreDriver, ZorvoEngine::MonoBehaviour)

    void Update() { Play::Explorer::Instance().Frame(); }
};

ZORVO_DEFINE_CLASS_IN(GameExploreDriver, "Assembly-CSharp.dll", "GameExplore", "GameExploreDriver")
{
    ZORVO_METHOD(Update)
}

namespace
{
// The first scene in place: the explorer starts, and its driver's object is made.
void StartDriver(int, LoadedObjectQueue*, int)
{
    GameWalk::StartDriverOnce("GameExplore", [] { Play::Explorer::Instance().Start(); },
                              [](const Ref<GameObject>& object) { object->AddComponent<GameExploreDriver>(); });
}
} // namespace

bool Install(const RunOptions& options, std::string& error)
{
    Play::Explorer& explorer = Play::Explorer::Instance();
    Play::Run& run = explorer.Shared();
    run.options = options;
    std::error_code ec;
    run.folder = std::filesystem::current_path(ec);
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
                run.sampleWindows.insert(a);
            else if (kind == "no-way-in" && (words >> a) && a > 0)
                run.noWayIn.insert(a);
            else if (kind == "leads" && (words >> a) && a > 0 && std::getline(words >> std::ws, name) && !name.empty())
                run.Leads(name, a);
            else if (std::string shown; kind == "reveals" && (words >> name >> shown))
                run.Reveals(name, shown);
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
                run.knownControls.insert(key);
            else if (kind == "window" && (words >> window))
                run.knownWindows.insert(window);
            else if (kind == "led" && (words >> window) && std::getline(words >> std::ws, key) && !key.empty())
                run.Leads(key, window);
            else if (kind == "seen" && (words >> window) && std::getline(words >> std::ws, key) && !key.empty())
                run.Showed(window, key);
            else if (std::string shown; kind == "reveals" && (words >> key >> shown))
                run.Reveals(key, shown);
        }
    }
    Play::gPreviousLogHook = GetLogFinalHook();
    SetLogFinalHook(&Play::OnLogEntry);
    GameExploreDriver::StaticClass();
    GetGlobalCallbacks()[kCallbackSceneIntegrated].Register(&StartDriver);
    return true;
}
} // namespace GameExplore
