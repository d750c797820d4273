// The generals' road (window 12's entry mode): a row of ten entries, the first ones done, the next
// current and the rest ahead. Each entry names the role of the rules' "generalsRoad/roles" at its
// index (0: none); a new player has "generalsRoad/done" entries done. A reward of the item
// "generalsRoad/stepItem" is a step along the road: the row is told again quietly (3,50 with its
// last byte set), then the step itself (3,100), whose notice brings the road's window up; the window
// then asks for the row (3,50), answered from the state.
//
// A done entry's reward (3,53), the rules' "generalsRoad/reward" (items and amounts), is taken once
// into the bag, the row told again quietly before the answer. A done entry's general is recruited for gold (priced actions 85 + the entry) or
// coins (122 + the entry) at the price of the general's grade ("generalsRoad/goldPrices" and
// "coinPrices", grades 0-4, as the window's price lines say): the general joins, told with the road's
// reward list. The current entry is passed for the rules' "generalsRoad/stepPrice" gold (action 12).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace RoadRules
{
constexpr int64_t kEntries = 10;
constexpr const char* kDone = "road.done";
// The reason of the step's reward list: a task's reward, which the chat's notices read.
constexpr uint8_t kStepReason = 4;
// The reason of the road's own reward lists (a reward taken, a general recruited), which the road's
// window shows.
constexpr uint8_t kRoadReason = 22;
constexpr uint16_t kRoleToken = 15;
constexpr uint8_t kStepEntry = 12;
constexpr uint8_t kGoldRecruitEntry = 85;
constexpr uint8_t kCoinRecruitEntry = 122;
constexpr int64_t kGrades = 5;
// Answers of a reward's take (3,53): 1 taken; 2 not a take (the wrong length, no such entry); 3 an
// entry not done or with no general, or its reward taken already; 4 the bag has no room for it.
namespace Take
{
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotOne = 2;
constexpr uint8_t kNotNow = 3;
constexpr uint8_t kBagFull = 4;
} // namespace Take

std::string TakenKey(int64_t entry) { return "road.taken." + std::to_string(entry); }

int64_t RoleAt(const GameContent& content, int64_t entry)
{
    const Json& roles = content.Rule("generalsRoad/roles");
    if (!roles.is_array() || entry < 0 || static_cast<size_t>(entry) >= roles.size() || !roles[entry].is_number_integer())
        return 0;
    const int64_t role = roles[entry].get<int64_t>();
    return role > 0 && role <= 0xFFFF ? role : 0;
}

int64_t Done(Request& r) { return std::clamp<int64_t>(GetNumber(r, kDone).value_or(0), 0, kEntries); }

// u8 done, u8 n, n x (u8 entry, u16 role, u8 reward taken), u8 quiet.
void TellRow(Request& r, bool quiet)
{
    ByteWriter entries;
    uint8_t n = 0;
    for (int64_t i = 0; i < kEntries; ++i)
    {
        const int64_t role = RoleAt(r.Content(), i);
        if (role == 0)
            continue;
        entries.U8(static_cast<uint8_t>(i)).U16(static_cast<uint16_t>(role)).U8(GetNumber(r, TakenKey(i)).value_or(0) != 0 ? 1 : 0);
        ++n;
    }
    ByteWriter w;
    w.U8(static_cast<uint8_t>(Done(r))).U8(n);
    w.Raw(entries.Data());
    w.U8(quiet ? 1 : 0);
    r.Send(3, 50, w);
}

// (3,50): empty.
bool OnRow(Request& r)
{
    if (!r.In().End())
    {
        r.Note("the generals' road's row asked for with a payload");
        return false;
    }
    TellRow(r, false);
    return true;
}

// (3,53): u8 entry.
bool OnTake(Request& r)
{
    const uint8_t entry = r.In().U8();
    const auto refuse = [&](uint8_t code, const std::string& why) {
        r.Note("the road's reward of entry " + std::to_string(entry) + " is refused: " + why);
        r.Refuse(3, 53, ByteWriter().U8(code));
        return true;
    };
    if (!r.In().End() || entry >= kEntries)
        return refuse(Take::kNotOne, "not a take");
    if (entry >= Done(r) || RoleAt(r.Content(), entry) == 0)
        return refuse(Take::kNotNow, "the entry is not done or names no general");
    if (GetNumber(r, TakenKey(entry)).value_or(0) != 0)
        return refuse(Take::kNotNow, "taken already");
    const Rewards reward = RuleRewards(r.Content(), "generalsRoad/reward");
    if (!Give(r, reward))
        return refuse(Take::kBagFull, "the reward does not fit");
    SetNumber(r, TakenKey(entry), 1);
    // The row again, quietly, so that the window the take refreshes shows the reward taken.
    TellRow(r, true);
    TellRewards(r, kRoadReason, reward);
    r.Send(3, 53, ByteWriter().U8(Take::kDone));
    return true;
}

// The price of recruiting the entry's general: its grade's of the rules' prices; none (0) for an
// entry not done or with no general.
bool RecruitOffer(Request& r, uint8_t entry, bool coins, PricedOffer& offer)
{
    offer.costKind = static_cast<uint8_t>(coins ? Kind::kCoins : Kind::kGold);
    offer.price = 0;
    const int64_t role = entry < Done(r) ? RoleAt(r.Content(), entry) : 0;
    const Json* row = role != 0 ? r.Content().Row("RoleRow", role) : nullptr;
    const Json& prices = r.Content().Rule(coins ? "generalsRoad/coinPrices" : "generalsRoad/goldPrices");
    const int64_t grade = row ? GameContent::Int(*row, "grade", -1) : -1;
    if (grade >= 0 && grade < kGrades && prices.is_array() && static_cast<size_t>(grade) < prices.size() && prices[grade].is_number_integer())
        offer.price = static_cast<uint32_t>(std::clamp<int64_t>(prices[grade].get<int64_t>(), 0, kMaxAmount));
    return true;
}

uint8_t Recruit(Request& r, uint8_t entry, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    const int64_t role = entry < Done(r) ? RoleAt(r.Content(), entry) : 0;
    // A general joins once: one the player holds is not recruited again.
    if (role == 0 || offer.price == 0 || HoldsRole(r, static_cast<uint16_t>(role)))
        return PricedResult::kNotNow;
    const int index = FreeRoleIndex(r);
    if (index < 0)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetRole(r, index, NewRole(r, static_cast<uint16_t>(role)), true);
    TellRewards(r, kRoadReason, {{kRoleToken, static_cast<uint32_t>(role)}});
    return PricedResult::kDone;
}

// The current entry passed for gold; none once every entry is done.
bool StepOffer(Request& r, PricedOffer& offer)
{
    offer.costKind = Kind::kGold;
    offer.price = Done(r) < kEntries ? static_cast<uint32_t>(RuleIn(r.Content(), "generalsRoad/stepPrice", 0, 0, kMaxAmount)) : 0;
    return true;
}

uint8_t PayStep(Request& r, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    if (Done(r) >= kEntries || offer.price == 0)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetNumber(r, kDone, Done(r) + 1);
    TellRow(r, true);
    return PricedResult::kDone;
}

void NewPlayer(Request& r)
{
    SetNumber(r, kDone, std::clamp<int64_t>(r.Content().RuleInt("generalsRoad/done", 0), 0, kEntries));
}
} // namespace RoadRules

