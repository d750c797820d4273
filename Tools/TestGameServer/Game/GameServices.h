#pragma once
// The services every feature of the game mode uses inside its request: the player and its roles,
// the purses, the bag, the player's flags and the stage flags, the counters of the keyed caches and a
// feature's own values. Each change writes the state (within the request's transaction) and sends
// at once the push the game reads for it, so that a feature's answer, sent last, comes after the
// client knows what changed. A spend that the state cannot pay and a gain that does not fit change
// nothing and return false: the feature then refuses the request with its code.

#include "Tools/TestGameServer/Game/GameMode.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tools::Game
{
// ---- Purses --------------------------------------------------------------------------------------
// A purse per resource kind (the item ids of the currencies: 1 gold, 3 coins, 4 bonus points, 6 the
// lord's experience, 16 the generals' experience, 26 renown, ...; 45 energy). An amount is 0 to
// 4294967295.
namespace Kind
{
constexpr int kGold = 1;
constexpr int kCoins = 3;
constexpr int kBonusPoints = 4;
constexpr int kLordExp = 6;
constexpr int kMerit = 7;
constexpr int kGeneralsExp = 16;
constexpr int kRenown = 26;
constexpr int kEnergy = 45;
} // namespace Kind
constexpr int64_t kMaxAmount = 0xFFFFFFFFll;

// Whether the item is a currency (its amount goes to a purse, not into the bag).
bool IsCurrency(const GameContent& content, int64_t item);
int64_t Amount(Request& r, int kind);
// Takes the amount; false (nothing taken) when the purse holds less, or the amount is negative.
bool Spend(Request& r, int kind, int64_t amount);
// Adds the amount; false (nothing added) when it is negative or the purse would pass its limit.
bool Gain(Request& r, int kind, int64_t amount);
// Sets a purse as it is (a new player's start); no push.
void SetAmount(Request& r, int kind, int64_t amount);
// The push that tells the client the purse's amount (nothing for a kind the game does not show).
void TellAmount(Request& r, int kind);

// ---- Energy --------------------------------------------------------------------------------------
// Energy comes back by one every rules' "energy/minutes" up to "energy/max"; a spend takes it at once.
struct EnergyState
{
    int64_t value = 0;
    int64_t max = 0;
    // When the next point comes (a game date); 0 when full.
    double next = 0;
};
EnergyState Energy(Request& r);

// ---- Bag -----------------------------------------------------------------------------------------
int BagCapacity(Request& r);
std::map<int, ItemRecord> BagSlots(Request& r);
// The item kind of the formation items (windows 13 and 29), whose record's count is the item's level
// (0, the first, to 4).
constexpr int64_t kFormationItemKind = 151;
bool IsFormationItem(const GameContent& content, int64_t item);
// Whether the item stacks (kinds 101-115, the gear, and the formation items are one to a slot; the
// rest stack to 255).
bool Stacks(const GameContent& content, int64_t item);
int64_t CountItem(Request& r, uint16_t item);
// Puts count of the item into the bag (into its stacks first, then into free slots); false (nothing
// put) when the bag has no room, the item is unknown or the count is not positive.
bool PutItem(Request& r, uint16_t item, int64_t count);
// Takes count of the item out of the bag; false (nothing taken) when it holds fewer.
bool TakeItem(Request& r, uint16_t item, int64_t count);
// Writes one slot as it is (a new player's bag) and, with tell, pushes it (3,2).
void SetSlot(Request& r, int slot, const ItemRecord& record, bool tell);
void ClearSlot(Request& r, int slot, bool tell);
// The whole bag (3,1).
void TellBag(Request& r);

// ---- Gains ---------------------------------------------------------------------------------------
// Rewards: (item, amount) pairs, currencies to their purses and the rest into the bag, all or
// nothing: false (nothing given) when one does not fit or is unknown.
using Rewards = std::vector<std::pair<uint16_t, uint32_t>>;
bool Give(Request& r, const Rewards& rewards);
// A reward of the generals' road's step item is a step along it (RoadFeature.cpp): the row told
// quietly, then the step's notice.
bool IsRoadStep(const GameContent& content, int64_t item);
bool StepRoad(Request& r, int64_t steps);
// A reward group's entries (RewardGroupRow); empty when there is no such group.
Rewards RewardGroup(const GameContent& content, int64_t group);
// The reward list the game shows (3,100): its reason, then the entries.
void TellRewards(Request& r, uint8_t reason, const Rewards& rewards);

// ---- Roles ---------------------------------------------------------------------------------------
std::map<int, RoleRecord> Roles(Request& r);
std::optional<RoleRecord> Role(Request& r, int index);
// Writes the role and, with tell, pushes it (4,2).
void SetRole(Request& r, int index, const RoleRecord& role, bool tell);
// The lord's (role 0's) experience: levels gained by the level table's thresholds (LevelRow
// threshold1), then the push (4,10). False when there is no lord or the amount is negative.
bool GainLordExp(Request& r, int64_t amount);

// ---- The player ----------------------------------------------------------------------------------
struct PlayerInfo
{
    int64_t id = 0;
    int64_t account = 0;
    std::string name;
    int gender = 0;
    int category = 0;
    Json profile = Json::object(); // the account record's other values, as the rules give them
};
std::optional<PlayerInfo> Player(Request& r, int64_t id);
std::optional<PlayerInfo> Self(Request& r);
void SetProfile(Request& r, const Json& profile);

// ---- Flags ---------------------------------------------------------------------------------------
// The player's flags (set 1, told with (4,103)) and the stage flags (set 2, told with (6,1)).
bool HasFlag(Request& r, int flag);
void SetFlag(Request& r, int flag, bool on, bool tell = true);
bool HasStageFlag(Request& r, int flag);
void SetStageFlag(Request& r, int flag, bool on, bool tell = true);
std::vector<int> Flags(Request& r, int set);
// The player's flags as the login reply (1,71) and the re-sending (1,68) carry them: u16 n, then n
// pairs (u16 byte position, u8 byte) of the bytes of flag set 1 that are not 0.
void WriteFlagBytes(ByteWriter& w, const std::vector<int>& flags);

// ---- Counters ------------------------------------------------------------------------------------
// Counters of the (4,106) cache that the state keeps (a count and its limit). A daily counter comes
// back to 0 on a new day of the server's clock.
struct Counter
{
    int64_t value = 0;
    int64_t limit = 0;
};
Counter GetCounter(Request& r, int id, bool daily = false);
void SetCounter(Request& r, int id, const Counter& counter, bool tell = true);
void TellCounter(Request& r, int id, const Counter& counter);

// ---- A feature's own values ----------------------------------------------------------------------
// Per player, by a key the feature names ("feature.what"): a number, a date or bytes.
std::optional<int64_t> GetNumber(Request& r, const std::string& key);
void SetNumber(Request& r, const std::string& key, int64_t value);
std::optional<double> GetDate(Request& r, const std::string& key);
void SetDate(Request& r, const std::string& key, double date);
std::optional<Bytes> GetBytes(Request& r, const std::string& key);
void SetBytes(Request& r, const std::string& key, const Bytes& bytes);

// ---- Tallies -------------------------------------------------------------------------------------
// Counts of what the player does, kept per player in all and for the server's day, which the tasks
// read: a feature that does a counted thing tells Tally, and every listener of GameRules::OnTally
// hears of it within the same request (so that a task reached by it is told with its answer).
namespace Tallies
{
constexpr const char* kBattlesWon = "battles.won";   // a stage's battle won (fought out or skipped)
constexpr const char* kDraws = "draws";              // a draw, by the draws made
constexpr const char* kTasksClaimed = "tasks.claimed"; // a task's or a day task's reward claimed
constexpr const char* kDaysSigned = "signin.days";   // a sign-in day claimed (today's or a make-up)
constexpr const char* kLettersSent = "letters.sent";
constexpr const char* kChatLines = "chat.lines";
constexpr const char* kTitlesUnlocked = "titles.unlocked"; // a title unlocked (by a task's claim)
constexpr const char* kFriendsMade = "friends.made";  // a friend made (the request's player's side)
constexpr const char* kRaids = "posts.raids";        // a border post's finished stage collected (a raid)
} // namespace Tallies
void Tally(Request& r, const std::string& what, int64_t count = 1);
// What the player has done in all, or on the server's day.
int64_t Tallied(Request& r, const std::string& what, bool today = false);

// A new game day (or week) of the player: the listeners of GameRules::OnDayTurn reset what resets,
// once a day; tell: the client hears of the changes (false while its login carries the state). Every
// request of a known player asks it first; the login asks it before it tells the state.
void TurnDay(Request& r, bool tell);

// The player's power as the game counts it (the rankings, a stage's clear records): the power of its
// current formation, the number the main window shows (RolePower.h).
int64_t PlayerPower(Request& r);

// ---- A request of the player ---------------------------------------------------------------------
// Every request a feature answers for the player in the game takes one shape, written here once.
// PlayerRequest registers the feature's handler for it: before the connection has a player the
// frame is not the game mode's (the next handler of its pair, then the fallback, take it), so the
// handler is asked only once it has one. The handler reads the request's fields, then asks
// BadRequest: a request with a field missing or bytes left over, or one the handler found bad (a
// value out of range, what it names not in the state), is refused with the feature's answer for it
// under the request's own pair, the log says why (why, or what was wrong with the bytes), and the
// handler returns true; otherwise BadRequest returns false and the handler answers. A refusal found
// later (a price that cannot be paid) is `return BadRequest(r, refusal, true, why);`.
//
//     rules.On(10, 11, PlayerRequest(OnRecord));
//     bool OnRecord(Request& r)
//     {
//         const auto own = Own(r);
//         if (BadRequest(r, ByteWriter().U8(kBad), !own))
//             return true;
//         ...
Handler PlayerRequest(Handler handler);
bool BadRequest(Request& r, const Bytes& refusal, bool bad = false, const std::string& why = {});

// Runs fn as one step of the request: when it returns false, what it changed in the state and the
// frames it sent are undone, and the request goes on from where it stood before.
bool AllOrNothing(Request& r, const std::function<bool()>& fn);

// A frame's bytes as the scenario's answers hold them, for filters: (main, sub) of a whole frame.
inline std::pair<uint8_t, uint8_t> PairOf(const Bytes& frame)
{
    return frame.size() >= 6 ? std::make_pair(frame[4], frame[5]) : std::make_pair(uint8_t{0}, uint8_t{0});
}
} // namespace Tools::Game
