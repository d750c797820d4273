// The display record of an item: built once from the item row (and the owned record), with its
// count text, its name's level suffix, its level cap, its power and its detail text.
#include "Game/Player/ItemInfo.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Player/Inventory.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
// Named (not anonymous): the library's sources compile in shared units.
namespace ItemInfoBuild
{
using namespace ItemFields;

constexpr uint8_t kGrowthKind = 151;
constexpr uint8_t kFragmentKind = 116;
constexpr int32_t kEquipCountText = 20558;
constexpr int32_t kStackCountText = 20139;

// Texts of one stat line (never null).
Ref<String> Txt(int32_t id) { return GameText::GetText(id); }

struct Rgba
{
    uint8_t r, g, b, a;
};
constexpr Rgba kLabel{64, 32, 10, 255};
constexpr Rgba kSection{168, 255, 185, 255};
constexpr Rgba kBonus{146, 231, 63, 255};
constexpr Rgba kLow{187, 0, 0, 255};
constexpr Rgba kExtra{255, 226, 80, 255};

Ref<String> Col(const Ref<String>& text, Rgba c)
{
    return GameText::ColorText(text, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

Ref<String> Sec(const Ref<String>& title) { return String::Format(ItemDetailFormats::kSection, Col(title, kSection)); }
Ref<String> L(const Ref<String>& a, const Ref<String>& b) { return String::Format(ItemDetailFormats::kLine, a, b); }
Ref<String> L3(const Ref<String>& a, const Ref<String>& b, const Ref<String>& c)
{
    return String::Format(ItemDetailFormats::kBonusLine, a, b, c);
}
Ref<String> Increase(const Ref<String>& value) { return String::Format(ItemDetailFormats::kIncrease, value); }
Ref<String> BonusText(uint32_t stat, float bonus)
{
    return String::Format(stat < 29 ? ItemDetailFormats::kIncrease : ItemDetailFormats::kPercentIncrease, bonus);
}
Ref<String> ValueText(uint32_t stat, int32_t value, bool rounded)
{
    return GameUtil::FormatStatValue(stat, value, rounded, 1);
}
Ref<String> StatName(uint32_t stat) { return GameUtil::GetStatName(stat); }

// Appends pieces in order.
class DetailBuilder
{
public:
    void Add(const Ref<String>& piece) { m_Text += piece->View(); }
    Ref<String> Done() const { return String::New(m_Text); }
    bool Empty() const { return m_Text.empty(); }

private:
    std::u16string m_Text;
};

int32_t RecordBaseCount(const ItemRecord& record) { return record.mainValues.Get() ? record.mainValues->GetLength() : 0; }
uint16_t RecordBase(const ItemRecord& record, int32_t i)
{
    return i >= 0 && i < RecordBaseCount(record) ? record.mainValues->Data()[i] : 0;
}

bool AnyFixedExtra(const ItemRow& row)
{
    for (int32_t i = 0; i < FixedExtraCount(row); ++i)
        if (FixedExtra(row, i).attr != 0)
            return true;
    return false;
}

// Halves to the even neighbour.
int32_t RoundEven(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Step 9: the level stat's line.
void AddLevelStat(DetailBuilder& out, const ItemRow& row, const ItemRecord* record)
{
    const uint16_t value = LevelStatValue(row);
    if (value == 0)
        return;
    const Ref<String> label = row.kind >= 101 && row.kind <= 109   ? Col(Txt(21312), kLabel)
                              : row.kind >= 110 && row.kind <= 115 ? Col(Txt(21313), kLabel)
                                                                   : String::Empty();
    const Ref<String> number = String::Format(u"{0}", value);
    if (!record)
    {
        out.Add(L(label, Col(number, kLabel)));
        return;
    }
    Ref<String> bonus = String::Empty();
    if (record->bonus != 0)
    {
        const int32_t s = ConfigTables::ComputeScaledStat(record->bonus, row.quality, record->bonusIndex, value);
        if (s != value)
            bonus = Col(String::Format(ItemDetailFormats::kIncrease, s - value), kBonus);
    }
    out.Add(L(label, Col(String::Concat(number, String::New(ItemDetailFormats::kLevelJoiner), bonus), kLabel)));
}

// Steps 2b-c, 4 and 5: the fixed extra stats (owned: with the bonus of level and grade).
void AddFixedExtras(DetailBuilder& out, const ItemRow& row, const ItemRecord* record, Rgba valueColour, bool scaled)
{
    if (!AnyFixedExtra(row))
        return;
    out.Add(Sec(Txt(21174)));
    for (int32_t i = 0; i < FixedExtraCount(row); ++i)
    {
        const AttrValue e = FixedExtra(row, i);
        if (e.attr == 0)
            continue;
        const Ref<String> name = Col(StatName(e.attr), kLabel);
        if (scaled && record && (record->bonus != 0 || record->bonusIndex != 0))
        {
            const int32_t s1 = ConfigTables::ComputeScaledStat(record->bonus, row.quality, record->bonusIndex, e.value);
            const int32_t s0 = ConfigTables::ComputeScaledStat(0, row.quality, 0, e.value);
            const float bonus = GameUtil::GetStatDisplayValue(e.attr, RoundEven(static_cast<float>(s1 - s0)), true, 1);
            out.Add(L3(name, Col(Increase(ValueText(e.attr, e.value, false)), valueColour), Col(BonusText(e.attr, bonus), kBonus)));
        }
        else
            out.Add(L(name, Col(Increase(ValueText(e.attr, e.value, scaled && record != nullptr)), valueColour)));
    }
}

// Steps 2 and 3: kind 115.
void AddKind115(DetailBuilder& out, const ItemRow& row, const ItemRecord* record)
{
    const ItemMainAttr* first = Entry(row, 0);
    if (record)
    {
        const uint16_t v = RecordBase(*record, 0);
        const Rgba c = v == BestValue(row) ? kBonus : v == WorstValue(row) ? kLow : kLabel;
        out.Add(L(Col(Txt(20069), kLabel),
                  Col(String::Format(ItemDetailFormats::kPercentIncrease, static_cast<int32_t>(std::floor(v * 0.1f))), c)));
        AddFixedExtras(out, row, record, kBonus, false);
        return;
    }
    out.Add(Sec(Txt(21173)));
    // A stat entry holds its upper bound first, then the lower.
    const uint16_t hi = first ? first->value : 0, lo = first ? first->value2 : 0;
    out.Add(L(Col(Txt(20069), kLabel),
              Col(String::Format(ItemDetailFormats::kTenthsRange, static_cast<int32_t>(std::floor(hi * 0.1f)),
                                 static_cast<int32_t>(std::floor(lo * 0.1f))),
                  kLabel)));
    AddFixedExtras(out, row, nullptr, kLabel, false);
}

// The range colour of a rolled base value.
Rgba RangeColour(const ItemMainAttr& entry, uint16_t v)
{
    const float m = (static_cast<float>(entry.value) + static_cast<float>(entry.value2)) * 0.5f;
    const float d = std::floor(m * 0.1f);
    if (m + d == m - d)
        return kLabel;
    if (v >= m + d)
        return kBonus;
    if (v <= m - d)
        return kLow;
    return kLabel;
}

// Steps 6 and 7: equipment other than kinds 114 and 115.
void AddEquipment(DetailBuilder& out, const ItemRow& row, const ItemRecord* record)
{
    out.Add(Sec(Txt(21173)));
    if (record)
    {
        const bool scaled = record->bonus != 0 || record->bonusIndex != 0;
        for (int32_t i = 0; i < RecordBaseCount(*record); ++i)
        {
            const ItemMainAttr* e = Entry(row, i);
            const uint16_t v = RecordBase(*record, i);
            if (!e || e->attr == 0 || v == 0)
                continue;
            const Ref<String> name = Col(StatName(e->attr), kLabel);
            const Ref<String> value = Col(ValueText(e->attr, v, false), RangeColour(*e, v));
            if (scaled)
            {
                const int32_t s = ConfigTables::ComputeScaledStat(record->bonus, row.quality, record->bonusIndex,
                                                                  GameUtil::GetStatDisplayValue(e->attr, v, false, 1));
                out.Add(L3(name, value, Col(BonusText(e->attr, static_cast<float>(s - v)), kBonus)));
            }
            else
                out.Add(L(name, value));
        }
    }
    else
        for (int32_t i = 0; i < EntryCount(row); ++i)
        {
            const ItemMainAttr* e = Entry(row, i);
            if (e->attr == 0)
                continue;
            out.Add(L(Col(StatName(e->attr), kLabel),
                      Col(String::Format(ItemDetailFormats::kRange, ValueText(e->attr, e->value, false),
                                         ValueText(e->attr, e->value2, false)),
                          kLabel)));
        }
    AddLevelStat(out, row, record);
    if (row.kind >= 101 && row.kind <= 109)
        out.Add(String::Format(ItemDetailFormats::kSection,
                               Col(GameText::GetTextWith(20559, BonusNumber(row)), kLabel)));
    AddFixedExtras(out, row, record, kLabel, record != nullptr);
    if (!record || !record->extraAttrs.Get())
        return;
    bool any = false;
    for (const ItemExtraValue& x : *record->extraAttrs)
        any = any || x.attr != 0;
    if (!any)
        return;
    out.Add(Sec(Txt(21175)));
    HighlightSetRow special;
    const bool listed = ConfigTables::GetSpecialStatList(SpecialStatListId(row), special);
    for (const ItemExtraValue& x : *record->extraAttrs)
    {
        if (x.attr == 0)
            continue;
        bool isSpecial = false;
        if (listed && special.entries.Get())
            for (const ItemMainAttr& s : *special.entries)
                isSpecial = isSpecial || (s.attr == x.attr && s.value == x.value);
        const Rgba c = isSpecial ? kBonus : kExtra;
        out.Add(L(Col(StatName(x.attr), c), Col(Increase(ValueText(x.attr, x.value, true)), c)));
    }
}

// A formation item's level is its record's quantity (its bonus is its stage), as the formation's
// windows and its bonuses read it.
uint8_t GrowthLevel(const ItemRecord& record) { return record.quantity; }

// Step 1: the growth items' stat table.
void AddGrowth(DetailBuilder& out, const ItemRow& row, const ItemRecord* record)
{
    const SpecialBonusRow table = ConfigTables::GetStatTable(LinkId(row));
    if (table.id == 0 || !table.entries.Get())
        return;
    const int32_t level = record ? GrowthLevel(*record) : 0;
    bool first = true;
    for (const SpecialBonusEntry& e : *table.entries)
    {
        if (e.attr == 0)
            continue;
        Ref<String> value;
        if (e.attr >= 29)
            value = String::Format(u"{0}{1}{2}", String::New(ItemDetailFormats::kTablePrefix),
                                   static_cast<int32_t>(std::floor(e.base * 0.1f + e.perLevel * 0.1f * level)),
                                   String::New(ItemDetailFormats::kTableSuffix));
        else
            value = String::Format(u"{0}{1}", String::New(ItemDetailFormats::kTablePrefix), level * e.perLevel + e.base);
        if (!first)
            out.Add(String::New(ItemDetailFormats::kSeparator));
        first = false;
        out.Add(String::Concat(Txt(69800 + e.condition), StatName(e.attr), value));
    }
}

Ref<String> BuildDetail(const ItemRow& row, const ItemRecord* record)
{
    DetailBuilder out;
    if (row.kind == kGrowthKind)
        AddGrowth(out, row, record);
    else if (row.kind == 115)
        AddKind115(out, row, record);
    else if (row.kind == 114)
        AddFixedExtras(out, row, record, kLabel, record != nullptr);
    else if (IsEquipKind(row.kind))
        AddEquipment(out, row, record);
    else
    {
        const ItemMainAttr* content = row.kind == kFragmentKind ? FirstContent(row) : nullptr;
        ItemRow made;
        if (content && (ContentType(*content) == 2 || ContentType(*content) == 3) &&
            ConfigTables::TryGetItemRow(ContentId(*content), made))
        {
            DetailBuilder preview;
            if (ContentType(*content) == 3)
                AddKind115(preview, made, nullptr);
            else if (made.kind == 114)
                AddFixedExtras(preview, made, nullptr, kLabel, false);
            else if (IsEquipKind(made.kind))
                AddEquipment(preview, made, nullptr);
            if (!preview.Empty())
            {
                out.Add(preview.Done());
                out.Add(String::New(ItemDetailFormats::kSeparator));
            }
        }
        out.Add(Col(Txt(static_cast<int32_t>(UseTextId(row))), kLabel));
    }
    Ref<String> text = out.Done();
    if (text->Length() > 0 && text->EndsWith(String::New(ItemDetailFormats::kSeparator)))
        text = text->Substring(0, text->Length() - 1);
    return text;
}

int32_t PowerKindOf(const ItemRow& row)
{
    if (row.kind == kGrowthKind)
        return 0;
    if (HasFlag(row, 10))
        return SecondLink(row) != 0 ? 1 : 0;
    return LinkId(row) != 0 ? 2 : 0;
}

// The row's fields both constructors share.
void FillFromRow(ItemInfo& info, const ItemRow& row)
{
    info.itemId = row.id;
    info.name = Txt(static_cast<int32_t>(row.nameTextId));
    info.flagBit2 = HasFlag(row, 2);
    info.description = Txt(static_cast<int32_t>(row.descTextId));
    info.kind = row.kind;
    info.quality = row.quality;
    info.requiredLevel = RequiredLevel(row);
    info.unitsPerUse = row.unitsPerUse;
    info.linkId = LinkId(row);
    info.unitPrice = ItemFields::UnitValue(row);
    info.extraNumber = ExtraNumber(row);
    info.useText = Txt(static_cast<int32_t>(UseTextId(row)));
    info.sourceText = Txt(static_cast<int32_t>(SourceTextId(row)));
    info.powerKind = PowerKindOf(row);
}

Ref<String> CountTextOf(const ItemRow& row, int32_t count)
{
    if (IsEquipKind(row.kind))
        return GameText::GetTextWith(kEquipCountText, count, static_cast<int32_t>(DefaultCount(row)));
    return GameText::GetTextWith(kStackCountText, GameUtil::FormatTenThousands(static_cast<uint32_t>(count), true));
}

// Adds v (scaled by the record's level and grade when either is set) to the stat block.
void AddScaled(int32_t* stats, uint8_t stat, int32_t v, const ItemRow& row, const ItemRecord& record)
{
    if (stat == 0)
        return;
    if (record.bonus != 0 || record.bonusIndex != 0)
        v = ConfigTables::ComputeScaledStat(record.bonus, row.quality, record.bonusIndex, static_cast<float>(v));
    if (stat <= 28)
        stats[stat] += v;
}

uint32_t PowerOf(const ItemRow& row, const ItemRecord& record)
{
    int32_t stats[29] = {};
    const int32_t baseEntries = EntryCount(row);
    if (RecordBaseCount(record) < baseEntries)
        ErrorString("Item " + std::to_string(row.id) + " has " + std::to_string(baseEntries) +
                    " base stats but its record holds " + std::to_string(RecordBaseCount(record)) +
                    " values; the others count as missing.");
    for (int32_t i = 0; i < baseEntries && i < RecordBaseCount(record); ++i)
        AddScaled(stats, Entry(row, i)->attr, RecordBase(record, i), row, record);
    if (record.extraAttrs.Get())
        for (const ItemExtraValue& x : *record.extraAttrs)
            AddScaled(stats, x.attr, x.value, row, record);
    for (int32_t i = 0; i < FixedExtraCount(row); ++i)
        AddScaled(stats, FixedExtra(row, i).attr, FixedExtra(row, i).value, row, record);
    const uint32_t rating = RoleCalc::StatRating(stats);
    int32_t factor = 0;
    if (row.quality < std::size(GameConstants::kQualityPowerFactors))
        factor = GameConstants::kQualityPowerFactors[row.quality];
    else
        ErrorString("Item " + std::to_string(row.id) + " has quality " + std::to_string(row.quality) +
                    ", which has no power factor; it counts as 0.");
    const int32_t added = factor * RequiredLevel(row) + record.bonus;
    return static_cast<uint32_t>(std::ceil(static_cast<float>(rating) * 0.1f + static_cast<float>(added)));
}

ItemInfo FromId(uint16_t itemId, int32_t count)
{
    ItemInfo info;
    ItemRow row;
    if (!ConfigTables::TryGetItemRow(itemId, row))
        return info;
    info.slotId = ItemInfo::kSlotNone;
    FillFromRow(info, row);
    info.stackCount = DefaultCount(row);
    info.countText = CountTextOf(row, IsEquipKind(row.kind) ? DefaultCount(row) : count);
    info.holder = 255;
    const ItemMainAttr* first = Entry(row, 0);
    info.topBaseValue = first ? first->value : 0;
    info.detailText = BuildDetail(row, nullptr);
    return info;
}

ItemInfo FromOwned(const ItemRecord& record, uint16_t slot)
{
    ItemInfo info;
    ItemRow row;
    if (!ConfigTables::TryGetItemRow(record.itemId, row))
        return info;
    info.slotId = slot;
    FillFromRow(info, row);
    if (record.bonus != 0 && row.kind != kGrowthKind)
        info.name = String::Concat(info.name, String::Format(ItemDetailFormats::kIncrease, static_cast<float>(record.bonus)));
    info.recordFlagged = record.markFlag == 1;
    if (IsEquipKind(row.kind))
    {
        const uint8_t index = static_cast<uint8_t>(row.quality - 1);
        info.atLevelCap = index < std::size(GameConstants::kEquipLevelCaps) &&
                          record.bonus == GameConstants::kEquipLevelCaps[index];
    }
    info.stackCount = record.quantity;
    info.countText = CountTextOf(row, record.quantity);
    info.assigned = record.holder < ItemInfo::kNoHolderFrom;
    info.holder = record.holder;
    info.topBaseValue = std::max(RecordBase(record, 0), RecordBase(record, 1));
    info.upgradeLevel = row.kind == kGrowthKind ? GrowthLevel(record) : record.bonus;
    info.detailText = BuildDetail(row, &record);
    info.power = IsEquipKind(row.kind) ? PowerOf(row, record) : 0;
    info.bonusGrade = record.bonusIndex;
    return info;
}
} // namespace ItemInfoBuild

ItemInfo ItemInfo::FromItemId(uint16_t itemId, int32_t count) { return ItemInfoBuild::FromId(itemId, count); }
ItemInfo ItemInfo::FromRecord(const ItemRecord& record, uint16_t slotId)
{
    return ItemInfoBuild::FromOwned(record, slotId);
}
} // namespace Game