bool IsRoadStep(const GameContent& content, int64_t item)
{
    const int64_t step = content.RuleInt("generalsRoad/stepItem", 0);
    return step > 0 && item == step;
}

bool StepRoad(Request& r, int64_t steps)
{
    using namespace RoadRules;
    if (steps <= 0 || r.Player() == 0)
        return false;
    // A step past the road's end is taken and changes nothing.
    const int64_t done = Done(r);
    SetNumber(r, kDone, std::min(kEntries, done + steps));
    TellRow(r, true);
    TellRewards(r, kStepReason, {{static_cast<uint16_t>(r.Content().RuleInt("generalsRoad/stepItem", 0)),
                                  static_cast<uint32_t>(std::min<int64_t>(steps, kMaxAmount))}});
    return true;
}

void RegisterRoad(GameRules& rules)
{
    using namespace RoadRules;
    rules.On(3, 50, PlayerRequest(OnRow));
    rules.On(3, 53, PlayerRequest(OnTake));
    rules.Priced(kStepEntry, {[](Request& r, uint16_t, PricedOffer& o) { return StepOffer(r, o); },
                              [](Request& r, uint16_t, const PricedOffer& o) { return PayStep(r, o); }});
    for (uint8_t entry = 0; entry < kEntries; ++entry)
        for (const bool coins : {false, true})
            rules.Priced(static_cast<uint8_t>((coins ? kCoinRecruitEntry : kGoldRecruitEntry) + entry),
                         {[entry, coins](Request& r, uint16_t, PricedOffer& o) { return RecruitOffer(r, entry, coins, o); },
                          [entry](Request& r, uint16_t, const PricedOffer& o) { return Recruit(r, entry, o); }});
    rules.NewPlayer(NewPlayer);
}
} // namespace Tools::Game
