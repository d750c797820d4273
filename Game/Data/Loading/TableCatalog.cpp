#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Loading/TableLoader.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/ConfigRows.h"
#include "Game/Data/Rows/DialogueRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/RowTables.h"
#include "Game/Data/Rows/StoredRows.h"
#include "Game/Data/Rows/TaskStepRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetPaths.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Text/GameText.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/TextAssetBindings.h"
#include "ScriptingAPI/PathFinding/PathKit.h"

#include <algorithm>
#include <map>
#include <set>

namespace Game
{
using namespace System;

namespace
{
template<class R>
Ref<Array<R>> RowsOf(const Ref<Object>& rows)
{
    return Ref<Array<R>>(static_cast<Array<R>*>(rows.Get()));
}

template<class R>
LoadedHandler Fill(void (*fill)(const Ref<Array<R>>&))
{
    return [fill](const Ref<Object>& rows) { fill(RowsOf<R>(rows)); };
}

// The handler of a start-up table; the delivered rows are also kept by name.
LoadedHandler StartupFill(const std::string& rowType)
{
    static const std::map<std::string, LoadedHandler> fills = {
        {"TextRow", Fill<TextRow>(&ConfigTables::BuildTextTable)},
        {"MapRow", Fill<MapRow>(&ConfigTables::BuildMapTable)},
        {"MapSettingsRow", Fill<MapSettingsRow>(&ConfigTables::BuildMapDetailTable)},
        {"RolePictureRow", Fill<RolePictureRow>(&ConfigTables::BuildWaitWindowTable)},
        {"RoleRow", Fill<RoleRow>(&ConfigTables::BuildRoleTable)},
        {"RandomSequenceRow", Fill<RandomSequenceRow>(&ConfigTables::BuildByteSequenceTable)},
        {"ItemRow", Fill<ItemRow>(&ConfigTables::BuildItemTable)},
        {"RewardGroupRow", Fill<RewardGroupRow>(&ConfigTables::BuildRewardGroupTable)},
        {"PagedTextRow", Fill<PagedTextRow>(&ConfigTables::BuildScenePickTable)},
        {"EffectRow", Fill<EffectRow>(&ConfigTables::BuildEffectTable)},
        {"EffectDisplayRow", Fill<EffectDisplayRow>(&ConfigTables::BuildEffectDisplayTable)},
        {"BattleSetupRow", Fill<BattleSetupRow>(&ConfigTables::BuildBattleEntryTable)},
        {"DestinationTableRow", Fill<DestinationTableRow>(&ConfigTables::BuildDestinationTable)},
        {"RouteMatrixRow", Fill<RouteMatrixRow>(&ConfigTables::BuildDestinationRouteTable)},
        {"ListEntryRow", Fill<ListEntryRow>(&ConfigTables::BuildUnitEntryTable)},
        {"BattleActionRow", Fill<BattleActionRow>(&ConfigTables::BuildBattleActionTable)},
        {"EffectSetRow", Fill<EffectSetRow>(&ConfigTables::BuildRoleBattleTable)},
        {"StageFlagsRow", Fill<StageFlagsRow>(&ConfigTables::BuildStageIndexTable)},
        {"StageRow", Fill<StageRow>(&ConfigTables::BuildStageTable)},
        {"StageValueRow", Fill<StageValueRow>(&ConfigTables::BuildStageValueTable)},
        {"BattleUnitRow", Fill<BattleUnitRow>(&ConfigTables::BuildBattleUnitTable)},
        {"StatCoefficientRow", Fill<StatCoefficientRow>(&ConfigTables::BuildRecordConversionTable)},
        {"RoleAttrRow", Fill<RoleAttrRow>(&ConfigTables::BuildTargetingTable)},
        {"LevelRow", Fill<LevelRow>(&ConfigTables::BuildLevelTable)},
        {"FeatureStepRow", Fill<FeatureStepRow>(&ConfigTables::BuildPairValueTable)},
        {"SceneCellRow", Fill<SceneCellRow>(&ConfigTables::BuildModelPartTable)},
        {"EnumTextRow", Fill<EnumTextRow>(&ConfigTables::BuildMappedTextTable)},
        {"ListGroupRow", Fill<ListGroupRow>(&ConfigTables::BuildMemberGroupTable)},
        {"BattleSceneRow", Fill<BattleSceneRow>(&ConfigTables::BuildBattleSceneTable)},
        {"BattleGroupRow", Fill<BattleGroupRow>(&ConfigTables::BuildBattleConditionTable)},
        {"WaveValueRow", Fill<WaveValueRow>(&ConfigTables::BuildMod5Sub32Table)},
        {"TimedCueRow", Fill<TimedCueRow>(&ConfigTables::BuildActionAnimTable)},
        {"HighlightSetRow", Fill<HighlightSetRow>(&ConfigTables::BuildItemUseTable)},
        {"GoodsRow", Fill<GoodsRow>(&ConfigTables::BuildGoodsTable)},
        {"NamePartRow", Fill<NamePartRow>(&ConfigTables::BuildNamePartTable)},
        {"WatchRow", Fill<WatchRow>(&ConfigTables::BuildConditionWatchTable)},
        {"BannedWordRow",
         [](const Ref<Object>& rows) {
             ConfigTables::BuildFilterWordTable(RowsOf<BannedWordRow>(rows));
             GameText::SetReservedWords(RowsOf<BannedWordRow>(rows));
         }},
        {"GrowthRow", Fill<GrowthRow>(&ConfigTables::BuildGrowthTable)},
        {"TimedEffectRow", Fill<TimedEffectRow>(&ConfigTables::BuildTimedEffectTable)},
        {"ScenePointRow", Fill<ScenePointRow>(&ConfigTables::BuildSceneFeatureTable)},
        {"ValueSetRow", Fill<ValueSetRow>(&ConfigTables::BuildAuxiliaryTable)},
        {"Win88PageRow", Fill<Win88PageRow>(&ConfigTables::BuildWin88SlotTable)},
        {"StepRow", Fill<StepRow>(&ConfigTables::BuildStepTable)},
        {"ActorEffectRow", Fill<ActorEffectRow>(&ConfigTables::BuildChanceTable)},
        {"Win91Row", Fill<Win91Row>(&ConfigTables::BuildDualKeyTable)},
        {"TalentRow", Fill<TalentRow>(&ConfigTables::BuildWin71Table)},
        {"Win79Row", Fill<Win79Row>(&ConfigTables::BuildLinkTable)},
        {"RewardTierRow", Fill<RewardTierRow>(&ConfigTables::BuildValueListTable)},
        {"Mod4EntryRow", Fill<Mod4EntryRow>(&ConfigTables::BuildMod4Sub17Table)},
        {"Win36Row", Fill<Win36Row>(&ConfigTables::BuildColorCodeTable)},
        {"Win27Row", Fill<Win27Row>(&ConfigTables::BuildWin27Table)},
        {"IdSetRow", Fill<IdSetRow>(&ConfigTables::BuildIdSetTable)},
        {"Win41Row", Fill<Win41Row>(&ConfigTables::BuildWin41Table)},
        {"Win56TriggerRow", Fill<Win56TriggerRow>(&ConfigTables::BuildWin56Table)},
        {"Win56TextRow", Fill<Win56TextRow>(&ConfigTables::BuildWin56DetailTable)},
        {"Win106Row", Fill<Win106Row>(&ConfigTables::BuildWin106Table)},
        {"Win33Row", Fill<Win33Row>(&ConfigTables::BuildWin33Table)},
        {"SpecialBonusRow", Fill<SpecialBonusRow>(&ConfigTables::BuildItemIconTable)},
        {"EquipSetRow", Fill<EquipSetRow>(&ConfigTables::BuildInventoryConfigTable)},
        {"Win57Row", Fill<Win57Row>(&ConfigTables::BuildWin57Table)},
        {"EffectSequenceTableRow", Fill<EffectSequenceTableRow>(&ConfigTables::BuildEffectSequenceTable)},
        {"LevelUpRow", Fill<LevelUpRow>(&ConfigTables::BuildWin10Table)},
        {"Mod3Sub60Row", Fill<Mod3Sub60Row>(&ConfigTables::BuildWin91EntryLists)},
        {"UnlockRow", Fill<UnlockRow>(&ConfigTables::BuildUnlockLists)},
        {"Mod4Sub23Row", Fill<Mod4Sub23Row>(&ConfigTables::BuildActionSlotTable)},
        {"Win127Row", Fill<Win127Row>(&ConfigTables::BuildWin127Table)},
        {"Win127AttrRow", Fill<Win127AttrRow>(&ConfigTables::BuildWin127DetailTable)},
        {"CountBonusRow", Fill<CountBonusRow>(&ConfigTables::BuildWin89Table)},
        {"RankRow", Fill<RankRow>(&ConfigTables::BuildRoleKindTable)},
        {"TextVoiceRow",
         [](const Ref<Object>& rows) {
             ConfigTables::BuildTextVoiceTable(RowsOf<TextVoiceRow>(rows));
             GameText::SetTextVoices(RowsOf<TextVoiceRow>(rows));
         }},
        {"PlacementRow", Fill<PlacementRow>(&ConfigTables::BuildPlacementTable)},
        {"Mod10Row", Fill<Mod10Row>(&ConfigTables::BuildHandlerTable)},
        {"ProductRow", Fill<ProductRow>(&ConfigTables::BuildByteKeyTable)},
        {"SceneUnitRow", Fill<SceneUnitRow>(&ConfigTables::BuildSceneActionTable)},
        {"Win777Row", Fill<Win777Row>(&ConfigTables::BuildWin777Table)},
    };
    auto it = fills.find(rowType);
    LoadedHandler own = it != fills.end() ? it->second : LoadedHandler();
    return [own, rowType](const Ref<Object>& rows) {
        if (own)
            own(rows);
        ConfigTables::StoreRows(rowType, rows);
    };
}

// Start-up loads 4-78, by row type, in list order.
const std::vector<std::string>& BlockTables()
{
    static const std::vector<std::string> names = {
        "TextRow",           "MapRow",           "MapSettingsRow",        "RolePictureRow",  "RoleRow",
        "RandomSequenceRow", "ItemRow",          "RewardGroupRow",        "PagedTextRow",    "EffectRow",
        "EffectDisplayRow",  "BattleSetupRow",   "DestinationTableRow",   "RouteMatrixRow",  "ListEntryRow",
        "BattleActionRow",   "EffectSetRow",     "StageFlagsRow",         "StageRow",        "StageValueRow",
        "BattleUnitRow",     "StatCoefficientRow", "RoleAttrRow",         "LevelRow",        "FeatureStepRow",
        "SceneCellRow",      "EnumTextRow",      "ListGroupRow",          "BattleSceneRow",  "BattleGroupRow",
        "WaveValueRow",      "TimedCueRow",      "HighlightSetRow",       "GoodsRow",        "NamePartRow",
        "WatchRow",          "BannedWordRow",    "GrowthRow",             "TimedEffectRow",  "ScenePointRow",
        "ValueSetRow",       "Win88PageRow",     "StepRow",               "ActorEffectRow",  "Win91Row",
        "TalentRow",         "Win79Row",         "RewardTierRow",         "Mod4EntryRow",    "Win36Row",
        "Win27Row",          "IdSetRow",         "Win41Row",              "Win56TriggerRow", "Win56TextRow",
        "Win106Row",         "Win33Row",         "SpecialBonusRow",       "EquipSetRow",     "Win57Row",
        "EffectSequenceTableRow", "LevelUpRow",  "Mod3Sub60Row",          "UnlockRow",       "Mod4Sub23Row",
        "Win127Row",         "Win127AttrRow",    "CountBonusRow",         "RankRow",         "TextVoiceRow",
        "PlacementRow",      "Mod10Row",         "ProductRow",            "SceneUnitRow",    "Win777Row",
    };
    return names;
}

const RowTableFormat& FormatOf(const std::string& rowType)
{
    const RowTableFormat* format = FindRowTableFormat(rowType);
    if (format == nullptr)
        ThrowInvalidOperationException(("No row type " + rowType).c_str());
    return *format;
}

template<class R>
RowReader JsonReaderOf()
{
    return [](const Ref<Array<uint8_t>>& bytes) -> Ref<Object> {
        return Ref<Object>(JsonRows::Parse<R>(bytes->Data(), static_cast<size_t>(bytes->GetLength())).Get());
    };
}

// One start-up load (1-78) as a routine, with its status.
Ref<IEnumerator> MakeStartupLoad(int32_t number, const std::shared_ptr<TableLoadStatus>& status)
{
    const std::string& name = TableNames::StartupTables()[static_cast<size_t>(number - 1)];
    status->name = name;
    switch (number)
    {
    case 1:
        return TableLoader::DownloadTable(name, JsonReaderOf<ServerRow>(), Fill<ServerRow>(&ConfigTables::FillServerRows),
                                          status);
    case 2:
        return TableLoader::DownloadTable(
            name, JsonReaderOf<TextListRow>(),
            [](const Ref<Object>& rows) {
                Ref<Array<TextListRow>> list = RowsOf<TextListRow>(rows);
                ConfigTables::FillTextListRows(list);
                if (list.Get() != nullptr && list->GetLength() > 0)
                    SettingsStore::SetLoginLayoutFlag(list->Data()[0].flag != 0);
            },
            status);
    case 3:
        return TableLoader::LoadTextTable(
            name,
            [](const Ref<Array<uint8_t>>& bytes) -> Ref<Object> {
                return Ref<Object>(IdMapRow::ReadTable(bytes->Data(), static_cast<size_t>(bytes->GetLength())).Get());
            },
            Fill<IdMapRow>(&ConfigTables::FillIdMapRows), status);
    default:
    {
        const RowTableFormat& format = FormatOf(name);
        return TableLoader::LoadPackedTable(name, format.compressed, format.readRows, {StartupFill(name)}, format.emptyRows,
                                            status);
    }
    }
}

LoadedHandler SimpleFill(int32_t table)
{
    return [table](const Ref<Object>& rows) { ConfigTables::BuildSimpleTable(table, RowsOf<SimpleRow>(rows)); };
}

// The feature tables of the player groups and module 15: loaded beside the start-up set, not
// counted in it.
LoadedHandler FeatureFill(const std::string& rowType)
{
    static const std::map<std::string, LoadedHandler> fills = {
        {"GuideRow", Fill<GuideRow>(&ConfigTables::SetGuideRows)},
        {"TimeWindowRow", Fill<TimeWindowRow>(&ConfigTables::BuildTimeWindowTable)},
        {"ExtraRow", Fill<ExtraRow>(&ConfigTables::BuildExtraTable)},
        {"RankTitleRow", Fill<RankTitleRow>(&ConfigTables::BuildRankTitleTable)},
        {"FeatureSettingRow", Fill<FeatureSettingRow>(&ConfigTables::BuildFeatureSettingTable)},
        {"StepRecordRow", Fill<StepRecordRow>(&ConfigTables::BuildStepRecordTable)},
        {"Win77Row", Fill<Win77Row>(&ConfigTables::BuildPrivilegeTable)},
        {"TimedEntryRow", Fill<TimedEntryRow>(&ConfigTables::BuildTimedEntryTable)},
        {"SimpleRow44", SimpleFill(44)},
        {"SimpleRow45", SimpleFill(45)},
        {"SimpleRow47", SimpleFill(47)},
        {"SimpleRow48", SimpleFill(48)},
        {"SimpleRow49", SimpleFill(49)},
        {"ActivityRow", Fill<ActivityRow>(&ConfigTables::BuildActivityTable)},
        {"ClassSkillRow", Fill<ClassSkillRow>(&ConfigTables::BuildClassSkillTable)},
        {"TaskStepTableRow", Fill<TaskStepTableRow>(&ConfigTables::FillTaskStepRows)},
    };
    return fills.at(rowType);
}

// The tables loaded beside the start-up set: the feature tables, then the module-19 activity
// table (the activity windows and the tracks sort it once they are first used), the classes'
// skills of the level-up window and the step-by-step tasks whose markers the scenes show.
const std::vector<std::string>& BesideStartupTables()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all(std::begin(ConfigTables::kFeatureTables), std::end(ConfigTables::kFeatureTables));
        all.push_back("ActivityRow");
        all.push_back("ClassSkillRow");
        all.push_back("TaskStepTableRow");
        return all;
    }();
    return names;
}

