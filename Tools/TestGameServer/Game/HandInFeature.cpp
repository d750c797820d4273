// Window 59's hand-ins (3,60: u16 the row of the content's Mod3Sub60Row): the row's cost (its item and
// amount) leaves the bag and its reward group comes in, the row's done flag (when it names one) is
// set, and the answer is 1. Refused, nothing changed: 2 no such row, or one of a tier above the
// player's; 3 done already; 4 short of the cost; 5 no place in the bag for the reward.
//
// The group action of the scene's list (priced action 137, its amount the row's group number 1-100):
// the rules price it and give its daily limit as the entry's "countB"; a use adds one to the group's
// counter, which the game keeps as 4 bits a group in 50 bytes, told as the counter's byte (3,62:
// u8 its place from 1, u8 the byte) before the use's answer, refused 12 at the limit, 10 a group that
// is not one. The counters come back to 0 each game day; a player entering with one kept hears them
// all (3,61).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace HandInRules
{
constexpr uint8_t kHandedIn = 1;
constexpr uint8_t kNotOpen = 2;
constexpr uint8_t kDoneAlready = 3;
constexpr uint8_t kShort = 4;
constexpr uint8_t kNoPlace = 5;
constexpr uint8_t kHandInList = 3; // (3,100) reason: the gains' list ("Items received")
constexpr uint8_t kGroupAction = 137;
constexpr int kGroups = 100;
constexpr size_t kCounterBytes = 50;

std::string GroupKey(int group) { return "handin.group." + std::to_string(group); }

int64_t GroupCount(Request& r, int group) { return GetNumber(r, GroupKey(group)).value_or(0); }

// The byte of the group's counter, with its neighbour's in the other half (odd groups low).
uint8_t CounterByte(Request& r, int group)
{
    const int first = group % 2 == 1 ? group : group - 1;
    const auto bits = [&](int g) { return static_cast<uint8_t>(std::clamp<int64_t>(GroupCount(r, g), 0, 15)); };
    return static_cast<uint8_t>(bits(first) | (bits(first + 1) << 4));
}

void TellCounters(Request& r)
{
    ByteWriter w;
    for (size_t i = 0; i < kCounterBytes; ++i)
        w.U8(CounterByte(r, static_cast<int>(2 * i + 1)));
    r.Send(3, 61, w);
}

bool OnHandIn(Request& r)
{
    const uint16_t id = r.In().U16();
    const Json* row = r.Content().Row("Mod3Sub60Row", id);
    if (BadRequest(r, ByteWriter().U8(kNotOpen), !row, "no hand-in row " + std::to_string(id)))
        return true;
    const auto self = Self(r);
    const int64_t tier = self ? GameContent::Int(self->profile, "tier") : 0;
    if (GameContent::Int(*row, "value12") > tier)
        return BadRequest(r, ByteWriter().U8(kNotOpen), true, "the hand-in of a tier above the player's");
    const int64_t flag = GameContent::Int(*row, "doneFlagId");
    if (flag != 0 && HasFlag(r, static_cast<int>(flag)))
        return BadRequest(r, ByteWriter().U8(kDoneAlready), true, "the hand-in done already");
    const auto item = static_cast<uint16_t>(GameContent::Int(*row, "itemId"));
    const int64_t amount = GameContent::Int(*row, "amount");
    if (item == 0 || amount <= 0 || !TakeItem(r, item, amount))
        return BadRequest(r, ByteWriter().U8(kShort), true, "short of the hand-in's cost");
    const Rewards rewards = RewardGroup(r.Content(), GameContent::Int(*row, "value6"));
    if (!Give(r, rewards))
        return BadRequest(r, ByteWriter().U8(kNoPlace), true, "no place for the hand-in's reward");
    // The gains' list, as every claim's: what the bag and the purses received.
    if (!rewards.empty())
        TellRewards(r, kHandInList, rewards);
    if (flag != 0)
        SetFlag(r, static_cast<int>(flag), true);
    r.Send(3, 60, ByteWriter().U8(kHandedIn));
    return true;
}

uint8_t UseGroupAction(Request& r, uint16_t group, const PricedOffer& offer)
{
    if (!r.In().End() || group < 1 || group > kGroups)
        return PricedResult::kBadRequest;
    const int64_t count = GroupCount(r, group);
    if (count >= static_cast<int64_t>(offer.countB))
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetNumber(r, GroupKey(group), count + 1);
    r.Send(3, 62, ByteWriter().U8(static_cast<uint8_t>((group - 1) / 2 + 1)).U8(CounterByte(r, group)));
    return PricedResult::kDone;
}

// Whether any group's counter is kept above 0.
bool AnyCounted(Request& r)
{
    Query q = r.State().Prepare("SELECT 1 FROM player_values WHERE player = ? AND key LIKE 'handin.group.%' AND num > 0");
    q.Bind(1, r.Player());
    return q.Step();
}

void OnDayTurn(Request& r, bool, bool tell)
{
    if (!AnyCounted(r))
        return;
    Query q = r.State().Prepare("DELETE FROM player_values WHERE player = ? AND key LIKE 'handin.group.%'");
    q.Bind(1, r.Player());
    q.Run();
    if (tell)
        TellCounters(r);
}
} // namespace HandInRules

void RegisterHandIns(GameRules& rules)
{
    using namespace HandInRules;
    rules.On(3, 60, PlayerRequest(OnHandIn));
    rules.Priced(kGroupAction, {[&rules](Request& r, uint16_t, PricedOffer& o) { return RuledOffer(rules, r, kGroupAction, o); },
                                [](Request& r, uint16_t group, const PricedOffer& o) { return UseGroupAction(r, group, o); }});
    rules.EnterGame([](Request& r) {
        // Counters all at 0 are the game's own.
        if (AnyCounted(r))
            TellCounters(r);
    });
    rules.OnDayTurn(OnDayTurn);
}
} // namespace Tools::Game
