#include "Tools/TestGameServer/Game/GameMode.h"

#include "Tools/TestGameServer/ContentServer.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Scenario.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

namespace Tools::Game
{
namespace
{
// The game's dates count days from 30 December 1899; the Unix epoch is day 25569.
constexpr double kUnixEpochDay = 25569.0;
// A new state's clock starts on this day unless the rules say another ("clock/start").
constexpr double kDefaultStartDay = 46000.0;

double RealDays()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochDay + std::chrono::duration<double>(since).count() / 86400.0;
}

std::string FormatDays(double days)
{
    std::ostringstream out;
    out.precision(17);
    out << days;
    return out.str();
}

std::string PairText(const ReceivedFrame& f) { return "(" + std::to_string(f.main) + "," + std::to_string(f.sub) + ")"; }

// The refusal of a request the game mode does not model: the game's notice line (1,10: a counted
// text), which it shows as it stands, then the refused request's pair. The game reads the notice's
// text as every notice's and, from the pair after it, ends the wait of the request it names, which no
// answer of its own pair will end.
constexpr uint8_t kNotModelledMain = 1;
// Where the game fetches a voice clip: voice<server number>/<folder>/<file> of the voice server.
constexpr const char* kVoicePrefix = "/voice";
constexpr uint8_t kNotModelledSub = 10;
constexpr const char* kNotModelledText = "That is not available on this server.";

Bytes NotModelledRefusal(const ReceivedFrame& f)
{
    ByteWriter w;
    WriteText(w, kNotModelledText);
    w.U8(f.main).U8(f.sub);
    return w;
}

// (4,106), (4,114) and (4,130) ask for values by a count and that many ids. The game mode answers
// when a feature owns every id asked for; the others are left to the fallback scenario.
template<class Fn, class WriteFn>
bool AnswerKeyed(Request& r, const std::map<uint8_t, Fn>& providers, WriteFn write)
{
    PayloadReader& in = r.In();
    const uint8_t count = in.U8();
    std::vector<uint8_t> ids;
    for (uint8_t i = 0; i < count; ++i)
        ids.push_back(in.U8());
    if (!in.End() || count == 0)
        return false;
    for (uint8_t id : ids)
        if (providers.find(id) == providers.end())
            return false;
    ByteWriter w;
    w.U8(count);
    for (uint8_t id : ids)
    {
        w.U8(id);
        if (!write(w, providers.at(id), id))
            return false;
    }
    r.Send(r.Frame().main, r.Frame().sub, w);
    return true;
}

void RegisterKeyedCaches(GameRules& rules)
{
    rules.On(4, 106, PlayerRequest([](Request& r) {
        return AnswerKeyed(r, r.Game().Rules().Counters(), [&r](ByteWriter& w, const CounterFn& fn, uint8_t id) {
            uint8_t value = 0, limit = 0;
            if (!fn(r, id, value, limit))
                return false;
            w.U8(value).U8(limit);
            return true;
        });
    }));
    rules.On(4, 114, PlayerRequest([](Request& r) {
        return AnswerKeyed(r, r.Game().Rules().Values(), [&r](ByteWriter& w, const ValueFn& fn, uint8_t id) {
            uint16_t value = 0;
            if (!fn(r, id, value))
                return false;
            w.U16(value);
            return true;
        });
    }));
    rules.On(4, 130, PlayerRequest([](Request& r) {
        return AnswerKeyed(r, r.Game().Rules().Dates(), [&r](ByteWriter& w, const DateFn& fn, uint8_t id) {
            double date = 0;
            if (!fn(r, id, date))
                return false;
            w.F64(date);
            return true;
        });
    }));
}
} // namespace

// ---- Request -----------------------------------------------------------------------------------------

Request::Request(GameMode& game, const ReceivedFrame& frame, Session& session)
    : m_Game(game), m_Frame(frame), m_Session(session), m_In(frame.payload)
{
}

GameState& Request::State() { return m_Game.State(); }
const GameContent& Request::Content() const { return m_Game.Content(); }
double Request::Now() const { return m_Game.Now(); }
namespace
{
// The game day turns at 06:00; the dates' day 2 (1 January 1900) was a Monday.
constexpr double kDayTurn = 0.25;
constexpr int64_t kFirstMonday = 2;
} // namespace

