#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/TableStoreState.h"
#include "Game/Log/GameLog.h"

#include <string>

namespace Game
{
using namespace System;

namespace
{
// The row of a key, the all-zero row for a missing key; NullReferenceException for a table never filled.
template<class K, class R>
R LookupRow(const Ref<Dictionary<K, R>>& table, K key)
{
    R row{};
    Filled(table).TryGetValue(key, row);
    return row;
}

// The same, but a table never filled answers the all-zero row too.
template<class K, class R>
R LookupRowOrZero(const Ref<Dictionary<K, R>>& table, K key)
{
    R row{};
    if (table.Get())
        table->TryGetValue(key, row);
    return row;
}

void LookupReport(const char* text, int64_t key)
{
    GAME_LOG1(String::New(std::string(text) + std::to_string(key)));
    (void)text;
    (void)key;
}

Ref<String> LookupText(uint32_t id)
{
    const TableHooks& hooks = Tables().hooks;
    Ref<String> text = hooks.GetText ? hooks.GetText(id) : nullptr;
    return text.Get() ? text : String::Empty();
}

template<class K, class V>
Ref<List<V>> LookupValues(const Ref<Dictionary<K, V>>& table)
{
    Dictionary<K, V>& t = Filled(table);
    Ref<List<V>> list = List<V>::New(t.Count());
    for (auto entry : t)
        list->Add(entry.Value);
    return list;
}

template<class K, class R>
void LookupWrite(const Ref<Dictionary<K, R>>& table, const R& row)
{
    Filled(table).set_Item(row.id, row);
}
} // namespace

// ---- Plain lookups ----

EffectRow ConfigTables::GetEffectRow(uint16_t id) { return LookupRow(Tables().effects, id); }
// Read by views and reply handlers that may run before the tables load: no table is no row.
EffectDisplayRow ConfigTables::GetEffectDisplayRow(uint16_t id) { return LookupRowOrZero(Tables().effectDisplays, id); }
LevelRow ConfigTables::GetLevelRow(uint16_t id) { return LookupRow(Tables().levels, id); }
RewardTierRow ConfigTables::GetValueListRow(uint16_t id) { return LookupRow(Tables().valueLists, id); }
Win127Row ConfigTables::GetWin127Row(uint8_t id) { return LookupRow(Tables().win127, id); }
ActorEffectRow ConfigTables::GetChanceRow(uint16_t id) { return LookupRow(Tables().chances, id); }
ScenePointRow ConfigTables::GetSceneFeatureRow(uint32_t id) { return LookupRow(Tables().sceneFeatures, id); }
Win79Row ConfigTables::GetLinkRow(uint16_t id) { return LookupRow(Tables().links, id); }
Win127AttrRow ConfigTables::GetWin127DetailRow(uint8_t id) { return LookupRow(Tables().win127Details, id); }
PlacementRow ConfigTables::GetPlacementRow(uint8_t id) { return LookupRow(Tables().placements, id); }
WatchRow ConfigTables::GetConditionWatchRow(uint16_t id) { return LookupRow(Tables().conditionWatches, id); }
BattleSetupRow ConfigTables::GetBattleEntryRow(uint16_t id) { return LookupRow(Tables().battleEntries, id); }
Win91Row ConfigTables::GetDualKeyRow(uint16_t id) { return LookupRow(Tables().dualKeys, id); }
TimedCueRow ConfigTables::GetActionAnimRow(uint16_t id) { return LookupRow(Tables().actionAnims, id); }
FeatureStepRow ConfigTables::GetPairValueRow(uint16_t id) { return LookupRow(Tables().pairValues, id); }
Win36Row ConfigTables::GetColorCodeRow(uint16_t id) { return LookupRow(Tables().colorCodes, id); }
DestinationRow ConfigTables::GetDestinationRow(uint16_t id) { return LookupRow(Tables().destinations, id); }
BattleUnitRow ConfigTables::GetBattleUnitRow(uint16_t id) { return LookupRow(Tables().battleUnits, id); }
BannedWordRow ConfigTables::GetFilterWordRow(uint16_t id) { return LookupRow(Tables().filterWords, id); }
Win88PageRow ConfigTables::GetWin88SlotRow(uint8_t id) { return LookupRow(Tables().win88Slots, id); }
Win27Row ConfigTables::GetWin27Row(uint16_t id) { return LookupRow(Tables().win27, id); }
Win56TriggerRow ConfigTables::GetWin56Row(uint16_t id) { return LookupRow(Tables().win56, id); }
Win106Row ConfigTables::GetWin106Row(uint16_t id) { return LookupRow(Tables().win106, id); }
IdBytesRow ConfigTables::GetHomeSpawnRow(uint16_t id) { return LookupRow(Tables().homeSpawns, id); }
StageFlagsRow ConfigTables::GetStageIndexRow(uint32_t id) { return LookupRow(Tables().stageIndexes, id); }
IdMapRow ConfigTables::GetActorRow(int32_t id) { return LookupRow(Tables().actors, id); }
Win56TextRow ConfigTables::GetWin56DetailRow(uint16_t id) { return LookupRow(Tables().win56Details, id); }
CountBonusRow ConfigTables::GetWin89Row(int32_t id) { return LookupRow(Tables().win89, id); }
RolePictureRow ConfigTables::GetWaitWindowRow(uint16_t id) { return LookupRow(Tables().waitWindows, id); }
PagedTextRow ConfigTables::GetScenePickRow(uint32_t id) { return LookupRow(Tables().scenePicks, id); }
WaveValueRow ConfigTables::GetMod5Sub32Row(uint16_t id) { return LookupRow(Tables().mod5Sub32, id); }
HighlightSetRow ConfigTables::GetItemUseRow(uint16_t id) { return LookupRow(Tables().itemUses, id); }
NamePartRow ConfigTables::GetNamePartRow(uint16_t id) { return LookupRow(Tables().nameParts, id); }
Win33Row ConfigTables::GetWin33Row(uint16_t id) { return LookupRow(Tables().win33, id); }
Win57Row ConfigTables::GetWin57Row(uint16_t id) { return LookupRow(Tables().win57, id); }
TextVoiceRow ConfigTables::GetTextVoiceRow(uint32_t id) { return LookupRow(Tables().textVoices, id); }
SceneUnitRow ConfigTables::GetSceneActionRow(uint16_t id) { return LookupRow(Tables().sceneActions, id); }
Win777Row ConfigTables::GetWin777Row(uint8_t id) { return LookupRow(Tables().win777, id); }
Win12SlotRow ConfigTables::GetSlotRow(uint16_t id) { return LookupRowOrZero(Tables().slots, id); }
IdPointsRow ConfigTables::GetHomeObjectRow(uint16_t id) { return LookupRow(Tables().homeObjects, id); }
ScenePlacementRow ConfigTables::GetHomeSceneRow(uint16_t id) { return LookupRow(Tables().homeScenes, id); }
MemberGroupRow ConfigTables::GetMemberGroupRow(uint8_t id) { return LookupRow(Tables().memberGroups, id); }
BattleGroupRow ConfigTables::GetBattleConditionRow(uint16_t id) { return LookupRow(Tables().battleConditions, id); }
ValueSetRow ConfigTables::GetAuxiliaryRow(uint16_t id) { return LookupRow(Tables().auxiliary, id); }
Win41Row ConfigTables::GetWin41Row(uint16_t id) { return LookupRow(Tables().win41, id); }

// ---- Lookups with their own answers ----

EffectSequenceRow ConfigTables::GetEffectSequenceRow(int32_t id)
{
    EffectSequenceRow row{};
    if (Tables().mapEffectSequences.Get() && Tables().mapEffectSequences->TryGetValue(id, row))
        return row;
    if (Tables().effectSequences.Get() && Tables().effectSequences->TryGetValue(id, row))
        return row;
    return EffectSequenceRow{};
}

RewardGroupRow ConfigTables::GetRewardGroup(uint16_t id) { return LookupRowOrZero(Tables().rewardGroups, id); }
ModelSetupRow ConfigTables::GetModelRow(uint16_t id) { return LookupRowOrZero(Tables().models, id); }

bool ConfigTables::TryGetItemRow(uint16_t id, ItemRow& row)
{
    row = ItemRow{};
    if (Filled(Tables().items).TryGetValue(id, row))
        return true;
    row = ItemRow{};
    LookupReport("No item row of id ", id);
    return false;
}

bool ConfigTables::HasItemRow(uint16_t id)
{
    if (Filled(Tables().items).ContainsKey(id))
        return true;
    LookupReport("Item row missing: ", id);
    return false;
}

Ref<UnitEntry> ConfigTables::GetUnitEntry(int32_t id)
{
    Ref<UnitEntry> entry;
    if (Tables().unitEntries.Get())
        Tables().unitEntries->TryGetValue(id, entry);
    return entry;
}

Ref<String> ConfigTables::GetUnitEntryName(int32_t id)
{
    Ref<UnitEntry> entry;
    if (!Filled(Tables().unitEntries).TryGetValue(id, entry) || entry.Get() == nullptr)
        return String::Empty();
    return LookupText(static_cast<uint32_t>(entry->NameTextId));
}

BattleSceneRow ConfigTables::GetBattleSceneRow(uint32_t id)
{
    auto& table = Filled(Tables().battleScenes);
    BattleSceneRow row{};
    if (table.TryGetValue(id, row) || table.TryGetValue(1, row))
        return row;
    row = BattleSceneRow{};
    row.slots = Array<uint8_t>::New(8);
    return row;
}

MapSettingsRow ConfigTables::GetMapDetailRow(uint32_t id)
{
    auto& table = Filled(Tables().mapDetails);
    MapSettingsRow row{};
    if (table.TryGetValue(id, row) || table.TryGetValue(99, row))
        return row;
    return MapSettingsRow{};
}

LevelUpRow ConfigTables::GetWin10Row(uint16_t id)
{
    auto& table = Filled(Tables().win10);
    LevelUpRow row{};
    if (table.TryGetValue(id, row) || table.TryGetValue(0, row))
        return row;
    // A table without the level and without row 0 (delivered empty, for one) answers as every
    // other lookup does for a missing row.
    return LevelUpRow{};
}

uint16_t ConfigTables::GetStageFirstValue(uint32_t id, int32_t kind)
{
    StageValueRow row{};
    if (!Filled(Tables().stageValues).TryGetValue(id, row) || kind < 1 || kind > 3 || !row.valuesA.Get())
        return 0;
    return row.valuesA->Data()[kind - 1];
}

uint16_t ConfigTables::GetStageSecondValue(uint32_t id, int32_t kind)
{
    StageValueRow row{};
    if (!Filled(Tables().stageValues).TryGetValue(id, row) || kind < 1 || kind > 3 || !row.valuesB.Get())
        return 0xFFFF;
    return row.valuesB->Data()[kind - 1];
}

BattleSwitches ConfigTables::GetBattleSwitches(uint8_t kind)
{
    BattleSwitches r{};
    if (Tables().battleSwitches.Get() && Tables().battleSwitches->TryGetValue(kind, r))
        return r;
    return BattleSwitches::Defaults();
}

TimedEffectRow ConfigTables::GetTimedEffectRow(uint16_t id)
{
    TimedEffectRow row{};
    if (Tables().mapTimedEffects.Get() && Tables().mapTimedEffects->TryGetValue(id, row))
        return row;
    if (Tables().timedEffects.Get() && Tables().timedEffects->TryGetValue(id, row))
        return row;
    return TimedEffectRow{};
}

void ConfigTables::FillModelTimingRows(const std::vector<ModelTimingRow>& rows)
{
    Tables().modelTimings.clear();
    for (const ModelTimingRow& row : rows)
        Tables().modelTimings[row.Id] = row;
}

void ConfigTables::BuildModelTimingTable(const Ref<Array<ModelTimingEntryRow>>& rows)
{
    std::vector<ModelTimingRow> models;
    std::unordered_map<int32_t, size_t> slots;
    if (rows.Get() != nullptr)
        for (const ModelTimingEntryRow& entry : *rows)
        {
            auto [slot, added] = slots.try_emplace(entry.id, models.size());
            if (added)
            {
                models.emplace_back();
                models.back().InitDefaults();
                models.back().Id = entry.id;
            }
            ModelTimingRow& model = models[slot->second];
            model.timings->set_Item(entry.key, ModelTiming{entry.lengthMs, entry.hits});
            model.flags->set_Item(entry.key, ModelTimingFlags{entry.flag0, entry.flag1});
        }
    FillModelTimingRows(models);
}

bool ConfigTables::HasModelTimingRows() { return !Tables().modelTimings.empty(); }

const ModelTimingRow* ConfigTables::FindModelTimingRow(int32_t modelId)
{
    const auto found = Tables().modelTimings.find(modelId);
    return found == Tables().modelTimings.end() ? nullptr : &found->second;
}

bool ConfigTables::IsSceneFeatureOpen(uint32_t id)
{
    const ScenePointRow row = Filled(Tables().sceneFeatures).get_Item(id);
    if (row.unlockFlag == 0)
        return true;
    return Tables().hooks.HasFlagB && Tables().hooks.HasFlagB(row.unlockFlag);
}

RandomSequenceRow ConfigTables::GetByteSequenceRow(int32_t id)
{
    RandomSequenceRow row{};
    if (Tables().byteSequences.Get() && Tables().byteSequences->TryGetValue(id, row))
        return row;
    row = RandomSequenceRow{};
    row.values = Array<uint8_t>::New(100);
    return row;
}

SceneCellRow ConfigTables::GetModelPartRow(uint16_t first, uint16_t second)
{
    return LookupRow(Tables().modelParts, (static_cast<uint32_t>(first) << 16) | second);
}

RankRow ConfigTables::GetRoleKindRow(const RoleRecord& role)
{
    const uint8_t key = static_cast<uint8_t>(role.rank + (IsMainRoleId(role.roleId) ? 101 : 1));
    return LookupRow(Tables().roleKinds, key);
}

uint16_t ConfigTables::GetDestinationId(uint16_t from, uint16_t to)
{
    Ref<Dictionary<uint16_t, uint16_t>> next;
    uint16_t id = 0;
    if (Filled(Tables().destinationRoutes).TryGetValue(from, next) && next.Get())
        next->TryGetValue(to, id);
    return id;
}

Ref<List<UnlockRow>> ConfigTables::GetUnlockRowList(uint8_t group)
{
    Ref<List<UnlockRow>> list;
    Filled(Tables().unlocks).TryGetValue(group, list);
    return list;
}

bool ConfigTables::TryGetMod4Sub17Row(uint16_t id, Mod4EntryRow& row)
{
    row = Mod4EntryRow{};
    if (Filled(Tables().mod4Sub17).TryGetValue(id, row))
        return true;
    row = Mod4EntryRow{};
    return false;
}

bool ConfigTables::HasTextVoice(uint32_t id) { return Tables().textVoices.Get() && Tables().textVoices->ContainsKey(id); }

bool ConfigTables::IsChapterHeader(uint32_t id)
{
    StageFlagsRow row{};
    return Filled(Tables().stageIndexes).TryGetValue(id, row) && row.flag1 != 0 && row.flag2 == 0;
}

bool ConfigTables::IsStageFlagSet(uint32_t key)
{
    StageRow row{};
    if (!Filled(Tables().stages).TryGetValue(key, row))
        return false;
    return Tables().hooks.HasFlagB && Tables().hooks.HasFlagB(row.flagId);
}

ActivityRow ConfigTables::GetActivityRow(int32_t id) { return LookupRowOrZero(Tables().activities, id); }
ClassSkillRow ConfigTables::GetClassSkill(uint8_t roleClass, uint8_t skillKey)
{
    return LookupRowOrZero(Tables().classSkills, static_cast<uint16_t>(roleClass << 8 | skillKey));
}

bool ConfigTables::IsActivityUnlocked(int32_t id)
{
    const uint16_t flag = GetActivityRow(id).prerequisiteFlag;
    return flag == 0 || (Tables().hooks.HasFlagB && Tables().hooks.HasFlagB(flag));
}

bool ConfigTables::IsStageOpened(uint32_t key)
{
    StageRow row{};
    if (!Tables().stages.Get() || !Tables().stages->TryGetValue(key, row) || row.flagId2 == 0)
        return false;
    return Tables().hooks.HasFlagB && Tables().hooks.HasFlagB(row.flagId2);
}

Ref<String> ConfigTables::FindByteText(uint8_t key)
{
    const Ref<Array<TextListRow>>& list = GetTextList();
    if (list.Get() == nullptr)
        ThrowNullReferenceException();
    for (const TextListRow& row : *list)
        if (row.key == key)
            return row.text.Get() ? row.text : String::Empty();
    return String::Empty();
}

// ---- Whole tables ----

Ref<Dictionary<uint8_t, ProductRow>> ConfigTables::ByteKeyRows() { return Tables().byteKeys; }
Ref<Dictionary<uint32_t, StageRow>> ConfigTables::StageRows() { return Tables().stages; }
Ref<Dictionary<int32_t, ActivityRow>> ConfigTables::ActivityRows() { return Tables().activities; }
Ref<Dictionary<uint16_t, Win79Row>> ConfigTables::LinkRows() { return Tables().links; }
Ref<Dictionary<uint16_t, Win33Row>> ConfigTables::Win33Rows() { return Tables().win33; }
Ref<Dictionary<uint16_t, IdBytesRow>> ConfigTables::HomeSpawnRows()
{
    return Tables().homeSpawns.Get() ? Tables().homeSpawns : Dictionary<uint16_t, IdBytesRow>::New();
}
Ref<Dictionary<uint32_t, StageFlagsRow>> ConfigTables::StageIndexRows() { return Tables().stageIndexes; }
Ref<Dictionary<uint8_t, MemberGroupRow>> ConfigTables::MemberGroupRows() { return Tables().memberGroups; }
Ref<Dictionary<uint16_t, WatchRow>> ConfigTables::ConditionWatchRows() { return Tables().conditionWatches; }
Ref<Dictionary<uint32_t, ScenePointRow>> ConfigTables::SceneFeatureRows() { return Tables().sceneFeatures; }
Ref<List<Win106Row>> ConfigTables::Win106RowList() { return Tables().win106List; }
Ref<Dictionary<uint8_t, Win127Row>> ConfigTables::Win127Rows() { return Tables().win127; }
Ref<Dictionary<uint8_t, Win127AttrRow>> ConfigTables::Win127DetailRows() { return Tables().win127Details; }
Ref<Dictionary<uint16_t, IdPointsRow>> ConfigTables::HomeObjectRows()
{
    return Tables().homeObjects.Get() ? Tables().homeObjects : Dictionary<uint16_t, IdPointsRow>::New();
}
Ref<Dictionary<uint16_t, RoleRow>> ConfigTables::RoleRows() { return Tables().roles; }
Ref<Dictionary<uint16_t, ScenePlacementRow>> ConfigTables::HomeSceneRows() { return Tables().homeScenes; }
Ref<Dictionary<uint16_t, Win36Row>> ConfigTables::ColorCodeRows() { return Tables().colorCodes; }
Ref<Dictionary<uint16_t, Ref<List<Mod3Sub60Row>>>> ConfigTables::GetWin91EntryLists() { return Tables().win91Entries; }
Ref<Dictionary<uint8_t, Ref<List<Mod4Sub23Row>>>> ConfigTables::ActionSlotLists() { return Tables().actionSlots; }
Ref<Dictionary<uint8_t, Win88PageRow>> ConfigTables::Win88SlotRows() { return Tables().win88Slots; }
Ref<Dictionary<uint16_t, TalentRow>> ConfigTables::Win71Rows() { return Tables().win71; }
Ref<Dictionary<uint16_t, Win41Row>> ConfigTables::Win41Rows() { return Tables().win41; }
Ref<Dictionary<uint16_t, Win56TriggerRow>> ConfigTables::Win56Rows() { return Tables().win56; }
Ref<Dictionary<int32_t, CountBonusRow>> ConfigTables::Win89Rows() { return Tables().win89; }
Ref<Dictionary<uint16_t, MapRow>> ConfigTables::MapRows() { return Tables().maps; }
Ref<Dictionary<uint32_t, MapSettingsRow>> ConfigTables::MapDetailRows() { return Tables().mapDetails; }
Ref<Dictionary<uint16_t, FeatureStepRow>> ConfigTables::PairValueRows() { return Tables().pairValues; }
Ref<Dictionary<uint16_t, EffectRow>> ConfigTables::EffectRows() { return Tables().effects; }
Ref<Dictionary<uint16_t, EffectDisplayRow>> ConfigTables::EffectDisplayRows() { return Tables().effectDisplays; }
Ref<Dictionary<uint16_t, BattleActionRow>> ConfigTables::BattleActionRows() { return Tables().battleActions; }
Ref<Dictionary<uint16_t, ItemRow>> ConfigTables::ItemRows() { return Tables().items; }
Ref<Dictionary<uint16_t, BattleSetupRow>> ConfigTables::BattleEntryRows() { return Tables().battleEntries; }
Ref<Dictionary<uint16_t, GoodsRow>> ConfigTables::GoodsRows() { return Tables().goods; }
Ref<Dictionary<uint16_t, ValueSetRow>> ConfigTables::AuxiliaryRows() { return Tables().auxiliary; }
Ref<Dictionary<uint16_t, StepRow>> ConfigTables::StepRows() { return Tables().steps; }
Ref<Dictionary<uint16_t, RewardTierRow>> ConfigTables::ValueListRows() { return Tables().valueLists; }
Ref<Dictionary<uint16_t, Win57Row>> ConfigTables::Win57Rows() { return Tables().win57; }

// ---- New lists and counts ----

Ref<List<GoodsRow>> ConfigTables::ListGoodsRows() { return LookupValues(Tables().goods); }
Ref<List<Win91Row>> ConfigTables::ListDualKeyRows() { return LookupValues(Tables().dualKeys); }
Ref<List<ItemRow>> ConfigTables::ListItemRows() { return LookupValues(Tables().items); }
Ref<List<BannedWordRow>> ConfigTables::ListFilterWordRows() { return LookupValues(Tables().filterWords); }
Ref<List<GrowthRow>> ConfigTables::ListGrowthRows()
{
    if (!Tables().growth.Get())
    {
        GAME_LOG1(String::New("The growth table is not loaded."));
        return nullptr;
    }
    return LookupValues(Tables().growth);
}
Ref<List<Mod10Row>> ConfigTables::ListHandlerTableRows()
{
    return Tables().handlers.Get() ? LookupValues(Tables().handlers) : nullptr;
}
Ref<Array<uint16_t>> ConfigTables::ListWaitWindowIds() { return Filled(Tables().waitWindows).KeysToArray(); }

int32_t ConfigTables::CountFilterWordRows() { return Filled(Tables().filterWords).Count(); }
Ref<Dictionary<int32_t, RandomSequenceRow>> ConfigTables::ByteSequenceRows() { return Tables().byteSequences; }
const void* ConfigTables::ByteSequenceRowsIdentity() { return Tables().byteSequences.Get(); }
int32_t ConfigTables::CountByteSequenceRows() { return Tables().byteSequences.Get() ? Tables().byteSequences->Count() : 0; }
int32_t ConfigTables::CountPairValueRows() { return Tables().pairValues.Get() ? Tables().pairValues->Count() : 0; }
int32_t ConfigTables::CountNamePartRows() { return Filled(Tables().nameParts).Count(); }
int32_t ConfigTables::CountLevelRows() { return Filled(Tables().levels).Count(); }
int32_t ConfigTables::CountWin88SlotRows() { return Filled(Tables().win88Slots).Count(); }
int32_t ConfigTables::CountDualKeyRows() { return Filled(Tables().dualKeys).Count(); }
int32_t ConfigTables::CountWin777Rows() { return Tables().win777.Get() ? Tables().win777->Count() : 0; }

void ConfigTables::SetRewardGroup(const RewardGroupRow& row) { LookupWrite(Tables().rewardGroups, row); }
void ConfigTables::SetLinkRow(const Win79Row& row) { LookupWrite(Tables().links, row); }
void ConfigTables::SetValueListRow(const RewardTierRow& row) { LookupWrite(Tables().valueLists, row); }

// ---- Derived queries ----

bool ConfigTables::TryGetByteKeyRow(int32_t id, ProductRow& row)
{
    if (id < 0 || id > 255)
    {
        GAME_LOG1(String::New("Product row id outside 0-255."));
        return false;
    }
    ProductRow found{};
    if (Filled(Tables().byteKeys).TryGetValue(static_cast<uint8_t>(id), found))
    {
        row = found;
        return true;
    }
    LookupReport("No product row of id ", id);
    return false;
}

namespace
{
template<class Match>
const FeatureStepRow* LookupFirstPair(Match match)
{
    for (auto entry : Filled(Tables().pairValues))
        if (match(entry.Value))
            return &entry.Value;
    return nullptr;
}
} // namespace

uint16_t ConfigTables::FindPairValueRowId(int32_t kind, int32_t subKey)
{
    for (auto entry : Filled(Tables().pairValues))
        if (entry.Value.group == kind && entry.Value.step == subKey)
            return entry.Key;
    return 0;
}

uint16_t ConfigTables::GetPairBaseValue(int32_t kind) { return GetPairValue(kind, 0); }

uint16_t ConfigTables::GetPairValue(int32_t kind, int32_t subKey)
{
    const FeatureStepRow* row =
        LookupFirstPair([&](const FeatureStepRow& r) { return r.group == kind && r.step == subKey; });
    return row ? row->result : 0;
}

StageRow ConfigTables::GetStageRow(uint32_t key) { return LookupRow(Tables().stages, key); }

int32_t ConfigTables::CountSectionStages(int32_t chapter, int32_t section)
{
    if (chapter == 0 || section == 0)
        return 0;
    int32_t count = 0;
    for (auto entry : Filled(Tables().stageIndexes))
    {
        const StageFlagsRow& r = entry.Value;
        if (r.flag1 != chapter || r.flag2 != section || r.value4 == 0)
            continue;
        const uint32_t key = r.flag1 * 100000u + r.flag2 * 1000u + r.value4 * 10u + 1u;
        if (GetStageRow(key).value4 != 4)
            ++count;
    }
    return count;
}

Ref<String> ConfigTables::GetSectionName(int32_t chapter, int32_t section)
{
    for (auto entry : Filled(Tables().stageIndexes))
    {
        const StageFlagsRow& r = entry.Value;
        if (r.value4 == 0 && r.flag1 == chapter && r.flag2 == section)
            return r.value5 == 0 ? String::Empty() : LookupText(r.value5);
    }
    return String::Empty();
}

Ref<List<uint16_t>> ConfigTables::FindItemIdsByParam(int32_t value)
{
    Ref<List<uint16_t>> ids = List<uint16_t>::New();
    for (auto entry : Filled(Tables().items))
    {
        const ItemRow& r = entry.Value;
        if (r.kind == 162 && r.value14.Get() && r.value14->GetLength() > 0 &&
            static_cast<int64_t>(r.value14->Data()[0]) == value)
            ids->Add(entry.Key);
    }
    return ids;
}

namespace
{
// Walks the member groups while the result still holds its not-found value.
template<class Step>
void LookupMembers(uint8_t kind, Step step)
{
    for (auto entry : Filled(Tables().memberGroups))
    {
        const MemberGroupRow& g = entry.Value;
        if (kind != 1 && kind != 2)
        {
            GAME_LOG1(String::New("Member kind " + std::to_string(kind) + " is neither 1 nor 2."));
            continue;
        }
        if (!step(g, kind == 1 ? g.KindOne : g.KindTwo))
            return;
    }
}
} // namespace

uint8_t ConfigTables::FindMemberGroup(uint8_t kind, uint16_t member)
{
    uint8_t result = 0;
    LookupMembers(kind, [&](const MemberGroupRow& g, const Ref<List<uint16_t>>& list) {
        result = list.Get() && list->Contains(member) ? g.GroupId : 0;
        return result == 0;
    });
    return result;
}

int32_t ConfigTables::FindMemberIndex(uint8_t kind, uint16_t member)
{
    int32_t result = -1;
    LookupMembers(kind, [&](const MemberGroupRow&, const Ref<List<uint16_t>>& list) {
        result = list.Get() ? list->IndexOf(member) : -1;
        return result == -1;
    });
    return result;
}

Ref<List<BattleGroupRow>> ConfigTables::GetBattleConditionRows(uint16_t group)
{
    Ref<List<BattleGroupRow>> rows = List<BattleGroupRow>::New();
    for (auto entry : Filled(Tables().battleConditions))
    {
        if (entry.Value.groupId == group)
            rows->Add(entry.Value);
        else if (rows->Count() > 0)
            break;
    }
    return rows;
}

GoodsRow ConfigTables::GetGoodsRow(uint16_t id)
{
    GoodsRow row{};
    if (Filled(Tables().goods).TryGetValue(id, row))
        return row;
    LookupReport("No goods row of id ", id);
    return GoodsRow{};
}

uint16_t ConfigTables::FindDualKeyRowId(int32_t first, int32_t second)
{
    for (auto entry : Filled(Tables().dualKeys))
        if (entry.Value.value3 == first && entry.Value.value4 == second)
            return entry.Key;
    return 0;
}

Win79Row ConfigTables::FindLinkRow(uint16_t secondaryId)
{
    // Asked by the activities, also before the tables load: no table is no row.
    if (!Tables().links)
        return Win79Row{};
    for (auto entry : *Tables().links)
        if (entry.Value.groupValue == secondaryId)
            return entry.Value;
    return Win79Row{};
}

IdSetRow ConfigTables::FindIdSetRow(uint16_t secondaryId)
{
    for (auto entry : Filled(Tables().idSets))
        if (entry.Value.linkId == secondaryId)
            return entry.Value;
    return IdSetRow{};
}

namespace
{
Ref<List<Mod4EntryRow>> LookupCategory(uint8_t category)
{
    Ref<List<Mod4EntryRow>> all = LookupValues(Tables().mod4Sub17);
    Ref<List<Mod4EntryRow>> rows = List<Mod4EntryRow>::New();
    for (int32_t i = 0; i < all->Count(); ++i)
        if ((*all)[i].value2 == category)
            rows->Add((*all)[i]);
    return rows;
}
} // namespace

bool ConfigTables::HasMod4Sub17Rows() { return Tables().mod4Sub17.Get() != nullptr; }
Ref<List<Mod4EntryRow>> ConfigTables::GetCategoryOneRows() { return LookupCategory(1); }
Ref<List<Mod4EntryRow>> ConfigTables::GetCategoryTenRows() { return LookupCategory(10); }
Ref<List<Mod4EntryRow>> ConfigTables::GetCategoryTwentyRows() { return LookupCategory(20); }
Ref<List<Mod4EntryRow>> ConfigTables::GetCategoryTwoRows() { return LookupCategory(2); }

UnlockRow ConfigTables::GetUnlockRow(int32_t id)
{
    for (auto entry : Filled(Tables().unlocks))
        for (int32_t i = 0; entry.Value.Get() && i < entry.Value->Count(); ++i)
            if ((*entry.Value)[i].id == id)
                return (*entry.Value)[i];
    return UnlockRow{};
}

Ref<List<Mod4Sub23Row>> ConfigTables::GetActionSlotRows(uint8_t group)
{
    Ref<List<Mod4Sub23Row>> list;
    Filled(Tables().actionSlots).TryGetValue(group, list);
    return list;
}

Mod4Sub23Row ConfigTables::GetActionSlotRow(uint8_t group, int32_t position)
{
    Ref<List<Mod4Sub23Row>> list = GetActionSlotRows(group);
    if (list.Get() && position >= 0 && position < list->Count())
        return (*list)[position];
    return Mod4Sub23Row{};
}

// ---- Mapped texts ----

Ref<String> ConfigTables::GetMappedText(uint8_t group, int32_t offset)
{
    uint32_t base = 0;
    if (!Filled(Tables().mappedTexts).TryGetValue(group, base))
        return String::Empty();
    return LookupText(base + static_cast<uint32_t>(offset));
}

Ref<List<uint32_t>> ConfigTables::CollectMappedTextIds()
{
    // The probes read the text table itself: no placeholders, no voices, no log of a missing id.
    const TextTable* texts = GetTextTable();
    auto present = [texts](uint32_t id) {
        Ref<String> text;
        return texts != nullptr && texts->TryGetValue(static_cast<int32_t>(id), text) && text.Get() && text->Length() > 0;
    };
    Ref<List<uint32_t>> ids = List<uint32_t>::New();
    for (auto entry : Filled(Tables().mappedTexts))
        for (uint32_t i = 0;; ++i)
        {
            if (present(entry.Value + i))
                ids->Add(entry.Value + i);
            else if (i >= 2)
                break;
        }
    return ids;
}

Ref<UnitEntry> ConfigTables::FindRowById(int32_t id) { return GetUnitEntry(id); }

uint16_t MemberGroupRow::LookupValue(int32_t kind) const
{
    const uint16_t id = FirstId(kind);
    if (id == 0)
        return 0;
    const Ref<UnitEntry> entry = ConfigTables::FindRowById(id);
    return entry.Get() ? entry->Id : 0;
}
} // namespace Game
