#include "Game/Data/TableStoreState.h"

#include "Game/Data/Rows/SceneUnitRows.h"

#include "Game/Log/GameLog.h"

#include <algorithm>
#include <type_traits>
#include <string>
#include <vector>

namespace Game
{
using namespace System;

TableStore& Tables()
{
    static TableStore* s = new TableStore();
    return *s;
}

TableHooks& ConfigTables::Hooks() { return Tables().hooks; }

namespace
{
enum class BuildMode
{
    Replace, // a new table, empty when no rows arrive
    Clear,   // the table is emptied in place (created when absent), then filled
    Keep,    // the table only gains keys
};

struct BuildRule
{
    BuildMode mode = BuildMode::Replace;
    bool defaultCapacity = false;
    bool skipZero = false;
    // Dropped rows reported to the game log: the text, then the key.
    const char* report = nullptr;
    bool reportZero = true;
    // Keep mode: create the table even when no rows arrive.
    bool createWhenEmpty = false;
    // Replace mode: no rows leave the table as it was (the login text tables).
    bool keepWhenEmpty = false;
};

void BuildReport(const char* text, uint64_t key)
{
    GAME_LOG1(String::New(std::string(text) + std::to_string(key)));
    (void)text;
    (void)key;
}

template<class K, class V>
Ref<Dictionary<K, V>> BuildNewTable(int32_t capacity)
{
    Ref<Dictionary<K, V>> table = Dictionary<K, V>::New();
    table->Ctor(capacity);
    return table;
}

// Opens a table for a delivery of n rows per the rule; false when nothing is to be added.
template<class K, class V>
bool BuildOpen(Ref<Dictionary<K, V>>& table, int32_t n, const BuildRule& rule)
{
    const int32_t capacity = rule.defaultCapacity ? 0 : n;
    switch (rule.mode)
    {
    case BuildMode::Replace:
        if (n < 1 && rule.keepWhenEmpty)
            return false;
        table = BuildNewTable<K, V>(capacity);
        return n >= 1;
    case BuildMode::Clear:
        if (table.Get())
            table->Clear();
        else
            table = BuildNewTable<K, V>(capacity);
        return n >= 1;
    case BuildMode::Keep:
        if (n < 1 && !rule.createWhenEmpty)
            return false;
        if (!table.Get())
            table = BuildNewTable<K, V>(0);
        return n >= 1;
    }
    return false;
}

// The common handler: each kept row under its key, the first row of a key winning.
template<class K, class V, class R, class KeyOf, class Keep, class ValueOf>
void BuildTable(Ref<Dictionary<K, V>>& table, const Ref<Array<R>>& rows, const BuildRule& rule, KeyOf keyOf, Keep keep,
                ValueOf valueOf)
{
    if (rows.Get() == nullptr)
        ThrowNullReferenceException();
    const int32_t n = rows->GetLength();
    if (!BuildOpen(table, n, rule))
        return;
    Dictionary<K, V>& t = *table;
    for (int32_t i = 0; i < n; ++i)
    {
        const R& row = rows->Data()[i];
        if (!keep(row))
            continue;
        const K key = keyOf(row, i);
        const bool zero = rule.skipZero && key == 0;
        if (zero || t.ContainsKey(key))
        {
            if (rule.report && (!zero || rule.reportZero))
                BuildReport(rule.report, static_cast<uint64_t>(key));
            continue;
        }
        t.Add(key, valueOf(row));
    }
}

auto BuildAll = [](const auto&) { return true; };
auto BuildCopy = [](const auto& row) { return row; };
auto BuildKeyId = [](const auto& row, int32_t) { return row.id; };

// The scene units are the rows of the timed-effect tables read through the unit's field names
// (the two rows share one layout): the kept rows, field by field, their placement points as the
// unit's candidate positions.
SceneUnitDefRow SceneUnitRowOf(const TimedEffectRow& r)
{
    SceneUnitDefRow u{};
    u.id = r.id;
    u.raw2 = r.value2;
    u.effectRowId = r.effectId;
    u.raw6 = static_cast<uint16_t>(r.value4 | (r.value5 << 8));
    u.raw8 = r.value6;
    u.interactionId = r.value7;
    u.raw16 = r.value8;
    u.x = r.timing.first;
    u.z = r.timing.second;
    u.raw28 = static_cast<uint32_t>(r.pair2.first);
    u.raw32 = static_cast<uint32_t>(r.pair2.second);
    u.rotation = r.value11;
    u.raw38 = r.value12;
    u.kind = r.value13;
    u.raw40 = static_cast<uint32_t>(r.value14) | (static_cast<uint32_t>(r.value15) << 16);
    u.nameTextId = r.nameTextId;
    u.titleTextId = r.value17;
    u.scale = r.value18;
    u.raw54 = r.value19;
    u.greetingTextId = r.value20;
    u.talkFlag = static_cast<uint8_t>(r.value21 & 0xFF);
    u.raw61 = static_cast<uint8_t>(r.value21 >> 8);
    u.unitType = r.value22;
    u.raw72 = r.value24;
    if (r.points.Get() != nullptr)
    {
        const int32_t n = r.points->GetLength();
        u.candidates = Array<SceneUnitCandidate>::New(n);
        for (int32_t i = 0; i < n; ++i)
        {
            const TimedEffectPoint& p = r.points->Data()[i];
            SceneUnitCandidate& c = u.candidates->Data()[i];
            c.x = p.pair.first;
            c.z = p.pair.second;
            c.absentTask = p.value2;
            c.activeTask = p.value3;
            c.lowestStep = p.value4;
            c.highestStep = p.value5;
            c.clearFlag = p.value6;
            c.setFlag = p.value7;
        }
    }
    return u;
}

Ref<Array<SceneUnitDefRow>> SceneUnitRowsOf(const Ref<Array<TimedEffectRow>>& rows)
{
    std::vector<SceneUnitDefRow> kept;
    for (int32_t i = 0; i < rows->GetLength(); ++i)
        if (rows->Data()[i].effectId != 0)
            kept.push_back(SceneUnitRowOf(rows->Data()[i]));
    Ref<Array<SceneUnitDefRow>> out = Array<SceneUnitDefRow>::New(static_cast<int32_t>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        out->Data()[i] = kept[i];
    return out;
}

template<class K, class V, class R>
void BuildById(Ref<Dictionary<K, V>>& table, const Ref<Array<R>>& rows, const BuildRule& rule)
{
    BuildTable(table, rows, rule, [](const R& row, int32_t) { return static_cast<K>(row.id); }, BuildAll, BuildCopy);
}

constexpr BuildRule kReplace{BuildMode::Replace, false, false};
constexpr BuildRule kReplaceSkip{BuildMode::Replace, false, true};
constexpr BuildRule kClear{BuildMode::Clear, false, false};
constexpr BuildRule kClearSkip{BuildMode::Clear, false, true};
constexpr BuildRule kClearDefaultSkip{BuildMode::Clear, true, true};
constexpr BuildRule kKeep{BuildMode::Keep, true, false};
constexpr BuildRule kReplaceUnlessEmpty{.mode = BuildMode::Replace, .keepWhenEmpty = true};

BuildRule BuildReporting(BuildRule rule, const char* text, bool reportZero = true)
{
    rule.report = text;
    rule.reportZero = reportZero;
    return rule;
}

// Rows grouped by a key into lists in file order.
template<class K, class R, class KeyOf>
void BuildGroups(GroupedOf<K, R>& table, const Ref<Array<R>>& rows, KeyOf keyOf,
                 bool (*keep)(const std::type_identity_t<R>&))
{
    if (rows.Get() == nullptr)
        ThrowNullReferenceException();
    const int32_t n = rows->GetLength();
    if (!BuildOpen(table, n, BuildRule{BuildMode::Clear, true}))
        return;
    for (const R& row : *rows)
    {
        if (keep && !keep(row))
            continue;
        const K key = keyOf(row);
        Ref<List<R>> list;
        if (!table->TryGetValue(key, list))
        {
            list = List<R>::New();
            table->Add(key, list);
        }
        list->Add(row);
    }
}
} // namespace

// ---- Handlers ----

void ConfigTables::BuildMapTable(const Ref<Array<MapRow>>& rows) { BuildById(Tables().maps, rows, kReplaceSkip); }
void ConfigTables::BuildMapDetailTable(const Ref<Array<MapSettingsRow>>& rows)
{
    BuildById(Tables().mapDetails, rows, kReplaceSkip);
}
void ConfigTables::BuildWaitWindowTable(const Ref<Array<RolePictureRow>>& rows)
{
    BuildById(Tables().waitWindows, rows, kReplaceSkip);
    // The loading window picks its pictures from the same rows: key the row id, valid when the id
    // is not 0.
    std::vector<std::pair<uint16_t, LoadingPicture>> pictures;
    for (int32_t i = 0; rows.Get() != nullptr && i < rows->GetLength(); ++i)
    {
        const RolePictureRow& row = rows->Data()[i];
        pictures.push_back({row.id, LoadingPicture{uint8_t(row.id != 0 ? 1 : 0), row.pictureNumber, row.roleId}});
    }
    SetLoadingPictures(std::move(pictures));
}
void ConfigTables::BuildRoleTable(const Ref<Array<RoleRow>>& rows) { BuildById(Tables().roles, rows, kReplaceSkip); }
void ConfigTables::BuildBattleEntryTable(const Ref<Array<BattleSetupRow>>& rows)
{
    BuildById(Tables().battleEntries, rows, kReplaceSkip);
}
void ConfigTables::BuildItemTable(const Ref<Array<ItemRow>>& rows)
{
    BuildById(Tables().items, rows, BuildReporting(kReplaceSkip, "Item row dropped, id 0 or repeated: "));
}
void ConfigTables::BuildRewardGroupTable(const Ref<Array<RewardGroupRow>>& rows)
{
    BuildById(Tables().rewardGroups, rows, kReplaceSkip);
}
void ConfigTables::BuildHomeSpawnTable(const Ref<Array<IdBytesRow>>& rows)
{
    BuildById(Tables().homeSpawns, rows, kClearSkip);
}
void ConfigTables::BuildHomeObjectTable(const Ref<Array<IdPointsRow>>& rows)
{
    BuildById(Tables().homeObjects, rows, kClearSkip);
}
void ConfigTables::DropHomeObjectTable() { Tables().homeObjects = nullptr; }

void ConfigTables::BuildEffectSequenceTable(const Ref<Array<EffectSequenceTableRow>>& rows)
{
    BuildRule rule = kKeep;
    rule.skipZero = true;
    rule.createWhenEmpty = true;
    BuildTable(Tables().effectSequences, rows, rule, BuildKeyId, BuildAll,
               [](const EffectSequenceTableRow& row) { return EffectSequenceRow::FromTableRow(row); });
}
void ConfigTables::BuildMapEffectSequenceTable(const Ref<Array<EffectSequenceTableRow>>& rows)
{
    BuildTable(Tables().mapEffectSequences, rows, kClearDefaultSkip, BuildKeyId, BuildAll,
               [](const EffectSequenceTableRow& row) { return EffectSequenceRow::FromTableRow(row); });
}
void ConfigTables::BuildByteSequenceTable(const Ref<Array<RandomSequenceRow>>& rows)
{
    BuildById(Tables().byteSequences, rows, kReplaceSkip);
}
void ConfigTables::BuildTimedEffectTable(const Ref<Array<TimedEffectRow>>& rows)
{
    BuildTable(Tables().timedEffects, rows, kClear, BuildKeyId, [](const TimedEffectRow& r) { return r.effectId != 0; },
               BuildCopy);
    FillSceneUnitDefRows(SceneUnitRowsOf(rows), false);
}
void ConfigTables::BuildItemUseTable(const Ref<Array<HighlightSetRow>>& rows)
{
    BuildById(Tables().itemUses, rows, BuildReporting(kClearSkip, "Item use row dropped, id 0 or repeated: "));
}
void ConfigTables::BuildNamePartTable(const Ref<Array<NamePartRow>>& rows)
{
    BuildById(Tables().nameParts, rows, kClearSkip);
}
void ConfigTables::BuildFilterWordTable(const Ref<Array<BannedWordRow>>& rows)
{
    BuildById(Tables().filterWords, rows, kClearSkip);
}
void ConfigTables::BuildEffectDisplayTable(const Ref<Array<EffectDisplayRow>>& rows)
{
    BuildById(Tables().effectDisplays, rows, kReplaceSkip);
}
void ConfigTables::BuildDestinationTable(const Ref<Array<DestinationTableRow>>& rows)
{
    BuildTable(Tables().destinations, rows, kReplaceSkip, BuildKeyId, BuildAll,
               [](const DestinationTableRow& row) { return DestinationRow::FromTableRow(row); });
}

void ConfigTables::BuildDestinationRouteTable(const Ref<Array<RouteMatrixRow>>& rows)
{
    using Inner = Dictionary<uint16_t, uint16_t>;
    auto& table = Tables().destinationRoutes;
    if (rows.Get() == nullptr)
        ThrowNullReferenceException();
    const int32_t n = rows->GetLength();
    if (!BuildOpen(table, n, kReplace))
        return;
    for (const RouteMatrixRow& row : *rows)
        if (!table->ContainsKey(row.id))
            table->Add(row.id, Inner::New());
    // Row j holds the next destination from row j's id to the id of every row k of the table; a
    // repeated destination keeps its first row's column, and columns past the last row are ignored.
    for (int32_t j = 0; j < n; ++j)
    {
        const RouteMatrixRow& row = rows->Data()[j];
        if (row.values.Get() == nullptr)
            continue;
        Inner& next = *table->At(row.id);
        const int32_t columns = std::min(row.values->GetLength(), n);
        for (int32_t k = 0; k < columns; ++k)
        {
            const uint16_t to = rows->Data()[k].id;
            if (!next.ContainsKey(to))
                next.Add(to, row.values->Data()[k]);
        }
    }
}

void ConfigTables::BuildRoleBattleTable(const Ref<Array<EffectSetRow>>& rows)
{
    auto& table = Tables().roleBattles;
    BuildById(table, rows, kReplace);
    if (rows->GetLength() >= 1 && !table->ContainsKey(0))
    {
        EffectSetRow fallback{};
        fallback.entries = Array<RoleEffectSlot>::New(4);
        table->Add(0, fallback);
    }
}
void ConfigTables::BuildStageValueTable(const Ref<Array<StageValueRow>>& rows)
{
    BuildById(Tables().stageValues, rows, kReplace);
}
void ConfigTables::BuildTargetingTable(const Ref<Array<RoleAttrRow>>& rows)
{
    BuildById(Tables().targetings, rows, kReplace);
}
void ConfigTables::BuildLevelTable(const Ref<Array<LevelRow>>& rows)
{
    BuildTable(Tables().levels, rows, kReplace, [](const LevelRow& r, int32_t) { return r.level; }, BuildAll, BuildCopy);
}
// One of the three login text tables: like the server and text lists, it keeps its rows when its
// asset brings none.
void ConfigTables::BuildActorTable(const Ref<Array<IdMapRow>>& rows)
{
    BuildById(Tables().actors, rows, kReplaceUnlessEmpty);
}
void ConfigTables::BuildModelPartTable(const Ref<Array<SceneCellRow>>& rows)
{
    BuildTable(Tables().modelParts, rows, kKeep,
               [](const SceneCellRow& r, int32_t) { return (static_cast<uint32_t>(r.sceneId) << 16) | r.cellId; }, BuildAll,
               BuildCopy);
}
void ConfigTables::BuildMod5Sub32Table(const Ref<Array<WaveValueRow>>& rows)
{
    BuildById(Tables().mod5Sub32, rows, kKeep);
}

namespace
{
// The kind of a list entry; 0 while the list entries have not arrived (the groups are built
// again when they do).
uint8_t BuildUnitEntryKind(uint16_t id)
{
    const auto& entries = Tables().unitEntries;
    Ref<UnitEntry> entry;
    if (!entries.Get() || !entries->TryGetValue(static_cast<int32_t>(id), entry) || entry.Get() == nullptr)
        return 0;
    return entry->Kind;
}

void BuildAddMember(const MemberGroupRow& group, uint16_t member)
{
    const uint8_t kind = BuildUnitEntryKind(member);
    if (kind == 1)
        group.KindOne->Add(member);
    else if (kind == 2)
        group.KindTwo->Add(member);
}
} // namespace

void ConfigTables::BuildMemberGroupTable(const Ref<Array<ListGroupRow>>& rows)
{
    auto& table = Tables().memberGroups;
    if (rows.Get() == nullptr)
        ThrowNullReferenceException();
    Tables().memberRows = rows;
    if (!BuildOpen(table, rows->GetLength(), BuildRule{BuildMode::Replace, true}))
        return;
    for (const ListGroupRow& row : *rows)
    {
        MemberGroupRow group;
        if (!table->TryGetValue(row.groupId, group))
        {
            group = MemberGroupRow::Create();
            group.GroupId = row.groupId;
            table->Add(row.groupId, group);
        }
        BuildAddMember(group, row.listEntryId);
    }
}

void ConfigTables::BuildBattleConditionTable(const Ref<Array<BattleGroupRow>>& rows)
{
    BuildById(Tables().battleConditions, rows, kReplace);
}
void ConfigTables::BuildActionAnimTable(const Ref<Array<TimedCueRow>>& rows)
{
    BuildById(Tables().actionAnims, rows, kReplace);
}
void ConfigTables::BuildConditionWatchTable(const Ref<Array<WatchRow>>& rows)
{
    BuildById(Tables().conditionWatches, rows, kReplaceSkip);
}
void ConfigTables::BuildMapBattleEffectTable(const Ref<Array<ValueBlockRow>>& rows)
{
    BuildTable(Tables().mapBattleEffects, rows, kReplaceSkip, [](const ValueBlockRow& r, int32_t) { return r.value2; },
               BuildAll, [](const ValueBlockRow& row) { return MapBattleEffectRow::FromTableRow(row); });
}
void ConfigTables::BuildGrowthTable(const Ref<Array<GrowthRow>>& rows)
{
    BuildById(Tables().growth, rows, BuildReporting(kReplace, "Growth row repeated: "));
}
void ConfigTables::BuildAuxiliaryTable(const Ref<Array<ValueSetRow>>& rows)
{
    BuildById(Tables().auxiliary, rows, kReplace);
}
void ConfigTables::BuildModelTable(const Ref<Array<ModelSetupRow>>& rows) { BuildById(Tables().models, rows, kClear); }
void ConfigTables::BuildDualKeyTable(const Ref<Array<Win91Row>>& rows) { BuildById(Tables().dualKeys, rows, kReplace); }
void ConfigTables::BuildColorCodeTable(const Ref<Array<Win36Row>>& rows)
{
    BuildById(Tables().colorCodes, rows, kReplaceSkip);
}
void ConfigTables::BuildWin27Table(const Ref<Array<Win27Row>>& rows) { BuildById(Tables().win27, rows, kReplaceSkip); }
void ConfigTables::BuildIdSetTable(const Ref<Array<IdSetRow>>& rows) { BuildById(Tables().idSets, rows, kReplace); }
void ConfigTables::BuildActionSlotTable(const Ref<Array<Mod4Sub23Row>>& rows)
{
    BuildGroups(Tables().actionSlots, rows, [](const Mod4Sub23Row& r) { return r.roleType; },
                +[](const Mod4Sub23Row& r) { return r.actionId != 0; });
    // The same table is the role option table that window 131 and the action checks read.
    FillRoleOptionRowsFromActionSlots(rows);
}
void ConfigTables::BuildWin127Table(const Ref<Array<Win127Row>>& rows)
{
    BuildById(Tables().win127, rows, kClearDefaultSkip);
    // Every row with a key counts, kept or repeated.
    for (const Win127Row& row : *rows)
        if (row.id != 0 && Tables().hooks.CountWin127Row)
            Tables().hooks.CountWin127Row();
}
void ConfigTables::BuildWin89Table(const Ref<Array<CountBonusRow>>& rows)
{
    BuildTable(Tables().win89, rows, BuildRule{BuildMode::Clear, true}, [](const CountBonusRow&, int32_t i) { return i; },
               BuildAll, BuildCopy);
}
void ConfigTables::BuildRoleKindTable(const Ref<Array<RankRow>>& rows)
{
    BuildTable(Tables().roleKinds, rows, kReplace, [](const RankRow& r, int32_t) { return r.rank; }, BuildAll, BuildCopy);
}
void ConfigTables::BuildWin777Table(const Ref<Array<Win777Row>>& rows) { BuildById(Tables().win777, rows, kClear); }
void ConfigTables::BuildSlotTable(const Ref<Array<Win12SlotRow>>& rows) { BuildById(Tables().slots, rows, kClear); }

// ---- Builders ----

void ConfigTables::BuildTextTable(const Ref<Array<TextRow>>& rows)
{
    Ref<TextTable> table(GetTextTable());
    BuildTable(table, rows, kReplaceSkip, [](const TextRow& r, int32_t) { return static_cast<int32_t>(r.id); }, BuildAll,
               [](const TextRow& r) { return r.text; });
    SetTextTable(table);
}
void ConfigTables::BuildScenePickTable(const Ref<Array<PagedTextRow>>& rows)
{
    BuildById(Tables().scenePicks, rows, kReplaceSkip);
}
void ConfigTables::BuildEffectTable(const Ref<Array<EffectRow>>& rows) { BuildById(Tables().effects, rows, kReplaceSkip); }
void ConfigTables::BuildUnitEntryTable(const Ref<Array<ListEntryRow>>& rows)
{
    auto& table = Tables().unitEntries;
    if (rows.Get() == nullptr)
        ThrowNullReferenceException();
    if (!BuildOpen(table, rows->GetLength(), kReplaceSkip))
        return;
    for (const ListEntryRow& row : *rows)
    {
        const int32_t id = row.header.id;
        if (id == 0 || table->ContainsKey(id))
            continue;
        Ref<UnitEntry> entry = UnitEntry::FromRow(row);
        table->Add(id, entry);
        if (Tables().hooks.RegisterUnitEntry)
            Tables().hooks.RegisterUnitEntry(entry);
    }
    // Member groups that arrived first are built again with the entries' kinds.
    if (Ref<Array<ListGroupRow>> members = Tables().memberRows)
        BuildMemberGroupTable(members);
}
void ConfigTables::BuildStageIndexTable(const Ref<Array<StageFlagsRow>>& rows)
{
    BuildById(Tables().stageIndexes, rows, kReplace);
}
void ConfigTables::BuildStageTable(const Ref<Array<StageRow>>& rows) { BuildById(Tables().stages, rows, kReplace); }
void ConfigTables::BuildActivityTable(const Ref<Array<ActivityRow>>& rows) { BuildById(Tables().activities, rows, kReplace); }
void ConfigTables::BuildBattleUnitTable(const Ref<Array<BattleUnitRow>>& rows)
{
    BuildById(Tables().battleUnits, rows, kReplace);
}
void ConfigTables::BuildRecordConversionTable(const Ref<Array<StatCoefficientRow>>& rows)
{
    BuildById(Tables().recordConversions, rows, kReplace);
}
void ConfigTables::BuildPairValueTable(const Ref<Array<FeatureStepRow>>& rows)
{
    BuildById(Tables().pairValues, rows, kReplace);
}
void ConfigTables::BuildBattleSceneTable(const Ref<Array<BattleSceneRow>>& rows)
{
    BuildById(Tables().battleScenes, rows, kReplace);
}
void ConfigTables::BuildGoodsTable(const Ref<Array<GoodsRow>>& rows)
{
    BuildById(Tables().goods, rows, BuildReporting(kClearSkip, "Goods row dropped, id 0 or repeated: "));
}
void ConfigTables::BuildSceneFeatureTable(const Ref<Array<ScenePointRow>>& rows)
{
    BuildById(Tables().sceneFeatures, rows, kReplace);
}
void ConfigTables::BuildWin88SlotTable(const Ref<Array<Win88PageRow>>& rows) { BuildById(Tables().win88Slots, rows, kClear); }
void ConfigTables::BuildStepTable(const Ref<Array<StepRow>>& rows) { BuildById(Tables().steps, rows, kReplace); }
void ConfigTables::BuildChanceTable(const Ref<Array<ActorEffectRow>>& rows) { BuildById(Tables().chances, rows, kReplace); }
void ConfigTables::BuildWin71Table(const Ref<Array<TalentRow>>& rows) { BuildById(Tables().win71, rows, kClear); }
void ConfigTables::BuildLinkTable(const Ref<Array<Win79Row>>& rows)
{
    BuildById(Tables().links, rows, kClear);
    if (rows->GetLength() >= 1 && Tables().hooks.LinkTableFilled)
        Tables().hooks.LinkTableFilled();
}
void ConfigTables::BuildValueListTable(const Ref<Array<RewardTierRow>>& rows)
{
    BuildById(Tables().valueLists, rows, kClear);
}
void ConfigTables::BuildMod4Sub17Table(const Ref<Array<Mod4EntryRow>>& rows)
{
    BuildById(Tables().mod4Sub17, rows, kReplace);
}
void ConfigTables::BuildWin41Table(const Ref<Array<Win41Row>>& rows)
{
    // Keyed by position; a table of more than 65,535 rows keeps the first 65,536 positions only.
    BuildTable(Tables().win41, rows, kReplace, [](const Win41Row&, int32_t i) { return static_cast<uint16_t>(i); },
               BuildAll, BuildCopy);
}
void ConfigTables::BuildWin56Table(const Ref<Array<Win56TriggerRow>>& rows) { BuildById(Tables().win56, rows, kClear); }
void ConfigTables::BuildWin56DetailTable(const Ref<Array<Win56TextRow>>& rows)
{
    BuildById(Tables().win56Details, rows, kClear);
}
void ConfigTables::BuildWin106Table(const Ref<Array<Win106Row>>& rows)
{
    TableStore& t = Tables();
    BuildById(t.win106, rows, kReplaceSkip);
    t.win106List = List<Win106Row>::New(rows->GetLength());
    for (auto entry : *t.win106)
        t.win106List->Add(entry.Value);
}
void ConfigTables::BuildWin33Table(const Ref<Array<Win33Row>>& rows) { BuildById(Tables().win33, rows, kReplaceSkip); }
void ConfigTables::BuildItemIconTable(const Ref<Array<SpecialBonusRow>>& rows)
{
    BuildById(Tables().itemIcons, rows, kReplaceSkip);
}
void ConfigTables::BuildInventoryConfigTable(const Ref<Array<EquipSetRow>>& rows)
{
    BuildById(Tables().inventoryConfigs, rows, BuildReporting(kClearSkip, "Inventory set row dropped, id 0 or repeated: "));
}
void ConfigTables::BuildWin57Table(const Ref<Array<Win57Row>>& rows)
{
    BuildById(Tables().win57, rows, BuildReporting(kClearSkip, "Window 57 row dropped, id 0 or repeated: "));
    if (rows->GetLength() >= 1 && Tables().hooks.Win57TableFilled)
        Tables().hooks.Win57TableFilled();
}
void ConfigTables::BuildClassSkillTable(const Ref<Array<ClassSkillRow>>& rows)
{
    BuildTable(
        Tables().classSkills, rows, kClear,
        [](const ClassSkillRow& r, int32_t) { return static_cast<uint16_t>(r.roleClass << 8 | r.skillKey); },
        [](const ClassSkillRow& r) { return r.roleClass != 0 && r.skillKey != 0; }, BuildCopy);
}
void ConfigTables::BuildWin10Table(const Ref<Array<LevelUpRow>>& rows)
{
    BuildTable(Tables().win10, rows, kClear, [](const LevelUpRow& r, int32_t) { return r.level; }, BuildAll, BuildCopy);
}
void ConfigTables::BuildWin91EntryLists(const Ref<Array<Mod3Sub60Row>>& rows)
{
    BuildGroups(Tables().win91Entries, rows, [](const Mod3Sub60Row& r) { return r.group; }, nullptr);
}
void ConfigTables::BuildUnlockLists(const Ref<Array<UnlockRow>>& rows)
{
    auto& table = Tables().unlocks;
    BuildGroups(table, rows, [](const UnlockRow& r) { return r.group; }, nullptr);
    if (rows->GetLength() < 1)
        return;
    for (auto entry : *table)
    {
        List<UnlockRow>& list = *entry.Value;
        if (list.Count() > 1)
            std::stable_sort(&list[0], &list[0] + list.Count(),
                         [](const UnlockRow& a, const UnlockRow& b) { return a.order < b.order; });
    }
}
void ConfigTables::BuildWin127DetailTable(const Ref<Array<Win127AttrRow>>& rows)
{
    BuildById(Tables().win127Details, rows, kClearDefaultSkip);
}
void ConfigTables::BuildTextVoiceTable(const Ref<Array<TextVoiceRow>>& rows)
{
    BuildTable(Tables().textVoices, rows, kReplace, [](const TextVoiceRow& r, int32_t) { return r.textId; }, BuildAll,
               BuildCopy);
}
void ConfigTables::BuildPlacementTable(const Ref<Array<PlacementRow>>& rows)
{
    BuildById(Tables().placements, rows, kReplace);
}
void ConfigTables::BuildByteKeyTable(const Ref<Array<ProductRow>>& rows)
{
    BuildById(Tables().byteKeys, rows, BuildReporting(kClearSkip, "Product row dropped, id 0 or repeated: "));
}
void ConfigTables::BuildSceneActionTable(const Ref<Array<SceneUnitRow>>& rows)
{
    BuildById(Tables().sceneActions, rows, kClear);
}
void ConfigTables::BuildBattleActionTable(const Ref<Array<BattleActionRow>>& rows)
{
    BuildById(Tables().battleActions, rows, kReplace);
}
void ConfigTables::BuildHandlerTable(const Ref<Array<Mod10Row>>& rows)
{
    BuildById(Tables().handlers, rows, BuildRule{BuildMode::Clear, true});
    if (rows->GetLength() >= 1 && Tables().hooks.HandlerTableFilled)
        Tables().hooks.HandlerTableFilled();
}
void ConfigTables::BuildMappedTextTable(const Ref<Array<EnumTextRow>>& rows)
{
    BuildTable(Tables().mappedTexts, rows, kReplace, [](const EnumTextRow& r, int32_t) { return r.family; }, BuildAll,
               [](const EnumTextRow& r) { return r.baseTextId; });
}
void ConfigTables::BuildHomeSceneTable(const Ref<Array<ScenePlacementRow>>& rows)
{
    BuildById(Tables().homeScenes, rows, kClear);
}
void ConfigTables::BuildMapTimedEffectTable(const Ref<Array<TimedEffectRow>>& rows)
{
    BuildTable(Tables().mapTimedEffects, rows, kClear, BuildKeyId, [](const TimedEffectRow& r) { return r.effectId != 0; },
               BuildCopy);
    FillSceneUnitDefRows(SceneUnitRowsOf(rows), true);
}

void ConfigTables::SetBattleSwitchesTable(const Ref<Array<BattleSwitches>>& records)
{
    if (records.Get() == nullptr)
        ThrowNullReferenceException();
    auto table = BuildNewTable<uint8_t, BattleSwitches>(records->GetLength());
    Tables().battleSwitches = table;
    for (const BattleSwitches& r : *records)
        if (!table->ContainsKey(r.Switch0))
            table->Add(r.Switch0, r);
}

// ---- Screen and UI values ----

void ConfigTables::SetWideScreen(bool wide) { Tables().wideScreen = wide; }
bool ConfigTables::IsWideScreen() { return Tables().wideScreen; }
bool ConfigTables::IsWideRatio(float width, float height) { return width / height > 1.54f; }
void ConfigTables::SetScreenWidth(float width)
{
    Tables().screenWidth = width;
    Tables().halfScreenWidth = width * 0.5f;
}
float ConfigTables::GetScreenWidth() { return Tables().screenWidth; }
float ConfigTables::GetHalfScreenWidth() { return Tables().halfScreenWidth; }
void ConfigTables::SetScreenHeight(float height)
{
    Tables().screenHeight = height;
    Tables().halfScreenHeight = height * 0.5f;
}
float ConfigTables::GetScreenHeight() { return Tables().screenHeight; }
float ConfigTables::GetHalfScreenHeight() { return Tables().halfScreenHeight; }
void ConfigTables::SetUiScale(float scale) { Tables().uiScale = scale; }
float ConfigTables::GetUiScale() { return Tables().uiScale; }
void ConfigTables::SetClientVariant(int32_t variant) { Tables().clientVariant = variant; }
int32_t ConfigTables::GetClientVariant() { return Tables().clientVariant; }

void ConfigTables::ResetTablesForTests()
{
    TableHooks hooks = Tables().hooks;
    Tables().~TableStore();
    new (&Tables()) TableStore();
    Tables().hooks = hooks;
    FillSceneUnitDefRows(nullptr, false);
    FillSceneUnitDefRows(nullptr, true);
}
} // namespace Game