Ref<IEnumerator> LoadFeatureTable(const std::string& rowType, const std::shared_ptr<TableLoadStatus>& status)
{
    const RowTableFormat& format = FormatOf(rowType);
    return TableLoader::LoadPackedTable(rowType, format.compressed, format.readRows, {FeatureFill(rowType)}, format.emptyRows,
                                        status);
}

void TellFeatureTableMissing(const std::string& rowType)
{
    static std::set<std::string> told;
    if (told.insert(rowType).second)
        ErrorString("Feature table not loaded: " + rowType);
}

struct StartedLoad
{
    std::shared_ptr<TableLoadStatus> status;
    CoroutineHandle handle;
};

StartedLoad StartLoad(int32_t number)
{
    auto status = std::make_shared<TableLoadStatus>();
    Ref<IEnumerator> routine = MakeStartupLoad(number, status);
    StartedLoad started{status, {}};
    started.handle = CoroutineMgr::Start(routine, [status](CoroutineEx&, EndState) { status->ended = true; });
    return started;
}

Ref<IEnumerator> LoadAllTablesRoutine()
{
    ConfigTables::SetLoadedTableCount(0);
    AssetMgr::KeepBundle(TableNames::kTablesBundle);
    std::vector<std::shared_ptr<TableLoadStatus>> loads;
    for (int32_t number = 1; number <= 3; ++number)
    {
        StartedLoad load = StartLoad(number);
        loads.push_back(load.status);
        co_yield load.handle.Coroutine();
    }
    for (int32_t first = 4; first <= ConfigTables::kStartupTableCount; first += 10)
    {
        const int32_t last = std::min(first + 9, ConfigTables::kStartupTableCount);
        for (int32_t number = first; number <= last; ++number)
            loads.push_back(StartLoad(number).status);
        if (last < ConfigTables::kStartupTableCount)
            co_yield nullptr;
    }
    // Done when every load has ended, delivered or not.
    for (;;)
    {
        bool all = true;
        for (const auto& load : loads)
            all = all && load->ended;
        if (all)
            break;
        co_yield nullptr;
    }
    bool delivered = true;
    for (const auto& load : loads)
        if (!load->delivered)
        {
            delivered = false;
            ErrorString("Start-up table not loaded: " + load->name);
        }
    if (delivered)
        ConfigTables::SetLoaded(true);
    // A missing feature table leaves its feature empty; it is told once per run.
    for (const std::string& rowType : BesideStartupTables())
    {
        auto status = std::make_shared<TableLoadStatus>();
        const float counted = ConfigTables::LoadedTableCount();
        co_yield CoroutineMgr::Start(LoadFeatureTable(rowType, status)).Coroutine();
        ConfigTables::SetLoadedTableCount(counted);
        if (!status->delivered)
            TellFeatureTableMissing(rowType);
    }
    AssetMgr::ReleaseKeptBundle(TableNames::kTablesBundle);
}

