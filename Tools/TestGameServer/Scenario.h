#pragma once
// Scenarios of the test game server: a text file that says what the server pushes to a client and
// how it answers what it receives, so that a game test or a person at the command line can set up
// a server without writing code. docs/test-game-server.md describes the format.

#include "Tools/TestGameServer/SocialRelay.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tools
{
// A purse's amount in an answer (purse:NAME, pay:NAME:PRICE[:COUNT]): written as a u32 at the
// offset of the payload when the answer is sent, after the price is paid from the purse (a price
// times the byte of the received payload at COUNT, when given). The payload holds the amount the
// purse would hold after the payment from its start, for those who read the file's bytes alone.
struct ScenarioPurseSlot
{
    size_t offset = 0;
    std::string purse;
    uint32_t price = 0;
    int countAt = -1; // the received payload's byte that counts the price; -1: once
    // spent:NAME:PRICE: a u8 of what the connection has paid from the purse in all (its start less its
    // amount, at most 255) in place of the amount: a count of what a daily limit has used.
    bool spent = false;
    // refill:NAME: the purse filled to its start again (a daily limit bought back), a u8 0 in its place:
    // nothing spent of it since.
    bool refill = false;
};

// A text of the received payload in an answer (echo:PLACE): the counted text found at PLACE of the
// frame answered, copied whole over the empty text the payload holds at the offset. PLACE is a list of
// steps joined by '+': a number of bytes passed over, or `s` for a counted text passed over
// ("1+s+1": after a byte, a text and a byte). A place outside the payload copies an empty text.
// copy:AT:SIZE is a slot too: SIZE bytes of the payload from its byte AT, copied as they are over as
// many zero bytes (zeros for those beyond the payload).
struct ScenarioEchoSlot
{
    size_t offset = 0;
    std::vector<int> steps; // bytes passed over; -1: a counted text passed over
    size_t copyAt = 0;
    size_t copySize = 0; // 0: an echo of a counted text
};

struct ScenarioFrame
{
    uint8_t main = 0;
    uint8_t sub = 0;
    Bytes payload;
    int afterMs = 0;
    bool close = false; // not a frame: the connection is closed at this point
    // Sent once in the server's life, to the first connection whose frame earns it: a delivery the
    // player's device keeps (a message of its own store), which a second login does not bring again.
    bool first = false;
    std::vector<ScenarioPurseSlot> purses;
    std::vector<ScenarioEchoSlot> echoes; // in payload order
    // `game`: not a frame: what the game mode answers to the frame goes out here (the game mode's
    // state keeps what it did), its frames of a pair `later M,S MS` that much later, of a pair
    // `drop M,S` not at all. A scenario without a game mode sends nothing for it.
    bool game = false;
    struct GameTiming
    {
        uint8_t main = 0;
        uint8_t sub = 0;
        int laterMs = -1; // -1: dropped
    };
    std::vector<GameTiming> gameTimings;
};

// One "expect" line: a received (main, sub) whose payload contains `when` (empty: any payload), or
// begins with it (`starts`), is answered with the frames. A rule with `once` answers one frame of each connection only, then
// the next rule for the same frame takes over on that connection. A rule with `if MARK` answers only
// on a connection that holds the mark, which answers `set MARK` and `unset MARK` give and take away
// (what the server remembers of a player between requests that do not say it: the group joined).
struct ScenarioRule
{
    uint8_t main = 0;
    uint8_t sub = 0;
    Bytes when;
    bool whenAtStart = false;            // "starts": the payload begins with `when`
    bool once = false;
    std::string ifMark;                 // empty: any connection
    std::vector<std::string> setMarks;   // given to the connection when the rule answers
    std::vector<std::string> unsetMarks; // taken from it
    std::vector<ScenarioFrame> replies;
    int line = 0;
};

// One "client" line: what the probing client does, in file order, once it is in the game (the
// server passes these lines over).
struct ScenarioClientStep
{
    std::vector<std::string> words;
    int line = 0;
};

struct Scenario
{
    std::vector<ScenarioFrame> pushes; // sent to every new connection, after their delay
    std::vector<ScenarioRule> rules;   // in file order
    std::vector<ScenarioClientStep> clientSteps;
    bool silent = false;               // accept connections, read and answer nothing
    std::string name;
    // The amounts the server keeps for a connection ("purse NAME AMOUNT": what each starts with),
    // which answers tell and pay from: a player's money that purchases take.
    std::map<std::string, uint32_t> purses;
    // The social side (SocialRelay.h): its players and what each gets after its login.
    bool social = false;
    std::vector<SocialPlayer> players;
    std::vector<SocialWelcome> welcome;

    // Parses the text; false with "line N: ..." in error for the first bad line.
    static bool Parse(const std::string& text, Scenario& out, std::string& error);
    static bool Load(const std::string& path, Scenario& out, std::string& error);
    // The bytes of a list of tokens ("u8:1 str:alice hex:00ff ..."); false with the bad token.
    static bool ParseBytes(const std::string& tokens, Bytes& out, std::string& error);
};

// What a scenario's purses are on a connection, when something else keeps them (the game mode binds
// a scenario's gold to the player's): load fills the connection's purses before a rule's answers pay
// from them and tell them, store takes them back after.
struct ScenarioPurseHooks
{
    std::function<void(int connection, std::map<std::string, uint32_t>& purses)> load;
    std::function<void(int connection, const std::map<std::string, uint32_t>& purses)> store;
    // The game mode's answers to a frame, for a rule's `game` answer; false when it has none.
    std::function<bool(const ReceivedFrame& frame, std::vector<TestGameServer::Send>& out)> game;
    // Told of every frame a rule answered, with the rule's line in the file.
    std::function<void(const ReceivedFrame& frame, int line)> answered;
};

// The scenario's rules as a handler (then its social side, when it has one): true when a rule or
// the social side took the frame.
TestGameServer::HandlerFn ScenarioHandler(const Scenario& scenario, const SocialOptions& social = {},
                                          ScenarioPurseHooks hooks = {});
// The scenario's pushes to every connection accepted, and its silence.
void ApplyScenarioPushes(TestGameServer& server, const Scenario& scenario);

// Puts the scenario on the server: its rules answer received frames (frames no rule takes are left
// to the social side when the scenario has one, then to the server's own reply table), its pushes
// go to every connection it accepts from now on.
void ApplyScenario(TestGameServer& server, const Scenario& scenario, const SocialOptions& social = {});
} // namespace Tools