int64_t Request::Today() const { return static_cast<int64_t>(std::floor(Now() - kDayTurn)); }

int64_t Request::ThisWeek() const
{
    const int64_t since = Today() - kFirstMonday;
    return since >= 0 ? since / 7 : (since - 6) / 7;
}

void Request::Send(uint8_t main, uint8_t sub, const Bytes& payload, int afterMs)
{
    if (m_As != 0)
        SendToPlayer(m_As, main, sub, payload);
    else
        m_Sent.push_back({TestGameServer::Frame(main, sub, payload), afterMs});
}

void Request::AsPlayer(int64_t player, const std::function<void()>& fn)
{
    const int64_t own = m_Session.player;
    const int64_t as = m_As;
    struct Restore
    {
        Request& r;
        int64_t own, as;
        ~Restore()
        {
            r.m_Session.player = own;
            r.m_As = as;
        }
    } restore{*this, own, as};
    m_Session.player = player;
    m_As = player;
    fn();
}

void Request::SendToPlayer(int64_t player, uint8_t main, uint8_t sub, const Bytes& payload)
{
    if (player == 0)
        return;
    for (int connection : m_Game.ConnectionsOf(player))
        if (connection != m_Frame.connection)
            m_Sent.push_back({TestGameServer::Frame(main, sub, payload), 0, connection});
}

void Request::Refuse(uint8_t main, uint8_t sub, const Bytes& payload)
{
    m_Refused = true;
    m_Sent.clear();
    m_AlsoScenario = nullptr;
    Send(main, sub, payload);
}

void Request::DropSentFrom(size_t count)
{
    if (count < m_Sent.size())
        m_Sent.resize(count);
}

void Request::AlsoScenario(std::function<bool(const Bytes& frame)> keep) { m_AlsoScenario = std::move(keep); }

void Request::Note(const std::string& line)
{
    m_Game.Note("connection " + std::to_string(m_Frame.connection) + " " + PairText(m_Frame) + ": " + line);
}

// ---- GameRules ---------------------------------------------------------------------------------------

void GameRules::On(uint8_t main, uint8_t sub, Handler handler) { m_Handlers[{main, sub}].push_back(std::move(handler)); }
void GameRules::Schema(std::string sql) { m_Schema.push_back(std::move(sql)); }
void GameRules::NewPlayer(std::function<void(Request&)> fill) { m_NewPlayer.push_back(std::move(fill)); }
void GameRules::EnterGame(std::function<void(Request&)> tell) { m_EnterGame.push_back(std::move(tell)); }
void GameRules::EnterGameReplaces(std::function<bool(const Bytes& frame)> replaced)
{
    m_EntryReplaced.push_back(std::move(replaced));
}

bool GameRules::ReplacedAtEntry(const Bytes& frame) const
{
    for (const auto& replaced : m_EntryReplaced)
        if (replaced(frame))
            return true;
    return false;
}

void GameRules::Counter(uint8_t id, CounterFn fn) { m_Counters[id] = std::move(fn); }
void GameRules::Value(uint8_t id, ValueFn fn) { m_Values[id] = std::move(fn); }
void GameRules::Date(uint8_t id, DateFn fn) { m_Dates[id] = std::move(fn); }
void GameRules::OnTally(TallyFn listener) { m_TallyListeners.push_back(std::move(listener)); }
void GameRules::Priced(uint8_t id, PricedAction action) { m_Priced[id] = std::move(action); }
void GameRules::OnDayTurn(DayTurnFn listener) { m_DayTurnListeners.push_back(std::move(listener)); }
void GameRules::OnLeave(std::function<void(Request&)> listener) { m_LeaveListeners.push_back(std::move(listener)); }
void GameRules::AfterChange(std::function<void(Request&)> listener) { m_AfterChange.push_back(std::move(listener)); }

// ---- GameMode ----------------------------------------------------------------------------------------

GameMode::GameMode() = default;
GameMode::~GameMode() { Close(); }

bool GameMode::Open(const std::string& rulesPath, const std::string& statePath, std::string& error)
{
    GameContent content;
    if (!content.Load(rulesPath, error))
        return false;
    return Open(std::move(content), statePath, error);
}

