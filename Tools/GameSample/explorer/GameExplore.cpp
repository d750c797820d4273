// The game sample's explorer in the player (GameExplore.h): the log's hook, the run's frame and its
// end (the replay walk, the coverage), the behaviour that plays it and Install, which reads its files.

#include "Tools/GameSample/explorer/GameExplore.h"
#include "Tools/GameSample/explorer/Explorer.h"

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
void StartDriver(int, LoadedObjectQueue*, int)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    Play::Explorer::Instance().Start();
    Ref<GameObject> object = System::New<GameObject>(String::New("GameExplore"));
    object->AddComponent<GameExploreDriver>();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(object.Get()));
}
} // namespace

bool Install(const RunOptions& options, std::string& error)
{
    Play::Explorer& explorer = Play::Explorer::Instance();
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
    Play::gPreviousLogHook = GetLogFinalHook();
    SetLogFinalHook(&Play::OnLogEntry);
    GameExploreDriver::StaticClass();
    GetGlobalCallbacks()[kCallbackSceneIntegrated].Register(&StartDriver);
    return true;
}
} // namespace GameExplore