Ref<IEnumerator> LoadCoreTablesRoutine()
{
    AssetMgr::KeepBundle(TableNames::kTablesBundle);
    // The version check first; the loads follow whatever it found.
    co_yield CoroutineMgr::Start(AssetPaths::CheckVersion()).Coroutine();
    for (int32_t number : {1, 4, 5, 13, 24, 14, 27, 26, 3, 19, 35})
        co_yield StartLoad(number).handle.Coroutine();
    AssetMgr::ReleaseKeptBundle(TableNames::kTablesBundle);
}

std::string MapStore(const std::string& rowType) { return "Map." + rowType; }

// The handler of a per-map table.
LoadedHandler MapFill(const std::string& rowType)
{
    static const std::map<std::string, LoadedHandler> fills = {
        {"IdBytesRow", Fill<IdBytesRow>(&ConfigTables::BuildHomeSpawnTable)},
        {"IdPointsRow", Fill<IdPointsRow>(&ConfigTables::BuildHomeObjectTable)},
        {"EffectSequenceTableRow", Fill<EffectSequenceTableRow>(&ConfigTables::BuildMapEffectSequenceTable)},
        {"ScenePlacementRow", Fill<ScenePlacementRow>(&ConfigTables::BuildHomeSceneTable)},
        {"TimedEffectRow", Fill<TimedEffectRow>(&ConfigTables::BuildMapTimedEffectTable)},
        {"ValueBlockRow", Fill<ValueBlockRow>(&ConfigTables::BuildMapBattleEffectTable)},
        {"ModelSetupRow", Fill<ModelSetupRow>(&ConfigTables::BuildModelTable)},
    };
    return fills.at(rowType);
}

