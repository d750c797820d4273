#pragma once
// The test game server's game mode: the server plays the game sample from a state of its own.
// Each account's state lives in an SQLite file (GameState.h), made for a new account from the rules
// file and the game's content (GameContent.h); every request the game mode models is answered from
// that state by the content's rules, in one transaction, followed by the pushes the game reads for
// what changed. A frame goes first to the scenario whose rules win over the game mode (the frames a
// test answers on purpose), then to the features that model it, then to the fallback scenario; one
// that none takes is left unanswered and logged as the server logs it.
//
// A feature is a file of this folder with a registration function listed in GameFeatures.cpp; it
// registers its requests (GameRules::On), its tables (GameRules::Schema), what a new player starts
// with (GameRules::NewPlayer) and what the map entry tells (GameRules::EnterGame), and uses the
// shared services of GameServices.h inside the request's transaction. docs/test-game-server.md
// ("The game mode") shows how.

#include "Tools/TestGameServer/Game/GameContent.h"
#include "Tools/TestGameServer/Game/GameState.h"
#include "Tools/TestGameServer/Game/GameWire.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tools
{
class ContentServer;
struct Scenario;
struct SocialOptions;
}

namespace Tools::Game
{
class GameMode;

// Who a connection is: the account it logged in to and its player (0 until a role exists), and
// what a feature keeps for the connection between its requests (a battle under way). The session
// is the connection's; the state file knows nothing of it.
struct Session
{
    int64_t account = 0;
    int64_t player = 0;
    Json memory = Json::object();
    // Whether the connection is open still (a closed one's session is kept: who logged in since the
    // server started).
    bool open = true;
};

// One received frame being answered: what it says, the state and content to answer it from, and
// the frames that go back, in order.
class Request
{
public:
    Request(GameMode& game, const ReceivedFrame& frame, Session& session);

    const ReceivedFrame& Frame() const { return m_Frame; }
    // The payload, read from its start; In().End() tells whether it was read exactly.
    PayloadReader& In() { return m_In; }
    GameMode& Game() { return m_Game; }
    GameState& State();
    const GameContent& Content() const;
    Session& Who() { return m_Session; }
    int64_t Player() const { return m_Session.player; }
    int Connection() const { return m_Frame.connection; }
    // The server's clock: the game's dates (days since 30 December 1899, as a double).
    double Now() const;
    // The server's game day, on which daily counts turn over: it turns at 06:00 of the clock, as the
    // game's own day does (its daily requests, its texts: "Daily tasks reset at dawn").
    int64_t Today() const;
    // The server's game week: it turns on Monday at 06:00.
    int64_t ThisWeek() const;

    // A frame to the client, after those sent before it (afterMs: that much later than the
    // request's answers start). Pushes that tell what changed and the answer itself both go here.
    void Send(uint8_t main, uint8_t sub, const Bytes& payload, int afterMs = 0);
    // A frame to every other connection in the game as the player (another player a request changed
    // something for, the player's other device); none in the game: nothing goes out. Undone with the
    // request's other frames when it is refused.
    void SendToPlayer(int64_t player, uint8_t main, uint8_t sub, const Bytes& payload);
    // Runs fn as another player of the state, within this request's transaction: the services read
    // and change that player's state, and what they send goes to that player's connections (none
    // connected: nothing goes out, and the player finds the state at its next login). A sale's
    // seller paid, an applicant told of the answer.
    void AsPlayer(int64_t player, const std::function<void()>& fn);
    // The request is refused: what it changed is undone (the transaction is rolled back), the
    // frames sent before are dropped and this one alone answers. Later Sends follow it.
    void Refuse(uint8_t main, uint8_t sub, const Bytes& payload);
    bool Refused() const { return m_Refused; }
    // The fallback scenario answers this frame too, after this request's frames; keep tells which of
    // its frames (whole, header included) go out: those the game mode does not answer itself.
    void AlsoScenario(std::function<bool(const Bytes& frame)> keep);
    // A line in the server's log (a refused request says why).
    void Note(const std::string& line);

    // The frames sent so far, and a way back to that count (a part of the request undone).
    size_t SentCount() const { return m_Sent.size(); }
    void DropSentFrom(size_t count);

