// The generals on offer (window 12's slot mode): up to twenty slots, each offering the general of a
// row of FeatureStepRow (its group the camp, its step the role, its result the progress the general
// asks for, its value9 the group of tokens it takes) until a deadline. The player raises a slot's
// progress by handing in tokens (items of kind 162 whose first main value names the group and adds
// its amount each) or buys the rest for the rules' "offers/restPerPoint" gold of each point still
// wanted (priced actions 38 + the slot); the general whose progress is full joins the player. The
// price of the rest is the one first asked for, kept until the rest is bought or the offers are made
// again: the game keeps a price it was told until a use, so that the price its box shows is the one
// paid. A new
// player's slots are the rules' "offers/slots" (the slot, the row, the hours the offer runs from the
// player's making, the progress so far); the developer window's new offers (its debug value of kind
// 1, 12) make them again from that moment, bring the rules' "offers/tokens" into the bag and
// announce them (3,23). A general joins once: an offer of a general the player holds is not made,
// and one whose general has joined since (by a draw, the road) is over.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace OfferRules
{
constexpr uint8_t kSlots = 20;
constexpr int kTokenKind = 162;
constexpr uint8_t kFirstPayEntry = 38;
// The reward list's reason that window 12 shows, and the entry of a general that joined.
constexpr uint8_t kOfferList = 17;
constexpr uint16_t kRoleToken = 15;
// The developer window's debug value that brings new offers.
constexpr uint8_t kDebugKind = 1;
constexpr uint32_t kNewOffersValue = 12;
constexpr double kHoursPerDay = 24.0;

// Answers of a hand-in (3,22): 1 done; 2 not a hand-in (the wrong length, an unknown row or token,
// a token of another group, none handed in); 3 fewer tokens held than handed in; 14 (the game's
// "That cannot be done now.") an offer that is over (won, run out, not the player's) or a general
// with no free place to join.
namespace HandIn
{
constexpr uint8_t kDone = 1;
constexpr uint8_t kNotOne = 2;
constexpr uint8_t kShort = 3;
constexpr uint8_t kNotNow = 14;
} // namespace HandIn

std::string Key(uint8_t slot, const char* what) { return "offer." + std::to_string(slot) + "." + what; }

struct Offer
{
    uint8_t slot = 0;
    uint16_t row = 0;
    uint8_t camp = 0;
    uint16_t role = 0;
    int64_t required = 0;
    int group = 0;
    int64_t progress = 0;
    double ends = 0;
};

// The slot's offer as the state has it; none for an empty slot or a row the content lacks.
std::optional<Offer> OfferAt(Request& r, uint8_t slot)
{
    const int64_t row = GetNumber(r, Key(slot, "row")).value_or(0);
    const Json* step = row > 0 ? r.Content().Row("FeatureStepRow", row) : nullptr;
    if (!step)
        return std::nullopt;
    Offer o;
    o.slot = slot;
    o.row = static_cast<uint16_t>(row);
    o.camp = static_cast<uint8_t>(std::clamp<int64_t>(GameContent::Int(*step, "group"), 0, 255));
    o.role = static_cast<uint16_t>(std::clamp<int64_t>(GameContent::Int(*step, "step"), 0, 0xFFFF));
    o.required = std::max<int64_t>(GameContent::Int(*step, "result"), 0);
    o.group = static_cast<int>(GameContent::Int(*step, "value9"));
    o.progress = GetNumber(r, Key(slot, "progress")).value_or(0);
    o.ends = GetDate(r, Key(slot, "ends")).value_or(0.0);
    return o;
}

// The slot whose offer names the row; none when no slot does.
std::optional<Offer> OfferOfRow(Request& r, int64_t row)
{
    for (uint8_t slot = 0; slot < kSlots; ++slot)
        if (GetNumber(r, Key(slot, "row")).value_or(0) == row)
            return OfferAt(r, slot);
    return std::nullopt;
}

bool Open(Request& r, const Offer& o) { return o.role != 0 && o.progress < o.required && o.ends >= r.Now() && !HoldsRole(r, o.role); }

// The progress one token of the item adds to an offer of the group; 0 when it is no such token.
int64_t TokenWorth(const GameContent& content, int64_t item, int group)
{
    const Json* row = content.Row("ItemRow", item);
    if (!row || GameContent::Int(*row, "kind") != kTokenKind || !row->contains("mainAttrs") || !(*row)["mainAttrs"].is_array() ||
        (*row)["mainAttrs"].empty() || !(*row)["mainAttrs"][0].is_object())
        return 0;
    const Json& first = (*row)["mainAttrs"][0];
    return GameContent::Int(first, "attr") == group ? std::max<int64_t>(GameContent::Int(first, "value"), 0) : 0;
}

// (4,113): the progress of the slots.
void TellProgress(Request& r, const std::vector<Offer>& offers)
{
    ByteWriter w;
    w.U8(static_cast<uint8_t>(offers.size()));
    for (const Offer& o : offers)
        w.U8(o.slot).U16(static_cast<uint16_t>(std::clamp<int64_t>(o.progress, 0, 0xFFFF)));
    r.Send(4, 113, w);
}

// The offer's progress raised by so much; a progress that reaches what the general asks for brings
// the general (a new role, told with the reward list). False when the general has no place to join.
bool Raise(Request& r, Offer& o, int64_t by)
{
    o.progress = std::min<int64_t>(o.progress + by, 0xFFFF);
    SetNumber(r, Key(o.slot, "progress"), o.progress);
    TellProgress(r, {o});
    if (o.progress < o.required)
        return true;
    const int index = FreeRoleIndex(r);
    if (index < 0)
        return false;
    SetRole(r, index, NewRole(r, o.role), true);
    TellRewards(r, kOfferList, {{kRoleToken, o.role}});
    return true;
}

// (3,21): u8 the client's first request of the login (1 or 0): u8 1, u8 n, n x (u8 slot, u8 camp,
// u16 row, f64 deadline), then the slots' progress (4,113).
bool OnSlots(Request& r)
{
    const uint8_t first = r.In().U8();
    if (BadRequest(r, ByteWriter().U8(2), first > 1))
        return true;
    // A won offer stays listed as full (the game leaves it out); one whose general came otherwise
    // is not listed.
    std::vector<Offer> offers;
    for (uint8_t slot = 0; slot < kSlots; ++slot)
        if (const std::optional<Offer> o = OfferAt(r, slot); o && (o->progress >= o->required || !HoldsRole(r, o->role)))
            offers.push_back(*o);
    ByteWriter w;
    w.U8(1).U8(static_cast<uint8_t>(offers.size()));
    for (const Offer& o : offers)
        w.U8(o.slot).U8(o.camp).U16(o.row).F64(o.ends);
    r.Send(3, 21, w);
    if (!offers.empty())
        TellProgress(r, offers);
    return true;
}

// (3,22): u16 row, u16 token, u16 count. Only the tokens the general still asks for are taken.
bool OnHandIn(Request& r)
{
    const uint16_t row = r.In().U16();
    const uint16_t item = r.In().U16();
    const uint16_t count = r.In().U16();
    const auto refuse = [&](uint8_t code, const std::string& why) {
        r.Note("a hand-in refused: " + why);
        r.Refuse(3, 22, ByteWriter().U8(code));
        return true;
    };
    if (!r.In().End() || count == 0)
        return refuse(HandIn::kNotOne, "the wrong length or no token");
    std::optional<Offer> o = OfferOfRow(r, row);
    if (!o)
        return refuse(r.Content().Row("FeatureStepRow", row) ? HandIn::kNotNow : HandIn::kNotOne, "row " + std::to_string(row) + " is not on offer");
    if (!Open(r, *o))
        return refuse(HandIn::kNotNow, "the offer of row " + std::to_string(row) + " is over");
    const int64_t worth = TokenWorth(r.Content(), item, o->group);
    if (worth == 0)
        return refuse(HandIn::kNotOne, "item " + std::to_string(item) + " is no token of group " + std::to_string(o->group));
    const int64_t wanted = (o->required - o->progress + worth - 1) / worth;
    const int64_t taken = std::min<int64_t>(count, wanted);
    if (!TakeItem(r, item, taken))
        return refuse(HandIn::kShort, "fewer than " + std::to_string(taken) + " of item " + std::to_string(item) + " held");
    if (!Raise(r, *o, worth * taken))
        return refuse(HandIn::kNotNow, "no place for the general");
    r.Send(3, 22, ByteWriter().U8(HandIn::kDone));
    return true;
}

// The price of the rest of the slot's offer, as first asked for; an offer that is over costs nothing.
bool RestOffer(Request& r, uint8_t slot, PricedOffer& offer)
{
    offer.costKind = Kind::kGold;
    offer.price = 0;
    const std::optional<Offer> o = OfferAt(r, slot);
    if (!o || !Open(r, *o))
        return true;
    int64_t quote = GetNumber(r, Key(slot, "quote")).value_or(-1);
    if (quote < 0)
    {
        const int64_t perPoint = RuleIn(r.Content(), "offers/restPerPoint", 0, 0, kMaxAmount);
        quote = std::min<int64_t>(perPoint * (o->required - o->progress), kMaxAmount);
        SetNumber(r, Key(slot, "quote"), quote);
    }
    offer.price = static_cast<uint32_t>(quote);
    return true;
}

uint8_t BuyRest(Request& r, uint8_t slot, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    std::optional<Offer> o = OfferAt(r, slot);
    if (!o || !Open(r, *o))
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetNumber(r, Key(slot, "quote"), -1);
    if (!Raise(r, *o, o->required - o->progress))
        return PricedResult::kNotNow;
    return PricedResult::kDone;
}

// The rules' offers made from this moment; the rows they name.
std::vector<uint16_t> MakeOffers(Request& r)
{
    std::vector<uint16_t> rows;
    const Json& slots = r.Content().Rule("offers/slots");
    if (!slots.is_array())
        return rows;
    for (const Json& entry : slots)
    {
        if (!entry.is_object())
            continue;
        const int64_t slot = GameContent::Int(entry, "slot", -1);
        const int64_t row = GameContent::Int(entry, "row");
        if (slot < 0 || slot >= kSlots || !r.Content().Row("FeatureStepRow", row))
            continue;
        const auto s = static_cast<uint8_t>(slot);
        if (HoldsRole(r, static_cast<uint16_t>(std::clamp<int64_t>(GameContent::Int(*r.Content().Row("FeatureStepRow", row), "step"), 0, 0xFFFF))))
        {
            // The general joined already (from this offer or otherwise): no offer of him again.
            SetNumber(r, Key(s, "row"), 0);
            continue;
        }
        SetNumber(r, Key(s, "row"), row);
        SetNumber(r, Key(s, "progress"), std::max<int64_t>(GameContent::Int(entry, "progress"), 0));
        SetNumber(r, Key(s, "quote"), -1);
        SetDate(r, Key(s, "ends"), r.Now() + static_cast<double>(GameContent::Int(entry, "hours")) / kHoursPerDay);
        rows.push_back(static_cast<uint16_t>(row));
    }
    return rows;
}

// (250,3): u8 kind, u32 value: the developer window's new offers; its other values are the fallback's.
bool OnDebugValue(Request& r)
{
    const uint8_t kind = r.In().U8();
    const uint32_t value = r.In().U32();
    if (!r.In().End() || kind != kDebugKind || value != kNewOffersValue)
        return false;
    const std::vector<uint16_t> rows = MakeOffers(r);
    if (!Give(r, RuleRewards(r.Content(), "offers/tokens")))
        r.Note("the new offers' tokens do not fit the bag");
    r.Send(250, 3, {});
    ByteWriter w;
    w.U8(static_cast<uint8_t>(rows.size()));
    for (uint16_t row : rows)
        w.U16(row);
    r.Send(3, 23, w);
    return true;
}
} // namespace OfferRules

void RegisterOffers(GameRules& rules)
{
    using namespace OfferRules;
    rules.On(3, 21, PlayerRequest(OnSlots));
    rules.On(3, 22, PlayerRequest(OnHandIn));
    rules.On(250, 3, PlayerRequest(OnDebugValue));
    rules.NewPlayer([](Request& r) { MakeOffers(r); });
    for (uint8_t slot = 0; slot < kSlots; ++slot)
        rules.Priced(static_cast<uint8_t>(kFirstPayEntry + slot), {[slot](Request& r, uint16_t, PricedOffer& o) { return RestOffer(r, slot, o); },
                                                                   [slot](Request& r, uint16_t, const PricedOffer& o) { return BuyRest(r, slot, o); }});
}
} // namespace Tools::Game
