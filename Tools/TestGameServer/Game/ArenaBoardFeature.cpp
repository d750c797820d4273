// The three-opponent boards of the arenas and the challenge's battle log, from the arenas' standings
// (the rules' "arenaStandings", whose rival lords the rankings list too): window 125's contest
// (standing 4) asks for its opponents with (15,11), window 130's challenge (standing 18) with (15,21)
// (i8 0, or 1 for a renewal: the same three, as the standings have not moved), and its log with
// (5,51). The opponents are the three rivals nearest the player's place, the nearer first (above
// before below at the same distance), each a player of the state (the sample's, made from its
// descriptions the arenas give, made once in the state's life) in its slot with its lord's level and role, its grade, its power
// as the state counts it and its lord's experience from level 1 (window 130 shows the level it reaches). The log lists the standing's "log": the battles the player had
// against its rivals (a battle id, the rival, the change of the player's points; won when it rose),
// after the battles fought in the state, the latest first. A challenge taken is fought at once against
// the slot's rival (PlayerBattleFeature.cpp); its end moves the player's points there (the keyed value
// the standing's "pointsValue" names) by the standing's "change" for a win or a loss, and logs it.
// The contest's challenge (15,12) names a slot of its board (u8 slot 0-2, i16 the slot's points as
// the game counts them; 255 and i8 0 with none chosen) and takes one of the day's attempts (keyed
// counter 16, used of allowed): answered 1, or refused 3 with no attempt left, 4 a slot that is not
// one, nothing taken. A challenge bought once the attempts are used (priced action 58, the
// challenge's bytes after its param) takes no attempt; a paid refresh (59) counts in keyed counter 30,
// the refreshes used; both are paid as the rules price them.
// Window 130's challenge (15,22: u8 slot, 255 with none chosen) names a slot of its board and takes
// one of its attempts (keyed counter 32, used of allowed): answered 1, or refused 3 with none left
// (the extra attempts of counter 33 are bought), 4 a slot that is not one, 5 while its cooldown (keyed
// date 7) runs, nothing taken. The game tells none of these in words, as with the contest's. A
// challenge bought (priced action 82, the challenge's byte after its param) takes an extra attempt
// (counter 33; 12 with none left); a cooldown cleared (83) ends date 7 (12 while none runs); both paid
// as the rules price them.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <cstdlib>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace ArenaBoardRules
{
constexpr const char* kContest = "4";
constexpr const char* kChallenge = "18";
constexpr size_t kSlots = 3;
constexpr uint8_t kWon = 1;
constexpr uint8_t kLost = 2;
// (15,12): 1 taken; 3 no attempt left; 4 no opponent in that slot.
constexpr uint8_t kChallengeTaken = 1;
constexpr uint8_t kNoAttemptLeft = 3;
constexpr uint8_t kNoOpponent = 4;
constexpr int kContestAttempts = 16;
constexpr int kContestRefreshes = 30;
constexpr uint8_t kBoughtChallenge = 58;
constexpr uint8_t kPaidRefresh = 59;
// Window 130's: its attempts, the extra ones bought, its cooldown's end, its priced actions.
constexpr uint8_t kInCooldown = 5;
constexpr int kChallengeAttempts = 32;
constexpr int kExtraAttempts = 33;
constexpr uint8_t kCooldownDate = 7;
constexpr uint8_t kBoughtExtra = 82;
constexpr uint8_t kClearedCooldown = 83;

const Json* Standing(Request& r, const char* key)
{
    const Json& all = r.Content().Rule("arenaStandings");
    if (!all.is_object() || !all.contains(key) || !all[key].is_object())
        return nullptr;
    return &all[key];
}

// A rival's player of the state (0: none could be made).
int64_t RivalId(Request& r, const Json& rival) { return ArenaRival(r, rival); }

// The rivals of a standing in the order its board shows them: the nearest the player's place first.
std::vector<const Json*> BoardRivals(const Json& standing)
{
    std::vector<const Json*> out;
    if (!standing.contains("rivals") || !standing["rivals"].is_array())
        return out;
    const Json& rivals = standing["rivals"];
    // The rivals take the places in order, the player's own at its rank.
    const int64_t own = std::max<int64_t>(GameContent::Int(standing, "rank", 1), 1);
    std::vector<std::pair<int64_t, const Json*>> placed;
    int64_t place = 1;
    for (const Json& rival : rivals)
    {
        if (place == own)
            ++place;
        placed.emplace_back(place++, &rival);
    }
    std::stable_sort(placed.begin(), placed.end(), [own](const auto& a, const auto& b) {
        const int64_t da = std::llabs(a.first - own), db = std::llabs(b.first - own);
        return da != db ? da < db : a.first < b.first;
    });
    for (const auto& [p, rival] : placed)
        out.push_back(rival);
    return out;
}

// (15,11) and (15,21): u8 n, n x (u8 slot, u16 level, u16 role, u8 grade, u32 power, u32 experience,
// name in 16 UTF-16 units).
bool TellBoard(Request& r, const char* key, uint8_t sub)
{
    const Json* standing = Standing(r, key);
    if (!standing)
        return false;
    const std::vector<const Json*> placed = BoardRivals(*standing);
    ByteWriter w;
    const size_t n = std::min(placed.size(), kSlots);
    w.U8(static_cast<uint8_t>(n));
    for (size_t slot = 0; slot < n; ++slot)
    {
        const Json& rival = *placed[slot];
        const int64_t id = RivalId(r, rival);
        const auto player = id ? Player(r, id) : std::nullopt;
        const LordOf lord = PlayerLord(r, id);
        w.U8(static_cast<uint8_t>(slot)).U16(static_cast<uint16_t>(std::clamp(lord.level, 0, 0xFFFF)));
        w.U16(static_cast<uint16_t>(lord.role)).U8(static_cast<uint8_t>(GameContent::Int(rival, "grade", 1)));
        w.U32(static_cast<uint32_t>(std::clamp<int64_t>(id ? PowerOf(r, id) : 0, 0, 0xFFFFFFFFll)));
        w.U32(static_cast<uint32_t>(std::clamp<int64_t>(id ? TotalExperience(r, lord) : 0, 0, 0xFFFFFFFFll)));
        WriteFixedText(w, player ? player->name : rival.value("name", std::string()), 16);
    }
    r.Send(15, sub, w);
    return true;
}

bool OnContest(Request& r)
{
    if (BadRequest(r, ByteWriter().U8(0), !r.In().End(), "the contest's opponents asked with a payload"))
        return true;
    return TellBoard(r, kContest, 11);
}

bool OnChallenge(Request& r)
{
    const int8_t renewal = r.In().I8();
    if (BadRequest(r, ByteWriter().U8(0), !r.In().End() || renewal < 0 || renewal > 1, "the challenge's opponents asked with a payload that is not one"))
        return true;
    return TellBoard(r, kChallenge, 21);
}

// The rival of a board's slot (0: none).
int64_t RivalAt(Request& r, const char* key, uint8_t slot)
{
    const Json* standing = Standing(r, key);
    const std::vector<const Json*> placed = standing ? BoardRivals(*standing) : std::vector<const Json*>{};
    return slot < std::min(placed.size(), kSlots) ? RivalId(r, *placed[slot]) : 0;
}

// The challenge's battle against the slot's rival; refused 4, nothing taken, when it cannot start.
bool Fight(Request& r, const char* key, uint8_t slot)
{
    if (StartPlayerBattle(r, RivalAt(r, key, slot), key))
        return true;
    return BadRequest(r, ByteWriter().U8(kNoOpponent), true, "the challenge's rival has no fighter");
}

// The challenge's bytes (u8 slot, i16 points; 255 and i8 0): whether they name an opponent's slot.
bool ReadChallenge(Request& r, const char*& why, uint8_t& slot)
{
    slot = r.In().U8();
    if (slot == 0xFF)
        r.In().I8();
    else
        r.In().U16();
    const Json* standing = Standing(r, kContest);
    if (!r.In().End())
        why = "the contest's challenge with a payload that is not one";
    else if (!standing || slot >= std::min(BoardRivals(*standing).size(), kSlots))
        why = "the contest's challenge names no opponent's slot";
    return why == nullptr;
}

uint8_t UseBoughtChallenge(Request& r, const PricedOffer& offer)
{
    const char* why = nullptr;
    uint8_t slot = 0;
    if (!ReadChallenge(r, why, slot))
    {
        r.Note(why);
        return PricedResult::kBadRequest;
    }
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    return StartPlayerBattle(r, RivalAt(r, kContest, slot), kContest) ? PricedResult::kDone : PricedResult::kBadRequest;
}

uint8_t UseRefresh(Request& r, const PricedOffer& offer)
{
    Counter refreshes;
    if (!r.In().End())
        return PricedResult::kBadRequest;
    if (!KeptCounter(r, kContestRefreshes, refreshes))
        return PricedResult::kNotModelled;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    ++refreshes.value;
    SetCounter(r, kContestRefreshes, refreshes);
    return PricedResult::kDone;
}

bool OnContestChallenge(Request& r)
{
    if (!Standing(r, kContest))
        return false;
    const char* why = nullptr;
    uint8_t slot = 0;
    if (!ReadChallenge(r, why, slot))
        return BadRequest(r, ByteWriter().U8(kNoOpponent), true, why);
    Counter attempts;
    if (!KeptCounter(r, kContestAttempts, attempts))
        return false;
    if (attempts.value >= attempts.limit)
        return BadRequest(r, ByteWriter().U8(kNoAttemptLeft), true, "the contest's challenge with no attempt left");
    ++attempts.value;
    SetCounter(r, kContestAttempts, attempts);
    r.Send(15, 12, ByteWriter().U8(kChallengeTaken));
    return Fight(r, kContest, slot);
}

// Window 130's challenge's byte (u8 slot, 255 with none chosen): whether it names an opponent's slot.
bool ReadChallengeSlot(Request& r, const char*& why, uint8_t& slot)
{
    slot = r.In().U8();
    const Json* standing = Standing(r, kChallenge);
    if (!r.In().End())
        why = "the challenge with a payload that is not one";
    else if (!standing || slot >= std::min(BoardRivals(*standing).size(), kSlots))
        why = "the challenge names no opponent's slot";
    return why == nullptr;
}

std::string CooldownKey() { return "keyed.date." + std::to_string(kCooldownDate); }

bool InCooldown(Request& r) { return GetDate(r, CooldownKey()).value_or(0) > r.Now(); }

bool OnChallengeTaken(Request& r)
{
    if (!Standing(r, kChallenge))
        return false;
    const char* why = nullptr;
    uint8_t slot = 0;
    if (!ReadChallengeSlot(r, why, slot))
        return BadRequest(r, ByteWriter().U8(kNoOpponent), true, why);
    if (InCooldown(r))
        return BadRequest(r, ByteWriter().U8(kInCooldown), true, "the challenge while its cooldown runs");
    Counter attempts;
    if (!KeptCounter(r, kChallengeAttempts, attempts))
        return false;
    if (attempts.value >= attempts.limit)
        return BadRequest(r, ByteWriter().U8(kNoAttemptLeft), true, "the challenge with no attempt left");
    ++attempts.value;
    SetCounter(r, kChallengeAttempts, attempts);
    r.Send(15, 22, ByteWriter().U8(kChallengeTaken));
    return Fight(r, kChallenge, slot);
}

uint8_t UseBoughtExtra(Request& r, const PricedOffer& offer)
{
    const char* why = nullptr;
    uint8_t slot = 0;
    if (!ReadChallengeSlot(r, why, slot))
    {
        r.Note(why);
        return PricedResult::kBadRequest;
    }
    Counter extra;
    if (!KeptCounter(r, kExtraAttempts, extra))
        return PricedResult::kNotModelled;
    if (extra.value >= extra.limit || InCooldown(r))
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    ++extra.value;
    SetCounter(r, kExtraAttempts, extra);
    return StartPlayerBattle(r, RivalAt(r, kChallenge, slot), kChallenge) ? PricedResult::kDone : PricedResult::kBadRequest;
}

uint8_t UseClearedCooldown(Request& r, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    if (!InCooldown(r))
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetDate(r, CooldownKey(), 0);
    r.Send(4, 130, ByteWriter().U8(1).U8(kCooldownDate).F64(0));
    return PricedResult::kDone;
}

// The battles the player fought in the arena, kept in the state: a JSON list of {battle, rival,
// change} (the rival a player's id), oldest first.
std::string LogKey(const std::string& arena) { return "arena.log." + arena; }

Json KeptLog(Request& r, const std::string& arena)
{
    const auto bytes = GetBytes(r, LogKey(arena));
    Json log = bytes ? Json::parse(bytes->begin(), bytes->end(), nullptr, false) : Json::array();
    return log.is_array() ? log : Json::array();
}

// A battle's id: above every one the standings' logs name, and every one fought before.
uint32_t NextBattle(Request& r)
{
    int64_t last = GetNumber(r, "arena.lastBattle").value_or(0);
    const Json& all = r.Content().Rule("arenaStandings");
    if (all.is_object())
        for (const auto& [key, standing] : all.items())
            if (standing.is_object() && standing.contains("log") && standing["log"].is_array())
                for (const Json& battle : standing["log"])
                    last = std::max(last, GameContent::Int(battle, "battle"));
    SetNumber(r, "arena.lastBattle", last + 1);
    return static_cast<uint32_t>(last + 1);
}

// The arena's points: the keyed value its standing names ("points" the player's start there).
void MovePoints(Request& r, const Json& standing, int32_t change)
{
    const int64_t id = GameContent::Int(standing, "pointsValue");
    if (id <= 0 || id > 255)
        return;
    const std::string key = "keyed.value." + std::to_string(id);
    int64_t points = GetNumber(r, key).value_or(-1);
    if (points < 0)
    {
        const Json& start = r.Content().Rule("keyed/values");
        const std::string name = std::to_string(id);
        points = start.is_object() && start.contains(name) && start[name].is_number_integer() ? start[name].get<int64_t>() : 0;
    }
    points = std::clamp<int64_t>(points + change, 0, 0xFFFF);
    SetNumber(r, key, points);
    TellValue(r, static_cast<uint8_t>(id), static_cast<uint16_t>(points));
}

// (5,51): u8 n, n x (u32 battle, u8 result, then the two sides: u32 player, i32 change, name in 16).
bool OnLog(Request& r)
{
    const Json* standing = Standing(r, kChallenge);
    if (BadRequest(r, ByteWriter().U8(0), !r.In().End(), "the battle log asked with a payload"))
        return true;
    const auto self = Player(r, r.Player());
    const Json log = standing ? standing->value("log", Json::array()) : Json::array();
    const Json rivals = standing ? standing->value("rivals", Json::array()) : Json::array();
    ByteWriter w;
    uint8_t n = 0;
    ByteWriter records;
    // The battles fought, the latest first, before those the standing names.
    const Json kept = KeptLog(r, kChallenge);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    {
        const Json& battle = *it;
        const int64_t rival = GameContent::Int(battle, "rival");
        const auto other = Player(r, rival);
        if (!other || n == 255)
            continue;
        const int32_t change = static_cast<int32_t>(GameContent::Int(battle, "change"));
        records.U32(static_cast<uint32_t>(GameContent::Int(battle, "battle"))).U8(change >= 0 ? kWon : kLost);
        records.U32(static_cast<uint32_t>(r.Player())).I32(change);
        WriteFixedText(records, self ? self->name : std::string(), 16);
        records.U32(static_cast<uint32_t>(rival)).I32(-change);
        WriteFixedText(records, other->name, 16);
        ++n;
    }
    for (const Json& battle : log)
    {
        const std::string name = battle.value("rival", std::string());
        const auto rival = std::find_if(rivals.begin(), rivals.end(), [&](const Json& x) { return x.value("name", std::string()) == name; });
        if (rival == rivals.end() || n == 255)
            continue;
        const int32_t change = static_cast<int32_t>(GameContent::Int(battle, "change"));
        records.U32(static_cast<uint32_t>(GameContent::Int(battle, "battle"))).U8(change >= 0 ? kWon : kLost);
        records.U32(static_cast<uint32_t>(r.Player())).I32(change);
        WriteFixedText(records, self ? self->name : std::string(), 16);
        records.U32(static_cast<uint32_t>(RivalId(r, *rival))).I32(-change);
        WriteFixedText(records, name, 16);
        ++n;
    }
    r.Send(5, 51, w.U8(n).Raw(records));
    return true;
}
} // namespace ArenaBoardRules

