// The timed reward of window 112 (module-15 feature 21): five cards, each of its minutes (its row of
// the feature's card list, RewardTierRow of the feature row's value9: the minutes, the reward group
// and the claimed flag), counted from the start of the player's game day. A card whose minutes have
// passed is claimed once (15,4 of value 20): its reward group goes into the bag and the purses, its
// flag is set, and it comes up lucky or plain as the rules' "timedReward/lucky" say; the fifth claim
// also gives the prize of the feature's prize list (its parameter 0) by the number of lucky cards.
// The status (15,24) tells the seconds counted and the lucky cards (kind 1), or the seconds and the
// special reward's count (kind 2). A new game day takes the claims away and counts from nought again
// (the rules' "timedReward/startSeconds" given at the day's start).

#include "Tools/TestGameServer/Game/EntryRows.h"
#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <algorithm>
#include <cmath>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace TimedRewardRules
{
constexpr uint16_t kEntry = 21;
constexpr uint16_t kCardClaim = 20;
// (15,4): 1 done; 2 not now; 3 a request that is not one.
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotNow = 2;
constexpr uint8_t kBadRequest = 3;
// The reward list's reason (3,100) the game shows a claim's gains by.
constexpr uint8_t kRewardReason = 3;
constexpr double kSecondsPerDay = 86400.0;

struct Card
{
    int64_t minutes = 0;
    int64_t rewardGroup = 0;
    int flag = 0;
};

struct Cards
{
    std::vector<Card> cards;
    std::vector<int64_t> prizes; // reward groups by the number of lucky cards
};

std::vector<const Json*> TiersOf(const GameContent& content, int64_t list)
{
    std::vector<const Json*> out;
    if (const Json* row = content.Row("RewardTierRow", list))
        if (row->contains("tiers") && (*row)["tiers"].is_array())
            for (const Json& tier : (*row)["tiers"])
                out.push_back(&tier);
    return out;
}

Cards CardsOf(const GameContent& content)
{
    Cards c;
    const Json* row = EntryFeatureRow(content, kEntry);
    if (!row)
        return c;
    for (const Json* tier : TiersOf(content, GameContent::Int(*row, "value9")))
        c.cards.push_back({GameContent::Int(*tier, "threshold"), GameContent::Int(*tier, "rewardGroupId"),
                           static_cast<int>(GameContent::Int(*tier, "value4") % 65536)});
    for (const Json* tier : TiersOf(content, RowArrayAt(row, "values", 0)))
        c.prizes.push_back(GameContent::Int(*tier, "rewardGroupId"));
    return c;
}

// Whether the rules make the card lucky when it is claimed.
bool Lucky(const GameContent& content, size_t index)
{
    const Json& lucky = content.Rule("timedReward/lucky");
    return lucky.is_array() && index < lucky.size() && lucky[index].is_boolean() && lucky[index].get<bool>();
}

// The seconds counted on the player's game day: from the rules' start, since the day's first request.
uint32_t Seconds(Request& r)
{
    const double since = GetDate(r, "timed.since").value_or(r.Now());
    if (!GetDate(r, "timed.since"))
        SetDate(r, "timed.since", since);
    const double counted =
        static_cast<double>(std::max<int64_t>(0, r.Content().RuleInt("timedReward/startSeconds", 0))) +
        std::max(0.0, (r.Now() - since) * kSecondsPerDay);
    return static_cast<uint32_t>(std::min(std::floor(counted), 4294967295.0));
}

uint8_t LuckyMask(Request& r) { return static_cast<uint8_t>(GetNumber(r, "timed.lucky").value_or(0)); }

void TellCardStatus(Request& r) { r.Send(15, 24, ByteWriter().U8(1).U32(Seconds(r)).U8(LuckyMask(r))); }

// (15,24): i8 kind: the cards' status (1) or the special reward's (2, its count: nothing counted).
bool OnStatus(Request& r)
{
    const uint8_t kind = r.In().U8();
    if (!r.In().End() || (kind != 1 && kind != 2))
        return false;
    if (kind == 1)
        TellCardStatus(r);
    else
        r.Send(15, 24, ByteWriter().U8(2).U32(Seconds(r)).U16(0));
    return true;
}

// (15,4): i16 20, u8 card: a card's reward, once, when its minutes have passed.
bool OnClaim(Request& r)
{
    if (r.In().U16() != kCardClaim)
        return false;
    const uint8_t index = r.In().U8();
    const Cards c = CardsOf(r.Content());
    if (BadRequest(r, ByteWriter().U8(kBadRequest).U16(kCardClaim), index >= c.cards.size()))
        return true;
    const Card& card = c.cards[index];
    const char* why = nullptr;
    if (card.flag == 0)
        why = "the card has no flag";
    else if (HasFlag(r, card.flag))
        why = "it is claimed already";
    else if (Seconds(r) < card.minutes * 60)
        why = "its minutes have not passed";
    if (why)
        return BadRequest(r, ByteWriter().U8(kNotNow).U16(kCardClaim), true, std::string("the timed reward's card is refused: ") + why);
    const bool lucky = Lucky(r.Content(), index);
    const uint8_t mask = static_cast<uint8_t>(LuckyMask(r) | (lucky ? 1u << index : 0u));
    Rewards rewards = RewardGroup(r.Content(), card.rewardGroup);
    // The last card claimed brings the prize of the lucky cards' number with it.
    bool last = true;
    for (size_t i = 0; i < c.cards.size(); ++i)
        if (i != index && !HasFlag(r, c.cards[i].flag))
            last = false;
    if (last)
    {
        int luckyCount = 0;
        for (size_t i = 0; i < c.cards.size(); ++i)
            luckyCount += (mask >> i) & 1;
        if (static_cast<size_t>(luckyCount) < c.prizes.size())
            for (const auto& prize : RewardGroup(r.Content(), c.prizes[static_cast<size_t>(luckyCount)]))
                rewards.push_back(prize);
    }
    TellRewards(r, kRewardReason, rewards);
    if (!Give(r, rewards))
        return BadRequest(r, ByteWriter().U8(kNotNow).U16(kCardClaim), true, "the timed reward's card does not fit the bag");
    SetFlag(r, card.flag, true);
    SetNumber(r, "timed.lucky", mask);
    TellCardStatus(r);
    r.Send(15, 4, ByteWriter().U8(kDone).U16(kCardClaim).U8(index).U8(lucky ? 1 : 0));
    return true;
}

// A new game day: the cards' claims go, and the count starts again.
void OnDayTurn(Request& r, bool, bool tell)
{
    for (const Card& card : CardsOf(r.Content()).cards)
        if (card.flag != 0 && HasFlag(r, card.flag))
            SetFlag(r, card.flag, false, tell);
    SetNumber(r, "timed.lucky", 0);
    SetDate(r, "timed.since", r.Now());
}
} // namespace TimedRewardRules

void RegisterTimedReward(GameRules& rules)
{
    using namespace TimedRewardRules;
    rules.On(15, 24, PlayerRequest(OnStatus));
    rules.On(15, 4, PlayerRequest(OnClaim));
    rules.OnDayTurn(OnDayTurn);
    rules.NewPlayer([](Request& r) { SetDate(r, "timed.since", r.Now()); });
}
} // namespace Tools::Game
