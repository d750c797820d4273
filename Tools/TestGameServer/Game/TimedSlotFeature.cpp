// The formation's two timed slots (windows 13 and 28): each holds a role and a formation item for a
// while, its timer ending at a date. A new player's slots are the rules' "timedSlots/slots" (the
// role's index, the item's id, the option and the hours its timer runs from the player's making;
// an empty entry is an empty slot). The status (4,52) names the slot's role and the bag slot where
// its item lies now (the piece it started with, or another of that item wherever the bag put it,
// never the other slot's), the timers are the dates 5 and 6 of (4,130). A running timer is hurried
// (priced actions 97 and 101, the first slot's and the second's) for the rules' "timedSlots/hurry"
// price of each hour it has left, a started hour counted whole: the gold taken, the timer ended now
// and told (4,130). A slot whose timer has run out is collected (4,51): the option's yield (the
// rules' "timedSlots/yield": the item it pays, the amount of each option and the kind of the
// collect, as the game reckons the amount it announces) goes into the purse or the bag, and the slot
// is freed. An empty slot is started (priced actions 98-100, options 1-3, window 28's Start) with a
// role that works in no other slot nor on a post and a piece the bag holds that the other slot does
// not run with: the option's price of the rules' "priced" entries paid, the role and the piece held,
// the option's hours of "timedSlots/start/hours" running from now (told with 4,130) and the role
// marked working (4,2).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace TimedSlotRules
{
constexpr uint8_t kSlots = 2;
// The status's asker: 1 a window (28, 31), 2 the formation's controller.
constexpr int8_t kWindowQuery = 1;
constexpr int8_t kControllerQuery = 2;
// The dates of (4,130) that hold the slots' timers, the first slot's first.
constexpr uint8_t kFirstTimerDate = 5;
constexpr uint8_t kNoRole = 255;
constexpr uint16_t kNoBagSlot = 65535;
constexpr double kHoursPerDay = 24.0;
// The hurry's actions, the first slot's and the second's.
constexpr uint8_t kHurryActions[kSlots] = {97, 101};
// A timer with less than this left (two seconds, in days) has run out: the game shows it so.
constexpr double kRunOut = 2.0 / 86400.0;
// The collect's answer (4,51): u8 code, u8 kind. The game announces the yield only for kDone.
constexpr uint8_t kCollected = 1;
constexpr uint8_t kNothingHeld = 2;  // an empty slot (collected already, or never filled)
constexpr uint8_t kStillRunning = 3; // the timer has not run out
constexpr uint8_t kNoRoom = 4;       // the purse or the bag cannot take the yield
constexpr uint8_t kNotOne = 5;       // a slot that is not one
constexpr uint8_t kOptions = 3;
constexpr uint8_t kKinds = 4;

std::string Key(uint8_t slot, const char* what) { return "timedSlot." + std::to_string(slot) + "." + what; }
uint8_t OtherSlot(uint8_t slot) { return slot == 1 ? 2 : 1; }

// The first bag slot that holds the item and is not `taken`; none when the bag holds no such one.
uint16_t BagSlotOf(Request& r, int64_t item, uint16_t taken = kNoBagSlot)
{
    if (item <= 0)
        return kNoBagSlot;
    for (const auto& [slot, record] : BagSlots(r))
        if (record.itemId == item && slot != taken)
            return static_cast<uint16_t>(slot);
    return kNoBagSlot;
}

// The bag slot whose piece the slot runs with: the one it started with while that still holds the
// item, else (the bag rearranged) another of the same item that the other slot does not run with;
// none for an empty slot or when the bag holds none. Two pieces of one item are two pieces: each
// slot names its own.
uint16_t HeldBagSlot(Request& r, uint8_t slot, bool otherToo = true)
{
    const int64_t item = GetNumber(r, Key(slot, "item")).value_or(0);
    if (item <= 0)
        return kNoBagSlot;
    const int64_t kept = GetNumber(r, Key(slot, "bagSlot")).value_or(-1);
    const auto bag = BagSlots(r);
    if (const auto at = bag.find(static_cast<int>(kept)); kept >= 0 && at != bag.end() && at->second.itemId == item)
        return static_cast<uint16_t>(kept);
    return BagSlotOf(r, item, otherToo ? HeldBagSlot(r, OtherSlot(slot), false) : kNoBagSlot);
}

// (4,52): u8 slot (1 or 2), i8 asker: u8 asker, u8 role, u16 bag slot, u8 extra factor, i32 bonus
// points, u8 option.
bool OnStatus(Request& r)
{
    const uint8_t slot = r.In().U8();
    const int8_t asker = static_cast<int8_t>(r.In().U8());
    if (!r.In().End() || slot < 1 || slot > kSlots || (asker != kWindowQuery && asker != kControllerQuery))
    {
        r.Note("a timed slot's status that is not one: slot " + std::to_string(slot) + ", asker " + std::to_string(asker));
        return false;
    }
    const int64_t role = GetNumber(r, Key(slot, "role")).value_or(-1);
    const bool held = role >= 0 && Role(r, static_cast<int>(role)).has_value();
    ByteWriter w;
    w.U8(static_cast<uint8_t>(asker)).U8(held ? static_cast<uint8_t>(role) : kNoRole);
    w.U16(HeldBagSlot(r, slot));
    w.U8(0).I32(0).U8(static_cast<uint8_t>(GetNumber(r, Key(slot, "option")).value_or(0)));
    r.Send(4, 52, w);
    return true;
}

// The hours the slot's timer has left, a started hour counted whole; 0 when it runs no more.
int64_t HoursLeft(Request& r, uint8_t slot)
{
    const double left = GetDate(r, Key(slot, "ends")).value_or(0.0) - r.Now();
    return left < kRunOut ? 0 : static_cast<int64_t>(std::ceil(left * kHoursPerDay - 1e-9));
}

bool HurryOffer(Request& r, uint8_t slot, PricedOffer& offer)
{
    const Json& rule = r.Content().Rule("timedSlots/hurry");
    if (!rule.is_object())
        return false;
    offer.costKind = static_cast<uint8_t>(RuleIn(r.Content(), "timedSlots/hurry/kind", Kind::kGold, 1, 255));
    const int64_t perHour = RuleIn(r.Content(), "timedSlots/hurry/perHour", 0, 0, kMaxAmount);
    offer.price = static_cast<uint32_t>(std::min<int64_t>(perHour * HoursLeft(r, slot), kMaxAmount));
    return true;
}

// The hurry's use: u8 slot (1 or 2), the action's own.
uint8_t UseHurry(Request& r, uint8_t slot, const PricedOffer& offer)
{
    const uint8_t named = r.In().U8();
    if (!r.In().End() || named != slot)
        return PricedResult::kBadRequest;
    if (HoursLeft(r, slot) == 0)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetDate(r, Key(slot, "ends"), r.Now());
    r.Send(4, 130, ByteWriter().U8(1).U8(static_cast<uint8_t>(kFirstTimerDate + slot - 1)).F64(r.Now()));
    return PricedResult::kDone;
}

// The start's actions, options 1-3.
constexpr uint8_t kFirstStartAction = 98;
// The role record's mark of a role at work in a slot, as the game marks it on a start.
constexpr uint8_t kWorking = 2;

// The start's use: u8 role index, u8 slot (1 or 2), u16 the bag slot of the item.
uint8_t UseStart(Request& r, uint8_t option, const PricedOffer& offer)
{
    const uint8_t roleIndex = r.In().U8();
    const uint8_t slot = r.In().U8();
    const uint16_t bagSlot = r.In().U16();
    if (!r.In().End() || slot < 1 || slot > kSlots)
        return PricedResult::kBadRequest;
    const Json& hours = r.Content().Rule("timedSlots/start/hours");
    if (!hours.is_array() || option > hours.size() || !hours[option - 1].is_number_integer() || hours[option - 1].get<int64_t>() <= 0)
        return PricedResult::kBadRequest;
    std::optional<RoleRecord> role = Role(r, roleIndex);
    const auto bag = BagSlots(r);
    const auto item = bag.find(bagSlot);
    if (!role || item == bag.end())
    {
        r.Note("a timed slot's start names no role or no item: role " + std::to_string(roleIndex) + ", bag slot " + std::to_string(bagSlot));
        return PricedResult::kBadRequest;
    }
    for (uint8_t other = 1; other <= kSlots; ++other)
    {
        const int64_t held = GetNumber(r, Key(other, "role")).value_or(-1);
        if (held >= 0 && Role(r, static_cast<int>(held)).has_value() && (other == slot || held == roleIndex))
        {
            r.Note("slot " + std::to_string(slot) + " cannot start: " + (other == slot ? "it holds a role" : "the role works in another slot"));
            return PricedResult::kNotNow;
        }
    }
    // Nor is a piece the other slot runs with.
    if (const uint8_t other = OtherSlot(slot); GetNumber(r, Key(other, "role")).value_or(-1) >= 0 && HeldBagSlot(r, other) == bagSlot)
    {
        r.Note("slot " + std::to_string(slot) + " cannot start: bag slot " + std::to_string(bagSlot) + " runs in the other slot");
        return PricedResult::kNotNow;
    }
    // A role at work elsewhere (on a post) is not sent out again, as the picker lists only free ones.
    if (role->flag != 0)
    {
        r.Note("slot " + std::to_string(slot) + " cannot start: role " + std::to_string(roleIndex) + " is at work (mark " +
               std::to_string(role->flag) + ")");
        return PricedResult::kNotNow;
    }
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    const double ends = r.Now() + static_cast<double>(hours[option - 1].get<int64_t>()) / kHoursPerDay;
    SetNumber(r, Key(slot, "role"), roleIndex);
    SetNumber(r, Key(slot, "item"), item->second.itemId);
    SetNumber(r, Key(slot, "bagSlot"), bagSlot);
    SetNumber(r, Key(slot, "option"), option);
    SetDate(r, Key(slot, "ends"), ends);
    role->flag = kWorking;
    SetRole(r, roleIndex, *role, true);
    r.Send(4, 130, ByteWriter().U8(1).U8(static_cast<uint8_t>(kFirstTimerDate + slot - 1)).F64(ends));
    return PricedResult::kDone;
}

// The yield's multiplier by the collect's kind, as the game has it.
float KindMultiplier(uint8_t kind)
{
    static constexpr float multipliers[kKinds] = {1.0f, 1.2f, 1.5f, 2.0f};
    return kind < kKinds ? multipliers[kind] : 1.0f;
}

// The aptitude bonus of the role row's class, as the game adds it to the yield factor.
float AptitudeBonus(int64_t aptitudeClass)
{
    static constexpr float bonuses[12] = {0.02f, 0.06f, 0.02f, 0.0f, 0.06f, 0.04f, 0.08f, 0.08f, 0.10f, 0.10f, 0.04f, 0.0f};
    const auto c = static_cast<uint8_t>(aptitudeClass);
    return c < 12 ? bonuses[c] : 0.0f;
}

// The amount the option yields for the role (none for no option), reckoned in single precision as
// the game announces it: the kind's multiplier of (1 + the role's aptitude bonus) of the option's base.
int64_t YieldAmount(Request& r, uint16_t roleId, int64_t option, uint8_t kind)
{
    const Json& amounts = r.Content().Rule("timedSlots/yield/amounts");
    if (option < 1 || option > kOptions || !amounts.is_array() || static_cast<size_t>(option) > amounts.size() ||
        !amounts[option - 1].is_number_integer())
        return 0;
    const int64_t base = std::clamp<int64_t>(amounts[option - 1].get<int64_t>(), 0, 65535);
    const Json* row = r.Content().Row("RoleRow", roleId);
    const float factor = 1.0f + AptitudeBonus(row ? GameContent::Int(*row, "value15") : 0);
    return static_cast<int32_t>(KindMultiplier(kind) * (factor * static_cast<float>(base)));
}

void FreeSlot(Request& r, uint8_t slot)
{
    SetNumber(r, Key(slot, "role"), -1);
    SetNumber(r, Key(slot, "item"), 0);
    SetNumber(r, Key(slot, "bagSlot"), -1);
    SetNumber(r, Key(slot, "option"), 0);
    SetDate(r, Key(slot, "ends"), 0.0);
}

// (4,51): u8 slot (1 or 2): u8 code, u8 kind.
bool OnCollect(Request& r)
{
    const uint8_t slot = r.In().U8();
    const auto refuse = [&r](uint8_t code, const std::string& why) {
        r.Note("a timed slot's collect refused: " + why);
        r.Refuse(4, 51, ByteWriter().U8(code).U8(0));
        return true;
    };
    if (!r.In().End() || slot < 1 || slot > kSlots)
        return refuse(kNotOne, "slot " + std::to_string(slot));
    const int64_t index = GetNumber(r, Key(slot, "role")).value_or(-1);
    std::optional<RoleRecord> role = index >= 0 ? Role(r, static_cast<int>(index)) : std::nullopt;
    if (!role)
        return refuse(kNothingHeld, "slot " + std::to_string(slot) + " holds no role");
    const double ends = GetDate(r, Key(slot, "ends")).value_or(0.0);
    if (ends - r.Now() >= kRunOut)
        return refuse(kStillRunning, "slot " + std::to_string(slot) + "'s timer runs on");
    const auto kind = static_cast<uint8_t>(RuleIn(r.Content(), "timedSlots/yield/kind", 0, 0, kKinds - 1));
    const int64_t amount = YieldAmount(r, role->roleId, GetNumber(r, Key(slot, "option")).value_or(0), kind);
    const int64_t item = RuleIn(r.Content(), "timedSlots/yield/item", Kind::kCoins, 1, 65535);
    if (amount > 0 && !Give(r, {{static_cast<uint16_t>(item), static_cast<uint32_t>(amount)}}))
        return refuse(kNoRoom, "the yield of " + std::to_string(amount) + " of item " + std::to_string(item) + " has no room");
    FreeSlot(r, slot);
    // The role works no more; the game marks its own record so too.
    if (role->flag != 0)
    {
        role->flag = 0;
        SetRole(r, static_cast<int>(index), *role, true);
    }
    r.Send(4, 51, ByteWriter().U8(kCollected).U8(kind));
    return true;
}

// The rules' slots, each held as a start holds it: a free role (at work nowhere else), marked
// working, and an item the bag holds; a slot that names a role at work already or an item the bag
// does not hold stays empty.
void NewPlayer(Request& r)
{
    const Json& slots = r.Content().Rule("timedSlots/slots");
    for (uint8_t slot = 1; slot <= kSlots; ++slot)
    {
        const Json* entry = slots.is_array() && slot <= slots.size() ? &slots[slot - 1] : nullptr;
        if (!entry || !entry->is_object() || !entry->contains("role"))
            continue;
        const int64_t index = GameContent::Int(*entry, "role", -1);
        std::optional<RoleRecord> role = index >= 0 && index <= 255 ? Role(r, static_cast<int>(index)) : std::nullopt;
        const int64_t item = GameContent::Int(*entry, "item");
        const uint16_t bagSlot = BagSlotOf(r, item, slot == 2 ? HeldBagSlot(r, 1) : kNoBagSlot);
        if (!role || role->flag != 0 || bagSlot == kNoBagSlot)
            continue;
        role->flag = kWorking;
        SetRole(r, static_cast<int>(index), *role, false);
        SetNumber(r, Key(slot, "role"), index);
        SetNumber(r, Key(slot, "item"), item);
        SetNumber(r, Key(slot, "bagSlot"), bagSlot);
        SetNumber(r, Key(slot, "option"), GameContent::Int(*entry, "option"));
        SetDate(r, Key(slot, "ends"), r.Now() + static_cast<double>(GameContent::Int(*entry, "hours")) / kHoursPerDay);
    }
}
} // namespace TimedSlotRules