Ref<IEnumerator> LoadMapTablesRoutine(uint16_t mapId)
{
    ConfigTables::StoreRows(MapStore("IdPointsRow"), nullptr);
    ConfigTables::DropHomeObjectTable();
    const std::string bundle = TableNames::MapBundle(mapId);
    AssetMgr::KeepBundle(bundle);
    const MapRow row = ConfigTables::GetMapRow(mapId);
    const std::vector<std::string>& types = TableNames::MapRowTypes();
    for (int32_t entry = 1; entry <= static_cast<int32_t>(types.size()); ++entry)
    {
        const std::string& rowType = types[static_cast<size_t>(entry - 1)];
        const RowTableFormat& format = FormatOf(rowType);
        const std::string store = MapStore(rowType);
        Ref<IEnumerator> load = TableLoader::LoadPackedTable(
            TableNames::MapTable(entry, entry == 1 ? row.id : mapId), format.compressed, format.readRows,
            {[store, fill = MapFill(rowType)](const Ref<Object>& rows) {
                fill(rows);
                ConfigTables::StoreRows(store, rows);
            }},
            format.emptyRows);
        co_yield CoroutineMgr::Start(load).Coroutine();
    }
    // The models' animation timings are shared by every map: they come with the first map whose
    // models play (the start-up list stays the 78 loads of the tables).
    if (!ConfigTables::HasModelTimingRows())
    {
        const std::string name = TableNames::kModelTimingTable;
        const RowTableFormat& format = FormatOf(name);
        std::vector<LoadedHandler> fill{Fill<ModelTimingEntryRow>(&ConfigTables::BuildModelTimingTable)};
        Ref<IEnumerator> load = TableLoader::LoadPackedTable(name, format.compressed, format.readRows, std::move(fill), format.emptyRows);
        co_yield CoroutineMgr::Start(load).Coroutine();
    }
    if (!ConfigTables::HasDialogueScripts())
    {
        const std::string name = TableNames::kDialogueScriptTable;
        const RowTableFormat& format = FormatOf(name);
        std::vector<LoadedHandler> fill{Fill<DialogueScriptRow>(&ConfigTables::BuildDialogueScriptTable)};
        Ref<IEnumerator> load = TableLoader::LoadPackedTable(name, format.compressed, format.readRows, std::move(fill), format.emptyRows);
        co_yield CoroutineMgr::Start(load).Coroutine();
    }
    co_yield CoroutineMgr::Start(ConfigTables::LoadNavGraph(mapId)).Coroutine();
    AssetMgr::ReleaseKeptBundle(bundle);
}

