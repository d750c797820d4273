// Window 127's collection (3,70): its entries (Win127Row: the flag that owns one, four stages of the
// experience each needs and the points it gives), its sets (Win127AttrRow: up to five member
// entries) and the material cards (items of kind 154: the experience a card gives in the first use
// triple's second value, the entry a card is bound to and its bonus percent in the second triple).
// Cards fed to an owned entry (kind 2) raise its experience up to its last stage and leave the bag;
// a set whose members are all owned is placed in an open slot (kind 3); the second and third slots
// open at the lord's levels 20 and 50 and are bought (priced actions 140 and 141, their flags 142 and
// 143). The entries' experience and the placed sets are the state's and are told at the map entry.
// The rules' "collection/first" is what the collection brings the first time the player looks at it
// (its slot prices asked): an entry that joins and its cards.

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <cstdlib>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace CollectionRules
{
constexpr uint8_t kUnlocked = 1;
constexpr uint8_t kValues = 2;
constexpr uint8_t kSlots = 3;
constexpr uint8_t kSlotBought = 4;
constexpr uint8_t kError = 255;
// The error codes (3,70 of kind 255), which the game only logs.
constexpr uint8_t kBadRequest = 1;
constexpr uint8_t kNotOwned = 2;
constexpr uint8_t kCardsShort = 3;
constexpr uint8_t kEntryFull = 4;
constexpr uint8_t kSetIncomplete = 5;
constexpr uint8_t kSlotLocked = 6;
constexpr int kCardKind = 154;
constexpr int kSlotCount = 3;
constexpr uint8_t kSlotActions[kSlotCount] = {0, 140, 141};
constexpr int kSlotFlags[kSlotCount] = {0, 142, 143};
constexpr int64_t kSlotLevels[kSlotCount] = {1, 20, 50};

const Json* EntryRow(const GameContent& content, int64_t entry) { return entry > 0 && entry < 256 ? content.Row("Win127Row", entry) : nullptr; }

bool Owned(Request& r, const Json& row)
{
    const int64_t flag = GameContent::Int(row, "flagId");
    return flag > 0 && HasFlag(r, static_cast<int>(flag));
}

int64_t MostValue(const Json& row)
{
    int64_t most = 0;
    if (row.contains("stages") && row["stages"].is_array())
        for (const Json& stage : row["stages"])
            most += std::max<int64_t>(0, GameContent::Int(stage, "points"));
    return std::min<int64_t>(most, 0xFFFF);
}

constexpr const char* kSlotsKey = "collection.slots";
std::string ValueKey(int64_t entry) { return "collection.value." + std::to_string(entry); }
int64_t Value(Request& r, int64_t entry) { return GetNumber(r, ValueKey(entry)).value_or(0); }

std::array<uint8_t, kSlotCount> Slots(Request& r)
{
    std::array<uint8_t, kSlotCount> slots{};
    const Bytes stored = GetBytes(r, kSlotsKey).value_or(Bytes{});
    for (size_t i = 0; i < slots.size() && i < stored.size(); ++i)
        slots[i] = stored[i];
    return slots;
}

void TellSlots(Request& r, uint8_t slot, const std::array<uint8_t, kSlotCount>& slots)
{
    r.Send(3, 70, ByteWriter().U8(kSlots).U8(slot).U8(slots[0]).U8(slots[1]).U8(slots[2]));
}

// One of the card's use triples (its mainAttrs: attr, value, value2).
int64_t CardField(const Json& item, size_t triple, const char* field)
{
    if (!item.contains("mainAttrs") || !item["mainAttrs"].is_array() || triple >= item["mainAttrs"].size())
        return 0;
    return GameContent::Int(item["mainAttrs"][triple], field);
}

bool Fail(Request& r, uint8_t code, const std::string& why)
{
    r.Note("the collection's request is refused: " + why);
    r.Refuse(3, 70, ByteWriter().U8(kError).U8(code));
    return true;
}

// (3,70) kind 2: u8 n, u8 entry, n x (u16 slot, u16 item, u8 count).
bool Feed(Request& r)
{
    const uint8_t n = r.In().U8();
    const uint8_t entry = r.In().U8();
    std::map<int, std::pair<uint16_t, int64_t>> fed; // slot -> item, cards
    bool good = n > 0;
    for (uint8_t i = 0; i < n; ++i)
    {
        const uint16_t slot = r.In().U16();
        const uint16_t item = r.In().U16();
        const uint8_t count = r.In().U8();
        auto& f = fed[slot];
        good = good && count > 0 && (f.first == 0 || f.first == item);
        f = {item, f.second + count};
    }
    const Json* row = EntryRow(r.Content(), entry);
    if (!r.In().End() || !good || !row)
        return Fail(r, kBadRequest, "not a feed of an entry");
    if (!Owned(r, *row))
        return Fail(r, kNotOwned, "the entry is not owned");
    const std::map<int, ItemRecord> bag = BagSlots(r);
    int64_t gain = 0;
    for (const auto& [slot, f] : fed)
    {
        const auto it = bag.find(slot);
        const Json* item = r.Content().Row("ItemRow", f.first);
        if (it == bag.end() || it->second.itemId != f.first || !item || GameContent::Int(*item, "kind") != kCardKind ||
            it->second.quantity < f.second)
            return Fail(r, kCardsShort, "the cards are not in the bag");
        int64_t points = CardField(*item, 0, "value2") * f.second;
        if (CardField(*item, 1, "attr") == entry)
            points = points * (std::max<int64_t>(100, CardField(*item, 1, "value")) / 100);
        gain += points;
        ItemRecord left = it->second;
        left.quantity = static_cast<uint8_t>(left.quantity - f.second);
        if (left.quantity == 0)
            ClearSlot(r, slot, true);
        else
            SetSlot(r, slot, left, true);
    }
    const int64_t before = Value(r, entry);
    if (before >= MostValue(*row))
        return Fail(r, kEntryFull, "the entry is at its last stage");
    const int64_t after = std::min(before + gain, MostValue(*row));
    SetNumber(r, ValueKey(entry), after);
    r.Send(3, 70, ByteWriter().U8(kValues).U8(1).U8(entry).U16(static_cast<uint16_t>(after)));
    return true;
}

// (3,70) kind 3: u8 set, u8 slot 1-3.
bool Place(Request& r)
{
    const uint8_t set = r.In().U8();
    const uint8_t slot = r.In().U8();
    const Json* row = set != 0 ? r.Content().Row("Win127AttrRow", set) : nullptr;
    if (!r.In().End() || !row || slot < 1 || slot > kSlotCount)
        return Fail(r, kBadRequest, "not a set and a slot");
    if (row->contains("values") && (*row)["values"].is_array())
        for (const Json& member : (*row)["values"])
        {
            const int64_t entry = member.is_number_integer() ? member.get<int64_t>() : 0;
            const Json* entryRow = EntryRow(r.Content(), entry);
            if (entry != 0 && (!entryRow || !Owned(r, *entryRow)))
                return Fail(r, kSetIncomplete, "a member of the set is not owned");
        }
    const int index = slot - 1;
    if (kSlotFlags[index] != 0 && !HasFlag(r, kSlotFlags[index]))
        return Fail(r, kSlotLocked, "the slot is not open");
    std::array<uint8_t, kSlotCount> slots = Slots(r);
    // A set stands in one slot: placed again, it moves.
    for (uint8_t& s : slots)
        if (s == set)
            s = 0;
    slots[static_cast<size_t>(index)] = set;
    SetBytes(r, kSlotsKey, Bytes(slots.begin(), slots.end()));
    TellSlots(r, slot, slots);
    return true;
}

bool OnCollection(Request& r)
{
    const uint8_t kind = r.In().U8();
    if (kind == kValues)
        return Feed(r);
    if (kind == kSlots)
        return Place(r);
    return Fail(r, kBadRequest, "an unknown kind");
}

// What the collection brings the first time the player looks at it.
void FirstLook(Request& r)
{
    if (GetNumber(r, "collection.first").value_or(0) != 0)
        return;
    SetNumber(r, "collection.first", 1);
    const Json& first = r.Content().Rule("collection/first");
    if (!first.is_object())
        return;
    const int64_t entry = first.value("entry", int64_t{0});
    if (const Json* row = EntryRow(r.Content(), entry); row && !Owned(r, *row))
    {
        SetFlag(r, static_cast<int>(GameContent::Int(*row, "flagId")), true);
        r.Send(3, 70, ByteWriter().U8(kUnlocked).U8(static_cast<uint8_t>(entry)));
    }
    Rewards cards;
    if (first.contains("cards") && first["cards"].is_array())
        for (const Json& c : first["cards"])
            if (c.is_array() && c.size() == 2 && c[0].is_number_integer() && c[1].is_number_integer())
                cards.emplace_back(static_cast<uint16_t>(c[0].get<int64_t>()), static_cast<uint32_t>(c[1].get<int64_t>()));
    if (!Give(r, cards))
        r.Note("the collection's first cards do not fit the bag");
}

bool SlotOffer(Request& r, uint8_t action, PricedOffer& offer)
{
    FirstLook(r);
    return RuleOffer(r.Content(), action, offer);
}

// A slot bought (3,31 of 140 or 141, then u8 the slot's number 2 or 3).
uint8_t BuySlot(Request& r, int index, const PricedOffer& offer)
{
    const uint8_t slot = r.In().U8();
    if (!r.In().End() || slot != index + 1)
        return PricedResult::kBadRequest;
    const auto lord = Role(r, 0);
    if (HasFlag(r, kSlotFlags[index]) || !lord || lord->level < kSlotLevels[index])
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetFlag(r, kSlotFlags[index], true);
    r.Send(3, 70, ByteWriter().U8(kSlotBought).U8(slot));
    return PricedResult::kDone;
}

// The map entry: every entry's experience and the placed sets.
void TellCollection(Request& r)
{
    ByteWriter w;
    std::vector<std::pair<uint8_t, uint16_t>> values;
    for (const Json& row : r.Content().Rows("Win127Row"))
    {
        const int64_t entry = GameContent::Int(row, "id");
        if (const int64_t v = entry > 0 && entry < 256 ? Value(r, entry) : 0; v > 0)
            values.emplace_back(static_cast<uint8_t>(entry), static_cast<uint16_t>(v));
    }
    if (!values.empty())
    {
        w.U8(kValues).U8(static_cast<uint8_t>(std::min<size_t>(values.size(), 255)));
        for (size_t i = 0; i < values.size() && i < 255; ++i)
            w.U8(values[i].first).U16(values[i].second);
        r.Send(3, 70, w);
    }
    const std::array<uint8_t, kSlotCount> slots = Slots(r);
    if (slots[0] || slots[1] || slots[2])
        TellSlots(r, 0, slots);
}
} // namespace CollectionRules