void RegisterTimedSlots(GameRules& rules)
{
    using namespace TimedSlotRules;
    rules.On(4, 52, PlayerRequest(OnStatus));
    rules.On(4, 51, PlayerRequest(OnCollect));
    rules.NewPlayer(NewPlayer);
    for (uint8_t slot = 1; slot <= kSlots; ++slot)
        rules.Priced(kHurryActions[slot - 1], {[slot](Request& r, uint16_t, PricedOffer& o) { return HurryOffer(r, slot, o); },
                                               [slot](Request& r, uint16_t, const PricedOffer& o) { return UseHurry(r, slot, o); }});
    for (uint8_t option = 1; option <= kOptions; ++option)
    {
        const auto id = static_cast<uint8_t>(kFirstStartAction + option - 1);
        rules.Priced(id, {[id](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), id, o); },
                          [option](Request& r, uint16_t, const PricedOffer& o) { return UseStart(r, option, o); }});
    }
    for (uint8_t slot = 1; slot <= kSlots; ++slot)
        rules.Date(static_cast<uint8_t>(kFirstTimerDate + slot - 1), [slot](Request& r, uint8_t, double& date) {
            date = GetDate(r, Key(slot, "ends")).value_or(0.0);
            return true;
        });
}
} // namespace Tools::Game