void EndArenaBattle(Request& r, const std::string& arena, int64_t rival, bool won)
{
    using namespace ArenaBoardRules;
    const Json* standing = Standing(r, arena.c_str());
    if (!standing)
        return;
    const Json change = standing->value("change", Json::object());
    const int32_t moved = static_cast<int32_t>(GameContent::Int(change, won ? "won" : "lost"));
    MovePoints(r, *standing, moved);
    Json log = KeptLog(r, arena);
    log.push_back(Json{{"battle", NextBattle(r)}, {"rival", rival}, {"change", moved}});
    const std::string text = log.dump();
    SetBytes(r, LogKey(arena), Bytes(text.begin(), text.end()));
}

int64_t ArenaBattleRival(Request& r, uint32_t battle, bool& won)
{
    using namespace ArenaBoardRules;
    const Json& all = r.Content().Rule("arenaStandings");
    if (!all.is_object())
        return 0;
    for (const auto& [key, standing] : all.items())
    {
        for (const Json& kept : KeptLog(r, key))
            if (GameContent::Int(kept, "battle") == battle && Player(r, GameContent::Int(kept, "rival")))
            {
                won = GameContent::Int(kept, "change") >= 0;
                return GameContent::Int(kept, "rival");
            }
        if (!standing.is_object() || !standing.contains("log") || !standing["log"].is_array() || !standing.contains("rivals"))
            continue;
        for (const Json& logged : standing["log"])
        {
            if (GameContent::Int(logged, "battle") != battle)
                continue;
            const std::string name = logged.value("rival", std::string());
            won = GameContent::Int(logged, "change") >= 0;
            for (const Json& rival : standing["rivals"])
                if (rival.value("name", std::string()) == name)
                    return RivalId(r, rival);
        }
    }
    return 0;
}