bool GameMode::Open(GameContent content, const std::string& statePath, std::string& error)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    Close();
    m_Content = std::move(content);
    m_Rules = GameRules();
    RegisterKeyedCaches(m_Rules);
    RegisterFeatures(m_Rules);
    if (!m_State.Open(statePath, error))
        return false;
    return Start(error);
}

bool GameMode::Start(std::string& error)
{
    std::string why;
    if (!m_State.Begin())
    {
        error = m_State.Path() + ": " + m_State.LastError();
        return false;
    }
    for (const std::string& sql : m_Rules.m_Schema)
        if (!m_State.Exec(sql, &why))
        {
            m_State.Rollback();
            error = m_State.Path() + ": a feature's tables cannot be made: " + why;
            m_State.Close();
            return false;
        }
    // The clock of a new state starts on the rules' day and runs with the real one from then on,
    // also while the server is down (energy comes back, a day passes).
    const std::string offset = m_State.Setting("clock_offset");
    if (offset.empty())
    {
        const Json& start = m_Content.Rule("clock/start");
        m_ClockOffset = (start.is_number() ? start.get<double>() : kDefaultStartDay) - RealDays();
        m_State.SetSetting("clock_offset", FormatDays(m_ClockOffset));
    }
    else
        m_ClockOffset = std::strtod(offset.c_str(), nullptr);
    if (!m_State.Commit())
    {
        error = m_State.Path() + ": " + m_State.LastError();
        m_State.Close();
        return false;
    }
    return true;
}

void GameMode::Close()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_VoiceHttp)
        m_VoiceHttp->Serve(kVoicePrefix, nullptr);
    m_VoiceHttp = nullptr;
    m_VoiceHost.clear();
    m_State.Close();
    m_Sessions.clear();
}

void GameMode::ServeVoices(ContentServer& http)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_VoiceHttp = &http;
    m_VoiceHost = "127.0.0.1:" + std::to_string(http.Port());
    http.Serve(kVoicePrefix, [this](const std::string& rest) -> std::optional<std::string> {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        if (!m_State.IsOpen())
            return std::nullopt;
        const std::optional<Bytes> clip = VoiceClipAt(m_State, rest);
        if (!clip)
            return std::nullopt;
        return std::string(clip->begin(), clip->end());
    });
}

std::string GameMode::VoiceHost() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_VoiceHost;
}

double GameMode::Now() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return RealDays() + m_ClockOffset;
}

void GameMode::AdvanceClock(double seconds)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_ClockOffset += seconds / 86400.0;
    if (m_State.IsOpen())
        m_State.SetSetting("clock_offset", FormatDays(m_ClockOffset));
}

std::vector<std::string> GameMode::TakeLog()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    std::vector<std::string> lines;
    lines.swap(m_Log);
    return lines;
}

void GameMode::Note(const std::string& line)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Log.push_back("game mode: " + line);
}

Session& GameMode::SessionOf(int connection)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Sessions[connection];
}

std::vector<int> GameMode::ConnectionsInGame() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    std::vector<int> connections;
    for (const auto& [connection, session] : m_Sessions)
        if (session.player != 0 && session.open)
            connections.push_back(connection);
    return connections;
}

void GameMode::TellLeave(Request& r)
{
    if (r.Player() == 0)
        return;
    for (const auto& listener : m_Rules.m_LeaveListeners)
        listener(r);
}

void GameMode::Leave(int connection, std::vector<TestGameServer::Send>& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const auto it = m_Sessions.find(connection);
    if (it == m_Sessions.end() || it->second.player == 0 || !m_State.IsOpen() || !m_State.Begin())
        return;
    ReceivedFrame none;
    none.connection = connection;
    Request r(*this, none, it->second);
    try
    {
        TellLeave(r);
    }
    catch (const std::exception& e)
    {
        m_State.Rollback();
        Note("connection " + std::to_string(connection) + " left: " + e.what());
        return;
    }
    if (!m_State.Commit())
        return;
    for (const Request::Out& o : r.Sent())
        if (o.connection != 0 && o.connection != connection)
            out.push_back({o.frame, o.afterMs, false, o.connection});
    // The connection is gone: its session is no longer in the game, though what it did stays.
    it->second.memory = Json::object();
}

