// The enhancement of the bag's equipment (window 32). An enhancement (3,15) raises the item's
// enhancement level by one, up to the most level of its quality (the rules' "enhance/mostLevels"),
// for what the target level's row of the growth table asks (GrowthRow of startup.json: the coins of
// the item's quality, its essence with the extra option, and the pieces of the chosen material,
// fine iron 6522 or iron ore 6521). Priced actions 20 and 21 buy the missing material (iron ore and
// fine iron) for their price and enhance with it in the same request. The result (3,15) comes
// before the level's change (3,9), whose arrival plays the window's result.
//
// Window 133's grade-up (priced actions 107-111, one by the item's quality 1-5, as the rules price
// them; the use's amount the item's slot, then u16 the slot of the copy handed in): a piece of gear
// below the top grade 7 rises by one grade for another copy of its item, one no role wears, neither
// graded nor enhanced, which leaves the bag; the piece is told (3,2) before the use's answer.
// Refused, nothing changed: 10 no such piece, an entry not of its quality or a copy that cannot be
// handed in; 12 a piece at the top grade; 7 short of the price.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>

namespace Tools::Game
{
// The file's own parts, apart from the other features' (the library is built in batches).
namespace EnhanceParts
{
namespace
{
constexpr uint16_t kMaterials[2] = {6522, 6521};
constexpr int kEssence = 42;
constexpr uint8_t kBuyOre = 20;
constexpr uint8_t kBuyFineIron = 21;
// (3,15) results: 1 enhanced; 2 the material is missing, 3 the item is at its most level, 4 no such
// item, 6 too little essence, 11 too few coins (the game words each).
constexpr uint8_t kEnhanced = 1;
constexpr uint8_t kNoMaterial = 2;
constexpr uint8_t kAtMost = 3;
constexpr uint8_t kNoItem = 4;
constexpr uint8_t kShortEssence = 6;
constexpr uint8_t kShortCoins = 11;

int64_t MostLevel(const GameContent& content, int64_t quality)
{
    const Json& most = content.Rule("enhance/mostLevels");
    if (!most.is_array() || quality < 1 || quality > static_cast<int64_t>(most.size()) || !most[size_t(quality - 1)].is_number_integer())
        return 0;
    return most[size_t(quality - 1)].get<int64_t>();
}

struct Costs
{
    int64_t coins = 0;
    int64_t essence = 0;
    int64_t pieces = 0;
};

Costs CostsOf(const GameContent& content, int64_t target, int64_t quality, int material)
{
    Costs c;
    const Json* row = content.Row("GrowthRow", target);
    if (!row)
        return c;
    if (row->contains("steps") && (*row)["steps"].is_array() && quality >= 1 && quality <= static_cast<int64_t>((*row)["steps"].size()))
    {
        const Json& step = (*row)["steps"][size_t(quality - 1)];
        c.coins = GameContent::Int(step, "value5");
        c.essence = GameContent::Int(step, "value4");
    }
    if (row->contains("tags") && (*row)["tags"].is_array() && material < static_cast<int>((*row)["tags"].size()))
        c.pieces = GameContent::Int((*row)["tags"][size_t(material)], "tag");
    return c;
}

constexpr uint8_t kFirstGradeEntry = 107;
constexpr uint8_t kLastGradeEntry = 111;
constexpr uint8_t kTopGrade = 7;

uint8_t UseGradeUp(Request& r, uint8_t entry, uint16_t slot, const PricedOffer& offer)
{
    const uint16_t copy = r.In().U16();
    if (!r.In().End())
        return PricedResult::kBadRequest;
    const std::map<int, ItemRecord> bag = BagSlots(r);
    const auto held = bag.find(slot);
    const auto given = bag.find(copy);
    if (held == bag.end() || given == bag.end() || copy == slot)
        return PricedResult::kBadRequest;
    const Json* row = r.Content().Row("ItemRow", held->second.itemId);
    const int64_t kind = row ? GameContent::Int(*row, "kind") : 0;
    if (kind < 101 || kind > 115 || GameContent::Int(*row, "quality") + kFirstGradeEntry - 1 != entry)
        return PricedResult::kBadRequest;
    const ItemRecord& material = given->second;
    if (material.itemId != held->second.itemId || material.holder != 255 || material.bonusIndex != 0 || material.bonus != 0)
        return PricedResult::kBadRequest;
    if (held->second.bonusIndex >= kTopGrade)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    ItemRecord record = held->second;
    ++record.bonusIndex;
    ClearSlot(r, copy, true);
    SetSlot(r, slot, record, true);
    return PricedResult::kDone;
}

// One enhancement of the item in the slot with the material (its pieces bought already when
// bought is set): its costs paid, the result told, then the level; 0 when done, else the refusal.
uint8_t Enhance(Request& r, uint16_t item, uint16_t slot, int material, bool extra, bool bought)
{
    const std::map<int, ItemRecord> bag = BagSlots(r);
    const auto held = bag.find(slot);
    if (held == bag.end() || held->second.itemId != item || material < 0 || material > 1)
        return kNoItem;
    ItemRecord record = held->second;
    const Json* row = r.Content().Row("ItemRow", item);
    const int64_t kind = row ? GameContent::Int(*row, "kind") : 0;
    const int64_t quality = row ? GameContent::Int(*row, "quality") : 0;
    const int64_t most = MostLevel(r.Content(), quality);
    if (kind < 101 || kind > 115 || most == 0)
        return kNoItem;
    if (record.bonus >= most)
        return kAtMost;
    const int64_t target = std::min<int64_t>(record.bonus + 1, most);
    const Costs costs = CostsOf(r.Content(), target, quality, material);
    if (!bought && costs.pieces > 0 && CountItem(r, kMaterials[material]) < costs.pieces)
        return kNoMaterial;
    if (!Spend(r, Kind::kCoins, costs.coins))
        return kShortCoins;
    if (extra && !Spend(r, kEssence, costs.essence))
        return kShortEssence;
    if (!bought && costs.pieces > 0 && !TakeItem(r, kMaterials[material], costs.pieces))
        return kNoMaterial;
    record.bonus = static_cast<uint8_t>(target);
    SetSlot(r, slot, record, false);
    r.Send(3, 15, ByteWriter().U8(kEnhanced).U8(1).U8(1));
    r.Send(3, 9, ByteWriter().U16(slot).U8(1).U8(2).U8(record.bonus));
    return 0;
}

// (3,15): u16 item, u16 slot, u8 material (0 fine iron, 1 iron ore), u8 extra, u8 1.
bool OnEnhance(Request& r)
{
    const uint16_t item = r.In().U16();
    const uint16_t slot = r.In().U16();
    const uint8_t material = r.In().U8();
    const uint8_t extra = r.In().U8();
    const uint8_t one = r.In().U8();
    uint8_t refusal = !r.In().End() || one != 1 || material > 1 || extra > 1 ? kNoItem : 0;
    if (!refusal)
        refusal = Enhance(r, item, slot, material, extra == 1, false);
    if (refusal)
        return BadRequest(r, ByteWriter().U8(refusal), true,
                          "the enhancement of bag slot " + std::to_string(slot) + " is refused with code " + std::to_string(refusal));
    return true;
}

// Priced actions 20 (iron ore, material 1) and 21 (fine iron, material 0): u16 item, u16 slot, u8
// extra. The material is bought for the price and the enhancement made with it.
uint8_t UseBuyAndEnhance(Request& r, uint8_t entry, const PricedOffer& offer)
{
    const uint16_t item = r.In().U16();
    const uint16_t slot = r.In().U16();
    const uint8_t extra = r.In().U8();
    if (!r.In().End() || extra > 1)
        return PricedResult::kBadRequest;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    const uint8_t refusal = Enhance(r, item, slot, entry == kBuyOre ? 1 : 0, extra == 1, true);
    if (refusal == kShortCoins || refusal == kShortEssence)
        return PricedResult::kShort;
    return refusal ? PricedResult::kNotNow : PricedResult::kDone;
}
} // namespace

void Register(GameRules& rules)
{
    rules.On(3, 15, PlayerRequest(OnEnhance));
    for (uint8_t entry = kBuyOre; entry <= 23; ++entry)
        rules.Priced(entry, {[entry](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), entry, o); },
                             [entry](Request& r, uint16_t, const PricedOffer& o) {
                                 // The window asks the prices of 22 and 23 beside 20 and 21 and never uses them.
                                 return entry <= kBuyFineIron ? UseBuyAndEnhance(r, entry, o) : PricedResult::kBadRequest;
                             }});
    for (uint8_t entry = kFirstGradeEntry; entry <= kLastGradeEntry; ++entry)
        rules.Priced(entry, {[entry](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), entry, o); },
                             [entry](Request& r, uint16_t slot, const PricedOffer& o) { return UseGradeUp(r, entry, slot, o); }});
}
} // namespace EnhanceParts

void RegisterEnhance(GameRules& rules) { EnhanceParts::Register(rules); }
} // namespace Tools::Game