Ref<IEnumerator> LoadNavGraphRoutine(uint16_t mapId)
{
    Ref<AssetRequest> request = New<AssetRequest>();
    co_yield ResourceLoader::CreateLoadRoutine<ZorvoEngine::TextAsset>(TableNames::NavGraph(mapId), request);
    if (IsDead(request->Asset().Get()))
        co_return;
    Ref<ZorvoEngine::TextAsset> graph = ZorvoEngine::CheckedCast<ZorvoEngine::TextAsset>(request->Asset());
    // The path-finding kit's host replaces its graphs (damaged bytes leave it none, logged); the
    // answer is not used.
    Ref<AstarPath> host = AstarPath::active;
    if (IsDead(host.Get()) || host->data == nullptr)
        ThrowNullReferenceException();
    host->DeserializeGraphs(graph->get_bytes());
}
} // namespace

std::string TableNames::MapBundle(uint16_t mapId) { return "map_" + std::to_string(mapId); }
std::string TableNames::MapTable(int32_t entry, uint16_t id)
{
    return MapRowTypes().at(static_cast<size_t>(entry - 1)) + "_" + std::to_string(id);
}
std::string TableNames::NavGraph(uint16_t mapId) { return "NavGraph_" + std::to_string(mapId); }

const std::vector<std::string>& TableNames::StartupTables()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {"ServerRow", "TextListRow", "IdMapRow"};
        all.insert(all.end(), BlockTables().begin(), BlockTables().end());
        return all;
    }();
    return names;
}