void RegisterArenaBoards(GameRules& rules)
{
    rules.On(15, 11, PlayerRequest(ArenaBoardRules::OnContest));
    rules.On(15, 12, PlayerRequest(ArenaBoardRules::OnContestChallenge));
    using namespace ArenaBoardRules;
    rules.Priced(kBoughtChallenge, {[&rules](Request& r, uint16_t, PricedOffer& o) { return RuledOffer(rules, r, kBoughtChallenge, o); },
                                    [](Request& r, uint16_t, const PricedOffer& o) { return UseBoughtChallenge(r, o); }});
    rules.Priced(kPaidRefresh, {[&rules](Request& r, uint16_t, PricedOffer& o) { return RuledOffer(rules, r, kPaidRefresh, o); },
                                [](Request& r, uint16_t, const PricedOffer& o) { return UseRefresh(r, o); }});
    rules.On(15, 21, PlayerRequest(ArenaBoardRules::OnChallenge));
    rules.On(15, 22, PlayerRequest(ArenaBoardRules::OnChallengeTaken));
    rules.Priced(kBoughtExtra, {[&rules](Request& r, uint16_t, PricedOffer& o) { return RuledOffer(rules, r, kBoughtExtra, o); },
                                [](Request& r, uint16_t, const PricedOffer& o) { return UseBoughtExtra(r, o); }});
    rules.Priced(kClearedCooldown, {[&rules](Request& r, uint16_t, PricedOffer& o) { return RuledOffer(rules, r, kClearedCooldown, o); },
                                    [](Request& r, uint16_t, const PricedOffer& o) { return UseClearedCooldown(r, o); }});
    rules.On(5, 51, PlayerRequest(ArenaBoardRules::OnLog));
}
} // namespace Tools::Game