std::vector<int> GameMode::ConnectionsOf(int64_t player, bool openOnly) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    std::vector<int> connections;
    for (const auto& [connection, session] : m_Sessions)
        if (player != 0 && session.player == player && (session.open || !openOnly))
            connections.push_back(connection);
    return connections;
}

void GameMode::FillNewPlayer(Request& r)
{
    for (const auto& fill : m_Rules.m_NewPlayer)
        fill(r);
}

void GameMode::TellEnterGame(Request& r)
{
    for (const auto& tell : m_Rules.m_EnterGame)
        tell(r);
}

int64_t GameMode::ChangeCount()
{
    Query q = m_State.Prepare("SELECT total_changes()");
    return q.Step() ? q.Int(0) : 0;
}

void GameMode::AfterChange(Request& r, int64_t changes)
{
    if (r.Player() == 0 || r.Refused() || m_Rules.m_AfterChange.empty() || ChangeCount() == changes)
        return;
    for (const auto& listener : m_Rules.m_AfterChange)
        listener(r);
}

bool GameMode::Transact(int connection, const std::function<void(Request&)>& fn)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!m_State.IsOpen() || !m_State.Begin())
        return false;
    ReceivedFrame none;
    none.connection = connection;
    Request r(*this, none, m_Sessions[connection]);
    const int64_t changes = ChangeCount();
    fn(r);
    AfterChange(r, changes);
    if (r.Refused())
    {
        m_State.Rollback();
        return false;
    }
    return m_State.Commit();
}

bool GameMode::Handle(const ReceivedFrame& frame, std::vector<TestGameServer::Send>& out)
{
    return Dispatch(frame, out, nullptr);
}

bool GameMode::Dispatch(const ReceivedFrame& frame, std::vector<TestGameServer::Send>& out,
                        std::function<bool(const ReceivedFrame&, std::vector<TestGameServer::Send>&)>* fallback)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!m_State.IsOpen())
        return false;
    const auto handlers = m_Rules.m_Handlers.find({frame.main, frame.sub});
    if (handlers == m_Rules.m_Handlers.end())
        return false;
    Session& session = m_Sessions[frame.connection];
    for (const Handler& handler : handlers->second)
    {
        if (!m_State.Begin())
        {
            Note("the state cannot be written (" + m_State.LastError() + "): " + PairText(frame) + " is not answered");
            return false;
        }
        const Session before = session;
        Request r(*this, frame, session);
        bool took = false;
        try
        {
            const int64_t changes = ChangeCount();
            // A player's first request of a new game day resets the day's counts first.
            if (r.Player() != 0)
                TurnDay(r, true);
            took = handler(r);
            if (took)
                AfterChange(r, changes);
        }
        catch (const std::exception& e)
        {
            m_State.Rollback();
            session = before;
            Note(PairText(frame) + " failed: " + e.what());
            return false;
        }
        if (!took)
        {
            m_State.Rollback();
            session = before;
            continue;
        }
        if (r.Refused())
            m_State.Rollback();
        else if (!m_State.Commit())
        {
            session = before;
            Note("the state cannot be written (" + m_State.LastError() + "): " + PairText(frame) + " is not answered");
            return true;
        }
        out.clear();
        for (const Request::Out& o : r.Sent())
            out.push_back({o.frame, o.afterMs, false, o.connection});
        if (r.ScenarioFilter() && fallback && *fallback)
        {
            std::vector<TestGameServer::Send> more;
            m_FallbackAdds = true;
            m_FallbackAddsLine = 0;
            const bool matched = (*fallback)(frame, more);
            m_FallbackAdds = false;
            size_t added = 0;
            if (matched)
                for (TestGameServer::Send& s : more)
                    if (s.closeAfter || r.ScenarioFilter()(s.bytes))
                    {
                        out.push_back(std::move(s));
                        ++added;
                    }
            if (added > 0 && m_FallbackAddsLine > 0)
                Note("connection " + std::to_string(frame.connection) + " " + PairText(frame) + ": the game mode answers, the fallback's line " +
                     std::to_string(m_FallbackAddsLine) + " adds " + std::to_string(added) + " frame" + (added == 1 ? "" : "s"));
        }
        return true;
    }
    return false;
}