    struct Out
    {
        Bytes frame;
        int afterMs = 0;
        int connection = 0; // 0: the request's own
    };
    const std::vector<Out>& Sent() const { return m_Sent; }
    const std::function<bool(const Bytes&)>& ScenarioFilter() const { return m_AlsoScenario; }

private:
    GameMode& m_Game;
    const ReceivedFrame& m_Frame;
    Session& m_Session;
    PayloadReader m_In;
    std::vector<Out> m_Sent;
    bool m_Refused = false;
    std::function<bool(const Bytes&)> m_AlsoScenario;
    int64_t m_As = 0; // while AsPlayer runs: the player whose connections hear what is sent
};

// A feature's handler: true when it answered (or refused) the frame, false when the frame is not
// one it models (the next handler of the pair, then the fallback scenario, answers it).
using Handler = std::function<bool(Request&)>;
// The values of the game's keyed caches that a feature owns (the counters asked with (4,106), the
// values of (4,114) and the dates of (4,130)): false when the feature has no value for the id.
using CounterFn = std::function<bool(Request&, uint8_t id, uint8_t& value, uint8_t& limit)>;
using ValueFn = std::function<bool(Request&, uint8_t id, uint16_t& value)>;
using DateFn = std::function<bool(Request&, uint8_t id, double& date)>;
// A count of the player's play that grew (its name, its total and the day's count after the growth).
using TallyFn = std::function<void(Request&, const std::string& what, int64_t total, int64_t today)>;
// A new game day of the request's player (newWeek: a new game week too); tell: the client is in the
// game and hears of what changes (false while its login is answered, which carries the state).
using DayTurnFn = std::function<void(Request&, bool newWeek, bool tell)>;

// A priced action of the game's registry, asked for with (3,30) and used with (3,31): what a use
// costs (a resource kind and an amount) and the counters and date the game keeps beside it.
struct PricedOffer
{
    uint16_t value = 0;
    uint8_t costKind = 1;
    uint32_t price = 0;
    uint8_t counter1[3] = {0, 0, 0}; // id, count, limit; id 0: none
    uint8_t counter2[3] = {0, 0, 0};
    uint8_t dateId = 0;
    double date = 0;
    uint32_t countB = 0;
};
// The offer of an action for the request's param (false: the game mode has none, the fallback
// answers), and its use: it reads what the request carries after the param, pays and acts, and
// returns the use's result code (1 done; anything else refuses the use, nothing changed).
struct PricedAction
{
    std::function<bool(Request&, uint16_t param, PricedOffer& offer)> offer;
    std::function<uint8_t(Request&, uint16_t param, const PricedOffer& offer)> use;
};

// What the features register: a feature's registration function gets this once, before the state
// is opened.
class GameRules
{
public:
    // A request the feature answers; several handlers of one pair are asked in registration order.
    void On(uint8_t main, uint8_t sub, Handler handler);
    // Statements run when the state is opened (CREATE TABLE IF NOT EXISTS ...): the feature's tables.
    void Schema(std::string sql);
    // Fills a new player's part of the state (after the core's: the player, its purses, bag and roles).
    void NewPlayer(std::function<void(Request&)> fill);
    // Tells a player entering the game the feature's part of the state, with the map entry's report.
    void EnterGame(std::function<void(Request&)> tell);
    // The frames of the fallback scenario's map entry answer that the feature's tell replaces (whole
    // frames, header included: true for one to leave out), so that the client hears of it once.
    void EnterGameReplaces(std::function<bool(const Bytes& frame)> replaced);
    bool ReplacedAtEntry(const Bytes& frame) const;
    void Counter(uint8_t id, CounterFn fn);
    // A priced action the feature owns (PricedFeature.cpp answers (3,30) and (3,31) by them).
    void Priced(uint8_t id, PricedAction action);
    void Value(uint8_t id, ValueFn fn);
    void Date(uint8_t id, DateFn fn);
    // Hears every count of the player's play as it grows (GameServices' Tally: a battle won, a draw,
    // a claim), within the request that made it: the tasks that count it.
    void OnTally(TallyFn listener);
    // What resets when the player's game day (or week) turns: asked once a new day of the server's
    // clock, at the player's first request of that day, before the request is answered.
    void OnDayTurn(DayTurnFn listener);
    // A connection in the game as the request's player leaves it (it closed, or the player logged
    // out): what the others must hear of it goes out with SendToPlayer.
    void OnLeave(std::function<void(Request&)> listener);
    // Runs after a player's request (or a transaction of the program's) that changed the state,
    // within its transaction, before it is kept: what is worked out of the state is written with it.
    void AfterChange(std::function<void(Request&)> listener);

    const std::map<uint8_t, CounterFn>& Counters() const { return m_Counters; }
    const std::vector<TallyFn>& TallyListeners() const { return m_TallyListeners; }
    const std::vector<DayTurnFn>& DayTurnListeners() const { return m_DayTurnListeners; }
    const std::map<uint8_t, ValueFn>& Values() const { return m_Values; }
    const std::map<uint8_t, DateFn>& Dates() const { return m_Dates; }
    const std::map<uint8_t, PricedAction>& PricedActions() const { return m_Priced; }

private:
    friend class GameMode;
    std::map<std::pair<uint8_t, uint8_t>, std::vector<Handler>> m_Handlers;
    std::vector<std::string> m_Schema;
    std::vector<std::function<void(Request&)>> m_NewPlayer;
    std::vector<std::function<void(Request&)>> m_EnterGame;
    std::vector<std::function<bool(const Bytes&)>> m_EntryReplaced;
    std::map<uint8_t, CounterFn> m_Counters;
    std::map<uint8_t, ValueFn> m_Values;
    std::map<uint8_t, DateFn> m_Dates;
    std::vector<TallyFn> m_TallyListeners;
    std::map<uint8_t, PricedAction> m_Priced;
    std::vector<DayTurnFn> m_DayTurnListeners;
    std::vector<std::function<void(Request&)>> m_LeaveListeners;
    std::vector<std::function<void(Request&)>> m_AfterChange;
};

class GameMode
{
public:
    GameMode();
    ~GameMode();
    GameMode(const GameMode&) = delete;
    GameMode& operator=(const GameMode&) = delete;