CollectionHeld HeldCollection(Request& r, int64_t player)
{
    using namespace CollectionRules;
    CollectionHeld held;
    Query values = r.State().Prepare("SELECT key, num, blob FROM player_values WHERE player = ? AND key LIKE 'collection.%'");
    values.Bind(1, player);
    const std::string valuePrefix = ValueKey(0).substr(0, ValueKey(0).size() - 1);
    while (values.Step())
    {
        const std::string key = values.Text(0);
        if (key == kSlotsKey && !values.IsNull(2))
        {
            const Bytes stored = values.Blob(2);
            for (size_t i = 0; i < held.slots.size() && i < stored.size(); ++i)
                held.slots[i] = stored[i];
        }
        else if (key.rfind(valuePrefix, 0) == 0 && !values.IsNull(1))
            held.values[std::atoi(key.c_str() + valuePrefix.size())] = values.Int(1);
    }
    return held;
}

void RegisterCollection(GameRules& rules)
{
    using namespace CollectionRules;
    rules.On(3, 70, PlayerRequest(OnCollection));
    rules.EnterGame(TellCollection);
    for (int index = 1; index < kSlotCount; ++index)
    {
        const uint8_t action = kSlotActions[index];
        rules.Priced(action, {[action](Request& r, uint16_t, PricedOffer& o) { return SlotOffer(r, action, o); },
                              [index](Request& r, uint16_t, const PricedOffer& o) { return BuySlot(r, index, o); }});
    }
}
} // namespace Tools::Game
