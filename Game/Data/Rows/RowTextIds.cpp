// The initialisers of the table rows and the text ids each row names (in its fixed order).
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Records/BitFlags.h"

namespace Game
{
using namespace System;

namespace
{
// Appends one field of every entry of an array, first entry first.
template<class E, class F>
void RowIdsOfEntries(std::vector<uint32_t>& ids, const Ref<Array<E>>& entries, F field)
{
    if (entries.Get())
        for (const E& e : *entries)
            ids.push_back(static_cast<uint32_t>(field(e)));
}
Ref<Array<uint32_t>> RowIds(std::vector<uint32_t> ids, bool textIdsOnly = false) { return ReferencedIds(ids, textIdsOnly); }
} // namespace

#define GAME_ROW_INIT(Row)                                                                       \
    void Row::Init() { InitRecord(*this); }
GAME_ROW_INIT(NamePartRow)
GAME_ROW_INIT(GrowthRow)
GAME_ROW_INIT(ValueTag)
GAME_ROW_INIT(GrowthStep)
GAME_ROW_INIT(StepRow)
GAME_ROW_INIT(Win88PageRow)
GAME_ROW_INIT(Win79Row)
GAME_ROW_INIT(Win106Row)
GAME_ROW_INIT(ValueSetRow)
GAME_ROW_INIT(Win127Row)
GAME_ROW_INIT(Win127Slot)
GAME_ROW_INIT(Win127AttrRow)
GAME_ROW_INIT(CountBonusRow)
GAME_ROW_INIT(Win777Row)
GAME_ROW_INIT(SceneUnitRow)
GAME_ROW_INIT(ProductRow)
GAME_ROW_INIT(Win41Row)
GAME_ROW_INIT(Win91Row)
GAME_ROW_INIT(RewardTier)
GAME_ROW_INIT(RewardTierRow)
GAME_ROW_INIT(IdPair)
#undef GAME_ROW_INIT

Ref<Array<uint32_t>> MapRow::GetReferencedIds() const { return RowIds({nameTextId}); }
// The u32 fields of the row in memory order 8, 12, 128, 116.
Ref<Array<uint32_t>> RoleRow::GetReferencedIds() const { return RowIds({value7, nameTextId, value30, titleTextId}); }
Ref<Array<uint32_t>> ItemRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids = {nameTextId, descTextId};
    if (value14.Get())
        ids.insert(ids.end(), value14->Data(), value14->Data() + value14->GetLength());
    ids.push_back(textId3);
    ids.push_back(textId4);
    return RowIds(ids);
}
Ref<Array<uint32_t>> EffectRow::GetReferencedIds() const { return RowIds({nameTextId, value3}); }
Ref<Array<uint32_t>> BattleActionRow::GetReferencedIds() const { return RowIds({nameTextId, value3, value4, value5}); }
Ref<Array<uint32_t>> ActorEffectRow::GetReferencedIds() const { return RowIds({value2, value3}); }
Ref<Array<uint32_t>> StepRow::GetReferencedIds() const { return RowIds({nameTextId}); }
Ref<Array<uint32_t>> Win88PageRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids = {titleTextId};
    RowIdsOfEntries(ids, valueItems, [](const PageValueItem& e) { return e.value; });
    RowIdsOfEntries(ids, valueTextItems, [](const PageValueTextItem& e) { return e.value; });
    return RowIds(ids);
}
Ref<Array<uint32_t>> Win79Row::GetReferencedIds() const
{
    std::vector<uint32_t> ids;
    RowIdsOfEntries(ids, values, [](uint32_t v) { return v; });
    return RowIds(ids, true);
}
Ref<Array<uint32_t>> Win106Row::GetReferencedIds() const { return RowIds({value3, value4, value7, value8}); }
bool Win106Row::HasFlag1() const { return BitFlags::TestUInt16Bit(value10, 1); }
bool Win106Row::HasFlag2() const { return BitFlags::TestUInt16Bit(value10, 2); }
bool Win106Row::HasFlag4() const { return BitFlags::TestUInt16Bit(value10, 4); }
bool Win106Row::HasFlag5() const { return BitFlags::TestUInt16Bit(value10, 5); }
bool Win106Row::HasFlag6() const { return BitFlags::TestUInt16Bit(value10, 6); }
bool Win106Row::HasFlag7() const { return BitFlags::TestUInt16Bit(value10, 7); }
Ref<Array<uint32_t>> Win56TriggerRow::GetReferencedIds() const { return RowIds({value5, messageTextId, value7}); }
Ref<Array<uint32_t>> Win56TextRow::GetReferencedIds() const { return RowIds({value5}); }
Ref<Array<Ref<String>>> Win56TextRow::GetTexts() const
{
    Ref<Array<Ref<String>>> texts = Array<Ref<String>>::New(10);
    const Ref<String> fields[10] = {text1, text2, text3, text4, text5, text6, text7, text8, text9, text10};
    for (int32_t i = 0; i < 10; ++i)
        texts->Data()[i] = fields[i];
    return texts;
}
Ref<Array<uint32_t>> Win57Row::GetReferencedIds() const { return RowIds({groupTextId, textId, detailTextId}); }
Ref<Array<uint32_t>> LevelUpRow::GetReferencedIds() const { return RowIds({value1, value2, value3}); }
Ref<Array<uint32_t>> UnlockRow::GetReferencedIds() const { return RowIds({nameTextId}); }
Ref<Array<uint32_t>> Win127AttrRow::GetReferencedIds() const { return RowIds({nameTextId, value3}); }
Ref<Array<uint32_t>> SceneUnitRow::GetReferencedIds() const { return RowIds({value}); }
Ref<Array<uint32_t>> TextVoiceRow::GetReferencedIds() const { return RowIds({textId}); }
Ref<Array<uint32_t>> Mod10Row::GetReferencedIds() const { return RowIds({value2, value10}); }
Ref<Array<uint32_t>> ProductRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids = {value3};
    RowIdsOfEntries(ids, amounts, [](uint32_t v) { return v; });
    return RowIds(ids);
}
Ref<Array<uint32_t>> Mod3Sub60Row::GetReferencedIds() const { return RowIds({textId, value5}); }
Ref<Array<uint32_t>> Win33Row::GetReferencedIds() const { return RowIds({static_cast<uint32_t>(value4)}); }
Ref<Array<uint32_t>> Win41Row::GetReferencedIds() const { return RowIds({value9, value10}); }
Ref<Array<uint32_t>> RewardTierRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids;
    RowIdsOfEntries(ids, tiers, [](const RewardTier& t) { return t.value2; });
    return RowIds(ids, true);
}
Ref<Array<uint32_t>> Mod4EntryRow::GetReferencedIds() const { return RowIds({value13, value14, value15}); }
Ref<Array<uint32_t>> BattleSceneRow::GetReferencedIds() const { return RowIds({value2}); }
Ref<Array<uint32_t>> StatCoefficientRow::GetReferencedIds() const { return RowIds({value2}); }
Ref<Array<uint32_t>> FeatureStepRow::GetReferencedIds() const { return RowIds({value11, value12}); }
Ref<Array<uint32_t>> TalentRow::GetReferencedIds() const { return RowIds({value2}); }
Ref<Array<uint32_t>> PlacementRow::GetReferencedIds() const { return RowIds({nameTextId}); }
Ref<Array<uint32_t>> SpecialBonusRow::GetReferencedIds() const { return RowIds({value2, value3}); }
// Every non-zero text id of the pages, page by page.
Ref<Array<uint32_t>> PagedTextRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids;
    if (pages.Get())
        for (const TextPage& page : *pages)
            if (page.textIds.Get())
                for (uint32_t id : *page.textIds)
                    if (id != 0)
                        ids.push_back(id);
    return RowIds(ids);
}
// The u32 fields at 44 and 48 of the row in memory.
Ref<Array<uint32_t>> TimedEffectRow::GetReferencedIds() const { return RowIds({nameTextId, value17}); }
Ref<Array<uint32_t>> ScenePlacementRow::GetReferencedIds() const { return RowIds({value11}); }
// The u32 fields at 4, 16 and 20 of the row in memory.
Ref<Array<uint32_t>> BattleSetupRow::GetReferencedIds() const { return RowIds({value4, value10, value11}); }
} // namespace Game