const std::vector<std::string>& TableNames::MapRowTypes()
{
    static const std::vector<std::string> types = {"IdBytesRow",     "IdPointsRow",   "EffectSequenceTableRow",
                                                   "ScenePlacementRow", "TimedEffectRow", "ValueBlockRow",
                                                   "ModelSetupRow"};
    return types;
}

Ref<IEnumerator> ConfigTables::LoadAllTables() { return LoadAllTablesRoutine(); }
Ref<IEnumerator> ConfigTables::LoadMapTables(uint16_t mapId) { return LoadMapTablesRoutine(mapId); }
Ref<IEnumerator> ConfigTables::LoadCoreTables() { return LoadCoreTablesRoutine(); }
Ref<IEnumerator> ConfigTables::LoadNavGraph(uint16_t mapId) { return LoadNavGraphRoutine(mapId); }

bool ConfigTables::FillStartupTable(const std::string& rowType, const Ref<Object>& rows)
{
    const std::vector<std::string>& names = BlockTables();
    if (std::find(names.begin(), names.end(), rowType) != names.end())
    {
        StartupFill(rowType)(rows);
        return true;
    }
    if (std::find(std::begin(kFeatureTables), std::end(kFeatureTables), rowType) != std::end(kFeatureTables))
    {
        FeatureFill(rowType)(rows);
        return true;
    }
    return false;
}
} // namespace Game