    // Reads the rules and the content, registers every feature and opens (or makes) the state file.
    // False with what is wrong in error: the rules or content unreadable, the file not the game
    // mode's state.
    bool Open(const std::string& rulesPath, const std::string& statePath, std::string& error);
    // For tests: content given as it is.
    bool Open(GameContent content, const std::string& statePath, std::string& error);
    void Close();

    // Puts the game mode on the server: the over scenario's rules first (none: null), then the
    // features, then the fallback scenario's rules (none: null); the fallback's pushes go to every
    // connection. The game mode must outlive the server's use of it.
    void Install(TestGameServer& server, const Scenario* over, const Scenario* fallback, const SocialOptions& social);
    // Without a fallback, a request no feature models is refused in words the game shows and the log
    // says so (the program's game mode); off, it is left unanswered (a test's server).
    void RefuseUnmodelled(bool refuse) { m_RefuseUnmodelled = refuse; }
    // Asks the features for the frame (the middle of the chain); true when one took it.
    bool Handle(const ReceivedFrame& frame, std::vector<TestGameServer::Send>& out);

    // The clock moves by this much (tests: a day passes in a moment). Kept in the state.
    void AdvanceClock(double seconds);
    double Now() const;

    // The HTTP side serves the state's voice clips where the game fetches them, and the game mode
    // tells its players that side as the voice server (8,2 code 3). Until Close.
    void ServeVoices(ContentServer& http);
    // "127.0.0.1:<port>" of the HTTP side that serves the voices (empty: none does).
    std::string VoiceHost() const;

    GameState& State() { return m_State; }
    const GameContent& Content() const { return m_Content; }
    const GameRules& Rules() const { return m_Rules; }
    // Lines the game mode logged (refusals, state errors), and which the program prints.
    std::vector<std::string> TakeLog();
    void Note(const std::string& line);

    // Runs the features' NewPlayer fills for the request's player, then their EnterGame tells.
    void FillNewPlayer(Request& r);
    void TellEnterGame(Request& r);

    // Runs the AfterChange listeners for the request's player when the state changed since `changes`
    // (the count ChangeCount gave before the request).
    void AfterChange(Request& r, int64_t changes);
    int64_t ChangeCount();

    // Runs the features' OnLeave listeners for the request's connection (a logout, before its session
    // is emptied).
    void TellLeave(Request& r);

    // The connection's session (made empty when new).
    Session& SessionOf(int connection);
    // The connections whose session is in the game as a player, in order.
    std::vector<int> ConnectionsInGame() const;
    // The connections whose session is in the game as the player (those open still: openOnly).
    std::vector<int> ConnectionsOf(int64_t player, bool openOnly = false) const;
    // Runs fn in a transaction of its own, as a request (the tests' and the program's way to read
    // or change the state outside a frame).
    bool Transact(int connection, const std::function<void(Request&)>& fn);

private:
    bool Start(std::string& error);
    // A connection closed: the leave listeners tell the others, in its own transaction.
    void Leave(int connection, std::vector<TestGameServer::Send>& out);
    bool Dispatch(const ReceivedFrame& frame, std::vector<TestGameServer::Send>& out,
                  std::function<bool(const ReceivedFrame&, std::vector<TestGameServer::Send>&)>* fallback);

    mutable std::recursive_mutex m_Mutex;
    GameContent m_Content;
    GameState m_State;
    GameRules m_Rules;
    std::map<int, Session> m_Sessions;
    std::vector<std::string> m_Log;
    double m_ClockOffset = 0; // days added to the real clock
    TestGameServer::HandlerFn m_Over;
    TestGameServer::HandlerFn m_Fallback;
    // While the fallback only adds its frames to the game mode's answer: the line of its rule that
    // matched (0 none), which the log names only when a frame of it goes out.
    bool m_RefuseUnmodelled = false;
    ContentServer* m_VoiceHttp = nullptr;
    std::string m_VoiceHost;
    bool m_FallbackAdds = false;
    int m_FallbackAddsLine = 0;
};

// Registers every feature (GameFeatures.cpp).
void RegisterFeatures(GameRules& rules);
} // namespace Tools::Game