void GameMode::Install(TestGameServer& server, const Scenario* over, const Scenario* fallback, const SocialOptions& social)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        // An over rule's `game` answer is what the features answer (their state keeping it).
        ScenarioPurseHooks overHooks;
        overHooks.game = [this](const ReceivedFrame& f, std::vector<TestGameServer::Send>& out) { return Dispatch(f, out, nullptr); };
        m_Over = over ? ScenarioHandler(*over, social, overHooks) : nullptr;
        // The fallback's purses that the rules bind to the player's ("scenarioPurses": {"gold": 1}) are
        // the player's own: its answers pay from them and tell them, as the game mode's do.
        ScenarioPurseHooks hooks;
        const Json& bound = m_Content.Rule("scenarioPurses");
        if (bound.is_object() && !bound.empty())
        {
            hooks.load = [this, bound](int connection, std::map<std::string, uint32_t>& purses) {
                Transact(connection, [&](Request& r) {
                    if (r.Player() == 0)
                        return;
                    for (auto it = bound.begin(); it != bound.end(); ++it)
                        if (it.value().is_number_integer())
                            purses[it.key()] = static_cast<uint32_t>(Amount(r, it.value().get<int>()));
                });
            };
            hooks.store = [this, bound](int connection, const std::map<std::string, uint32_t>& purses) {
                Transact(connection, [&](Request& r) {
                    if (r.Player() == 0)
                        return;
                    for (auto it = bound.begin(); it != bound.end(); ++it)
                        if (it.value().is_number_integer() && purses.count(it.key()))
                            SetAmount(r, it.value().get<int>(), purses.at(it.key()));
                });
            };
        }
        // The server's log names the fallback's rule that answered a player of the game mode, so that
        // what the game mode leaves to fixed answers can be found.
        hooks.answered = [this](const ReceivedFrame& f, int line) {
            if (m_FallbackAdds)
                m_FallbackAddsLine = line;
            else if (SessionOf(f.connection).player != 0)
                Note("connection " + std::to_string(f.connection) + " " + PairText(f) + ": the fallback's line " + std::to_string(line) +
                     " answers");
        };
        m_Fallback = fallback ? ScenarioHandler(*fallback, social, hooks) : nullptr;
    }
    if (fallback)
        ApplyScenarioPushes(server, *fallback);
    server.SetCloseHandler([this](int connection, std::vector<TestGameServer::Send>& out) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_Mutex);
            if (const auto it = m_Sessions.find(connection); it != m_Sessions.end())
                it->second.open = false;
        }
        Leave(connection, out);
    });
    server.SetHandler([this](const ReceivedFrame& f, std::vector<TestGameServer::Send>& out) {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        if (m_Over && m_Over(f, out))
            return true;
        if (Dispatch(f, out, &m_Fallback))
            return true;
        if (m_Fallback)
            return m_Fallback(f, out);
        // Without a fallback nothing answers with fixed bytes: a request no feature models is refused
        // in words the game shows (its notice line, 1,10) and the log says so.
        if (!m_RefuseUnmodelled)
            return false;
        Note("connection " + std::to_string(f.connection) + " " + PairText(f) + ": not modelled, refused");
        // What was asked, so that a refusal seen in a long run tells which of a pair's kinds it was
        // (a priced action's id, an entry's).
        // A login's password and a bind's token are never written out.
        const bool secret = f.main == 1 && (f.sub == 71 || f.sub == 73);
        std::string bytes = secret ? std::string(" (not shown: a credential)") : std::string();
        for (size_t i = 0; !secret && i < f.payload.size() && i < 24; ++i)
        {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", f.payload[i]);
            bytes += hex;
        }
        Note("connection " + std::to_string(f.connection) + " " + PairText(f) + ": the refused request's first bytes:" +
             (bytes.empty() ? std::string(" none") : bytes));
        out.clear();
        out.push_back({TestGameServer::Frame(kNotModelledMain, kNotModelledSub, NotModelledRefusal(f)), 0, false, f.connection});
        return true;
    });
}
} // namespace Tools::Game
