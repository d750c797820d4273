#pragma once
// The store of the game's configuration data: the server clock and the text table.

#include "Game/Foundation/Hook.h"

#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <utility>

namespace System
{
class IEnumerator;
}

namespace Game
{
struct RoleRow;
struct ItemRow;
struct StepRow;
struct BattleActionRow;
struct EffectSetRow;
struct RoleOptionRow;
struct RoleAttrRow;
struct StatCoefficientRow;
struct TalentRow;
struct SpecialBonusRow;
struct EquipSetRow;
struct RankRow;
struct GrowthRow;
struct RoleRecord;
struct ValueTag;
struct MapRow;
struct TextRow;
struct ServerRow;
struct TextListRow;
struct IdMapRow;
struct TaskRow;
struct TaskStepTableRow;
struct SceneUnitDefRow;
struct SceneObjectRow;
struct EncounterCellRow;
class TaskRecord;
struct MapSettingsRow;
struct RolePictureRow;
struct BattleSetupRow;
struct RewardGroupRow;
struct IdBytesRow;
struct IdPointsRow;
struct EffectSequenceTableRow;
struct EffectSequenceRow;
struct RandomSequenceRow;
struct TimedEffectRow;
struct ModelTimingRow;
struct ModelTimingEntryRow;
struct HighlightSetRow;
struct NamePartRow;
struct BannedWordRow;
struct EffectDisplayRow;
struct DestinationTableRow;
struct DestinationRow;
struct RouteMatrixRow;
struct StageValueRow;
struct LevelRow;
struct SceneCellRow;
struct WaveValueRow;
struct ListGroupRow;
struct MemberGroupRow;
struct BattleGroupRow;
struct TimedCueRow;
struct WatchRow;
struct ValueBlockRow;
struct MapBattleEffectRow;
struct ValueSetRow;
struct ModelSetupRow;
struct Win91Row;
struct Win36Row;
struct Win27Row;
struct IdSetRow;
struct Mod4Sub23Row;
struct Win127Row;
struct CountBonusRow;
struct Win777Row;
struct Win12SlotRow;
struct PagedTextRow;
struct EffectRow;
struct BattleActionTableRow;
struct RewardPackageRow;
struct DialogueScriptRow;
struct BattleActionList;
struct ListEntryRow;
class UnitEntry;
struct StageFlagsRow;
struct StageRow;
struct BattleUnitRow;
struct FeatureStepRow;
struct BattleSceneRow;
struct GoodsRow;
struct ScenePointRow;
struct Win88PageRow;
struct ActorEffectRow;
struct Win79Row;
struct FeatureSettingRow;
struct StepRecordRow;
struct Win77Row;
struct TimedEntryRow;
struct SimpleRow;
struct GuideRow;
struct TimeWindowRow;
struct ExtraRow;
struct RankTitleRow;
struct RewardTier;
struct RewardTierRow;
struct Mod4EntryRow;
struct Win41Row;
struct Win56TriggerRow;
struct Win56TextRow;
struct Win106Row;
struct Win33Row;
struct Win57Row;
struct LevelUpRow;
struct ClassSkillRow;
struct Mod3Sub60Row;
struct UnlockRow;
struct ActivityRow;
struct Win127AttrRow;
struct TextVoiceRow;
struct PlacementRow;
struct Mod10Row;
struct ProductRow;
struct SceneUnitRow;
struct EnumTextRow;
struct ScenePlacementRow;
struct BattleSwitches;

// What the store needs from code above it, installed at start-up by the code that owns the answer.
// A hook left empty: a text reads empty, a flag reads clear, a notification is dropped.
struct TableHooks
{
    // The text of an id with its placeholders filled (no arguments).
    Hook<System::Ref<System::String>(uint32_t textId)> GetText{"TableHooks", "GetText"};
    // A bit of the player's second flag set.
    Hook<bool(int32_t flag)> HasFlagB{"TableHooks", "HasFlagB"};
    // The home scene's time of day after each server-time refresh.
    Hook<void()> UpdateTimeOfDay{"TableHooks", "UpdateTimeOfDay", "GameEntry.Update moves the sun after each server-time refresh itself"};
    // Window 127's row counter grows by one.
    Hook<void()> CountWin127Row{"TableHooks", "CountWin127Row"};
    // The three-list controller picks its rows from the new link table.
    Hook<void()> LinkTableFilled{"TableHooks", "LinkTableFilled"};
    // Window 57's controller rebuilds its lists from the new table (ConfigTables::Win57Rows).
    Hook<void()> Win57TableFilled{"TableHooks", "Win57TableFilled"};
    // The handler-table controller loads the new rows (ConfigTables::ListHandlerTableRows).
    Hook<void()> HandlerTableFilled{"TableHooks", "HandlerTableFilled"};
    // The scene's index of list entries registers a new entry.
    Hook<void(const System::Ref<UnitEntry>&)> RegisterUnitEntry{"TableHooks", "RegisterUnitEntry"};
    // The guide controller takes the rows of the guide table (the whole table, in its order).
    Hook<void(const System::Ref<System::Array<GuideRow>>&)> GuideTableFilled{"TableHooks", "GuideTableFilled"};
};
// One game server of the login list: its id, its name and the host the client connects to.
struct LoginServer
{
    uint16_t id = 0;
    std::string name;
    std::string host;
    // 0 or 1: the server's state text; other values show none.
    uint8_t state = 0;
};

class ConfigTables
{
public:
    using TextTable = System::Dictionary<int32_t, System::Ref<System::String>>;

    // The server clock. SetServerTime takes an OLE automation date and keeps its offset to the
    // device's local clock (a count that is no date changes nothing);
    // RefreshServerTime (every frame) recomputes the server time from the device clock.
    static void SetServerTime(double serverTime);
    // True when SetServerTime would take the value (a date it can represent); replies check it
    // before they change anything.
    static bool IsValidServerTime(double serverTime);
    static void RefreshServerTime();
    static System::DateTime GetServerTime();
    // Tests: the server time reads exactly this until the next refresh (the offset to the device
    // clock is kept as SetServerTime keeps it).
    static void SetServerTimeForTests(System::DateTime serverTime);
    static System::TimeSpan GetServerTimeOffset();

    // The text table (absent until the tables are loaded).
    static TextTable* GetTextTable();
    static void SetTextTable(const System::Ref<TextTable>& table);

    // ---- Rows of the role computation (ConfigTablesRows.cpp) ----
    // Fills keep the first row of a key; rows keyed 0 are skipped except for ranks and growth
    // rows, whose ids start at 0. An empty or missing delivery clears the table. Accessors
    // answer a copy of the row, or the all-zero row when no row has the key.
    static void FillRoleRows(const System::Ref<System::Array<RoleRow>>& rows);
    static void FillItemRows(const System::Ref<System::Array<ItemRow>>& rows);
    static void FillStepRows(const System::Ref<System::Array<StepRow>>& rows);
    static void FillBattleActionRows(const System::Ref<System::Array<BattleActionRow>>& rows);
    static void FillEffectSetRows(const System::Ref<System::Array<EffectSetRow>>& rows);
    static void FillRoleAttrRows(const System::Ref<System::Array<RoleAttrRow>>& rows);
    static void FillStatCoefficientRows(const System::Ref<System::Array<StatCoefficientRow>>& rows);
    static void FillTalentRows(const System::Ref<System::Array<TalentRow>>& rows);
    static void FillSpecialBonusRows(const System::Ref<System::Array<SpecialBonusRow>>& rows);
    static void FillEquipSetRows(const System::Ref<System::Array<EquipSetRow>>& rows);
    static void FillRankRows(const System::Ref<System::Array<RankRow>>& rows);
    static void FillGrowthRows(const System::Ref<System::Array<GrowthRow>>& rows);

    static RoleRow GetRoleRow(uint16_t id);
    // The stored row itself (no copy), null when the id has none; valid until the table changes.
    static const RoleRow* FindRoleRow(uint16_t id);
    static const TalentRow* FindTalentRow(uint16_t id);
    static const ItemRow* FindItemRow(uint16_t id);
    static const StepRow* FindStepRow(uint8_t id);
    static const BattleActionRow* FindBattleActionRow(uint16_t id);
    static const EffectSetRow* FindEffectSetRow(uint16_t id);
    // Names the present state of the bonus (talent) rows: it changes whenever the table is filled
    // again or a row is added, set or removed; 0 while there is no table. For caches of the rows.
    static uint64_t TalentRowsStamp();
    static ItemRow GetItemRow(uint16_t id);
    static StepRow GetStepRow(uint8_t id);
    static BattleActionRow GetBattleActionRow(uint16_t id);
    static EffectSetRow GetEffectSetRow(uint16_t id);
    // The action options of a role type in table order, or null when the type has none.
    static System::Ref<System::List<RoleOptionRow>> GetRoleOptionRows(uint8_t roleType);
    // Replaces the option rows (grouped by their roleType); null forgets them.
    static void FillRoleOptionRows(const System::Ref<System::Array<RoleOptionRow>>& rows);
    // The option rows as the action-slot table holds them (its rows with an action, in table order).
    static void FillRoleOptionRowsFromActionSlots(const System::Ref<System::Array<Mod4Sub23Row>>& rows);
    static RoleAttrRow GetRoleAttrRow(uint16_t id);
    static StatCoefficientRow GetStatCoefficientRow(uint16_t id);
    static TalentRow GetTalentRow(uint16_t id);
    static SpecialBonusRow GetSpecialBonusRow(uint8_t id);
    static bool TryGetSetRow(uint16_t id, EquipSetRow& row);
    // The item features' names for shared tables. The stat table of a growth item: the special
    // bonus row of the key's low byte (a row without entries when missing). The special-stat list:
    // the item-use row of the id (false when missing). The item set of a link id (the equipment set
    // row). The bond records (talent rows: id, type byte, listed values) and the bond sets (the role
    // rows, each listing bond record ids).
    static SpecialBonusRow GetStatTable(uint16_t key);
    static bool GetSpecialStatList(uint16_t id, HighlightSetRow& list);
    static bool TryGetItemSetRow(uint16_t linkId, EquipSetRow& row) { return TryGetSetRow(linkId, row); }
    static TalentRow GetBondRecord(uint16_t id);
    static System::Ref<System::Dictionary<uint16_t, TalentRow>> GetBondRecords();
    static System::Ref<System::Dictionary<uint16_t, RoleRow>> GetBondSets();
    // The rank row of the role's rank, or rank + 100 for the player's own character roles.
    static RankRow GetRankRow(const RoleRecord& role);
    // The star rows are the rank table. GetStarRow is GetRankRow (key star, + 100 for the player's
    // own character); GetStarRequirements answers the requirement entries (item id, count) of the
    // row keyed star + 1 (+ 101 for the player's own character), an empty array when no row has
    // that key.
    static RankRow GetStarRow(const RoleRecord& role);
    static System::Ref<System::Array<ValueTag>> GetStarRequirements(const RoleRecord& role);
    // The growth row of an id below the number of stored rows; the all-zero row otherwise.
    static GrowthRow GetGrowthRow(uint8_t id);
    // The item ids of kind 162 whose first parameter entry has the group as its type byte, in table
    // order (a new list; the index is made once per state of the item table).
    static System::Ref<System::List<uint16_t>> GetMaterialItemIds(uint8_t group);
    // Floor((factor of step t / 1000 + bonus list[b] + 1) * x), in float. A missing growth row,
    // a step outside 1-5 or a bonus index outside 0-7 counts as 0, with one log line.
    static int32_t ComputeScaledStat(uint8_t growthId, uint8_t step, uint8_t bonusIndex, float x);

    // Tests: empties the row tables above (ResetForTests does it too).
    static void ResetRowsForTests();
    // The login server list, in list order.
    static const std::vector<LoginServer>& GetServerList();
    static void SetServerList(std::vector<LoginServer> servers);
    // The server of that id, null when none.
    static const LoginServer* FindServer(uint16_t id);
    // The loading-picture table: keys in table order, each with its value (all zero when absent).
    struct LoadingPicture
    {
        uint8_t valid = 0;
        uint8_t picture = 0;
        uint16_t roleId = 0;
    };
    static void SetLoadingPictures(std::vector<std::pair<uint16_t, LoadingPicture>> rows);
    static std::vector<uint16_t> LoadingPictureKeys();
    static LoadingPicture GetLoadingPicture(uint16_t key);

    // ---- Loading (ConfigTablesStore.cpp) ----
    // Loads that delivered their rows (each adds 1) and the bytes the block loads read.
    static float LoadedTableCount();
    static void SetLoadedTableCount(float count);
    static void AddLoadedTable();
    static int32_t LoadedByteCount();
    static void AddLoadedBytes(int32_t count);
    // The start-up set: the number of start-up loads and whether all of them delivered.
    static constexpr int32_t kStartupTableCount = 78;
    static bool IsLoaded();
    static void SetLoaded(bool loaded);
    // Loaded table count / 78.
    static float GetLoadProgress();

    // The three text tables. An empty delivery leaves each store as it was. Server rows whose name
    // is the empty text are left out, the rest listed by descending id; text-list rows whose text
    // is not the empty text form the list; id-map rows are kept by id, the first of an id winning.
    static void FillServerRows(const System::Ref<System::Array<ServerRow>>& rows);
    static void FillTextListRows(const System::Ref<System::Array<TextListRow>>& rows);
    static const System::Ref<System::Array<TextListRow>>& GetTextList();
    // The start pop-up's data, which leads the login flow on to window 58: the text list while it
    // holds a row, else null.
    static System::Ref<System::Array<TextListRow>> GetStartPopupData();
    // The same two lists as the store keeps them (null before their first delivery).
    static System::Ref<System::List<ServerRow>> LoginListRows();
    static System::Ref<System::List<TextListRow>> ByteTextRows();
    static void FillIdMapRows(const System::Ref<System::Array<IdMapRow>>& rows);
    static bool TryGetIdMapRow(int32_t id, IdMapRow& row);
    // The task table by id. TryGetTaskRow copies the row of an id; a missing id is logged and
    // answers false with the row left empty.
    static void FillTaskRows(const System::Ref<System::Array<TaskRow>>& rows);
    static bool TryGetTaskRow(int32_t id, TaskRow& row);
    // The step-by-step task table: a record per row, kept by task id (the first row of an id wins);
    // each new record goes to the record sink when one is installed. GetTaskRecord: null for an
    // unknown id. ForEachTaskRecord visits the records in the order of their rows.
    static void FillTaskStepRows(const System::Ref<System::Array<TaskStepTableRow>>& rows);
    static System::Ref<TaskRecord> GetTaskRecord(uint16_t id);
    static void ForEachTaskRecord(const std::function<void(const System::Ref<TaskRecord>&)>& visit);
    using TaskRecordSink = std::function<void(const System::Ref<TaskRecord>&)>;
    static void SetTaskRecordSink(TaskRecordSink sink);
    // The scene units' rows: a per-map store (replaced with each map's rows) and a global store; the
    // per-map row of an id wins. BuildMapTimedEffectTable and BuildTimedEffectTable fill them with
    // their kept rows. The trigger objects' rows: one store. First row of an id wins in a
    // store; a missing id gives the all-zero row.
    static void FillSceneUnitDefRows(const System::Ref<System::Array<SceneUnitDefRow>>& rows, bool perMap);
    static SceneUnitDefRow GetSceneUnitDefRow(uint16_t id);
    static void FillSceneObjectRows(const System::Ref<System::Array<SceneObjectRow>>& rows);
    static SceneObjectRow GetSceneObjectRow(uint16_t id);
    // The encounter records of the map cells, by scene id and cell number (EncounterCellRow::CellNumber).
    // A missing cell, and cell number 0, give the all-zero record.
    static void SetEncounterCell(uint16_t sceneId, int32_t cell, const EncounterCellRow& row);
    static void ClearEncounterCells();
    static EncounterCellRow GetEncounterCell(uint16_t sceneId, int32_t cell);
    // The record of the cell holding the position (x, z in metres) in the scene.
    static EncounterCellRow GetEncounterCellAt(uint16_t sceneId, float x, float z);
    // The text table from its rows (the first row of an id wins).
    static void FillTextRows(const System::Ref<System::Array<TextRow>>& rows);
    // The map table and its lookup: a copy of the map's row, or the all-zero row.
    static void FillMapRows(const System::Ref<System::Array<MapRow>>& rows);
    static MapRow GetMapRow(uint16_t id);
    // Tables whose own stores are not built yet keep their delivered rows (an array of the row
    // type) under the table's name; null for a table never delivered (or dropped).
    static void StoreRows(const std::string& table, const System::Ref<System::Object>& rows);
    static System::Ref<System::Object> GetStoredRows(const std::string& table);

    // The load sequences (TableCatalog.cpp, in the table loading library): nothing runs until the
    // routine is started with the routine runner.
    static System::Ref<System::IEnumerator> LoadAllTables();
    static System::Ref<System::IEnumerator> LoadMapTables(uint16_t mapId);
    static System::Ref<System::IEnumerator> LoadCoreTables();
    static System::Ref<System::IEnumerator> LoadNavGraph(uint16_t mapId);
    // The fill that the start-up load gives a table of that row type (its rows, an array of the
    // row type, also kept by name), or the feature tables' fill; false, and nothing filled, for a
    // row type start-up does not load as a block or as a feature table.
    static bool FillStartupTable(const std::string& rowType, const System::Ref<System::Object>& rows);

    // ---- The whole store (ConfigTablesBuild.cpp, ConfigTablesLookup.cpp) ----
    static TableHooks& Hooks();

    // Screen and UI values.
    static void SetWideScreen(bool wide);
    static bool IsWideScreen();
    // Pixel width / height > 1.54, compared in 32-bit floats.
    static bool IsWideRatio(float width, float height);
    static void SetScreenWidth(float width);
    static float GetScreenWidth();
    static float GetHalfScreenWidth();
    static void SetScreenHeight(float height);
    static float GetScreenHeight();
    static float GetHalfScreenHeight();
    static void SetUiScale(float scale);
    static float GetUiScale();
    // The client's variant setting (the condition watch hides mode-2 entries for 2 and mode-3 ones
    // for 1); 0 unless start-up sets it.
    static void SetClientVariant(int32_t variant);
    static int32_t GetClientVariant();

    // Table handlers. A null array raises NullReferenceException. Replace-mode tables keep what they
    // held when no rows arrive, clear-mode tables are emptied and refilled in place, keep-mode tables
    // only gain keys. The first row of a key wins. Row counters are as wide as the array.
    static void BuildMapTable(const System::Ref<System::Array<MapRow>>& rows);
    static void BuildMapDetailTable(const System::Ref<System::Array<MapSettingsRow>>& rows);
    static void BuildWaitWindowTable(const System::Ref<System::Array<RolePictureRow>>& rows);
    static void BuildRoleTable(const System::Ref<System::Array<RoleRow>>& rows);
    static void BuildBattleEntryTable(const System::Ref<System::Array<BattleSetupRow>>& rows);
    static void BuildItemTable(const System::Ref<System::Array<ItemRow>>& rows);
    static void BuildRewardGroupTable(const System::Ref<System::Array<RewardGroupRow>>& rows);
    static void BuildHomeSpawnTable(const System::Ref<System::Array<IdBytesRow>>& rows);
    static void BuildHomeObjectTable(const System::Ref<System::Array<IdPointsRow>>& rows);
    static void BuildEffectSequenceTable(const System::Ref<System::Array<EffectSequenceTableRow>>& rows);
    static void BuildMapEffectSequenceTable(const System::Ref<System::Array<EffectSequenceTableRow>>& rows);
    static void BuildByteSequenceTable(const System::Ref<System::Array<RandomSequenceRow>>& rows);
    static void BuildTimedEffectTable(const System::Ref<System::Array<TimedEffectRow>>& rows);
    static void BuildItemUseTable(const System::Ref<System::Array<HighlightSetRow>>& rows);
    static void BuildNamePartTable(const System::Ref<System::Array<NamePartRow>>& rows);
    static void BuildFilterWordTable(const System::Ref<System::Array<BannedWordRow>>& rows);
    static void BuildEffectDisplayTable(const System::Ref<System::Array<EffectDisplayRow>>& rows);
    static void BuildDestinationTable(const System::Ref<System::Array<DestinationTableRow>>& rows);
    static void BuildDestinationRouteTable(const System::Ref<System::Array<RouteMatrixRow>>& rows);
    static void BuildRoleBattleTable(const System::Ref<System::Array<EffectSetRow>>& rows);
    static void BuildStageValueTable(const System::Ref<System::Array<StageValueRow>>& rows);
    static void BuildTargetingTable(const System::Ref<System::Array<RoleAttrRow>>& rows);
    static void BuildLevelTable(const System::Ref<System::Array<LevelRow>>& rows);
    static void BuildActorTable(const System::Ref<System::Array<IdMapRow>>& rows);
    static void BuildModelPartTable(const System::Ref<System::Array<SceneCellRow>>& rows);
    static void BuildMod5Sub32Table(const System::Ref<System::Array<WaveValueRow>>& rows);
    static void BuildMemberGroupTable(const System::Ref<System::Array<ListGroupRow>>& rows);
    static void BuildBattleConditionTable(const System::Ref<System::Array<BattleGroupRow>>& rows);
    static void BuildActionAnimTable(const System::Ref<System::Array<TimedCueRow>>& rows);
    static void BuildConditionWatchTable(const System::Ref<System::Array<WatchRow>>& rows);
    static void BuildMapBattleEffectTable(const System::Ref<System::Array<ValueBlockRow>>& rows);
    static void BuildGrowthTable(const System::Ref<System::Array<GrowthRow>>& rows);
    static void BuildAuxiliaryTable(const System::Ref<System::Array<ValueSetRow>>& rows);
    static void BuildModelTable(const System::Ref<System::Array<ModelSetupRow>>& rows);
    static void BuildDualKeyTable(const System::Ref<System::Array<Win91Row>>& rows);
    static void BuildColorCodeTable(const System::Ref<System::Array<Win36Row>>& rows);
    static void BuildWin27Table(const System::Ref<System::Array<Win27Row>>& rows);
    static void BuildIdSetTable(const System::Ref<System::Array<IdSetRow>>& rows);
    static void BuildActionSlotTable(const System::Ref<System::Array<Mod4Sub23Row>>& rows);
    static void BuildWin127Table(const System::Ref<System::Array<Win127Row>>& rows);
    static void BuildWin89Table(const System::Ref<System::Array<CountBonusRow>>& rows);
    static void BuildRoleKindTable(const System::Ref<System::Array<RankRow>>& rows);
    static void BuildWin777Table(const System::Ref<System::Array<Win777Row>>& rows);
    static void BuildSlotTable(const System::Ref<System::Array<Win12SlotRow>>& rows);
    // Table builders.
    static void BuildTextTable(const System::Ref<System::Array<TextRow>>& rows);
    static void BuildScenePickTable(const System::Ref<System::Array<PagedTextRow>>& rows);
    static void BuildEffectTable(const System::Ref<System::Array<EffectRow>>& rows);
    static void BuildUnitEntryTable(const System::Ref<System::Array<ListEntryRow>>& rows);
    static void BuildStageIndexTable(const System::Ref<System::Array<StageFlagsRow>>& rows);
    static void BuildStageTable(const System::Ref<System::Array<StageRow>>& rows);
    static void BuildBattleUnitTable(const System::Ref<System::Array<BattleUnitRow>>& rows);
    static void BuildRecordConversionTable(const System::Ref<System::Array<StatCoefficientRow>>& rows);
    static void BuildPairValueTable(const System::Ref<System::Array<FeatureStepRow>>& rows);
    static void BuildBattleSceneTable(const System::Ref<System::Array<BattleSceneRow>>& rows);
    static void BuildGoodsTable(const System::Ref<System::Array<GoodsRow>>& rows);
    static void BuildSceneFeatureTable(const System::Ref<System::Array<ScenePointRow>>& rows);
    static void BuildWin88SlotTable(const System::Ref<System::Array<Win88PageRow>>& rows);
    static void BuildStepTable(const System::Ref<System::Array<StepRow>>& rows);
    static void BuildChanceTable(const System::Ref<System::Array<ActorEffectRow>>& rows);
    static void BuildWin71Table(const System::Ref<System::Array<TalentRow>>& rows);
    static void BuildLinkTable(const System::Ref<System::Array<Win79Row>>& rows);
    static void BuildValueListTable(const System::Ref<System::Array<RewardTierRow>>& rows);
    static void BuildMod4Sub17Table(const System::Ref<System::Array<Mod4EntryRow>>& rows);
    static void BuildWin41Table(const System::Ref<System::Array<Win41Row>>& rows);
    static void BuildWin56Table(const System::Ref<System::Array<Win56TriggerRow>>& rows);
    static void BuildWin56DetailTable(const System::Ref<System::Array<Win56TextRow>>& rows);
    static void BuildWin106Table(const System::Ref<System::Array<Win106Row>>& rows);
    static void BuildWin33Table(const System::Ref<System::Array<Win33Row>>& rows);
    static void BuildItemIconTable(const System::Ref<System::Array<SpecialBonusRow>>& rows);
    static void BuildInventoryConfigTable(const System::Ref<System::Array<EquipSetRow>>& rows);
    static void BuildWin57Table(const System::Ref<System::Array<Win57Row>>& rows);
    static void BuildWin10Table(const System::Ref<System::Array<LevelUpRow>>& rows);
    static void BuildClassSkillTable(const System::Ref<System::Array<ClassSkillRow>>& rows);
    static void BuildWin91EntryLists(const System::Ref<System::Array<Mod3Sub60Row>>& rows);
    static void BuildUnlockLists(const System::Ref<System::Array<UnlockRow>>& rows);
    static void BuildWin127DetailTable(const System::Ref<System::Array<Win127AttrRow>>& rows);
    static void BuildTextVoiceTable(const System::Ref<System::Array<TextVoiceRow>>& rows);
    static void BuildPlacementTable(const System::Ref<System::Array<PlacementRow>>& rows);
    static void BuildByteKeyTable(const System::Ref<System::Array<ProductRow>>& rows);
    static void BuildSceneActionTable(const System::Ref<System::Array<SceneUnitRow>>& rows);
    static void BuildBattleActionTable(const System::Ref<System::Array<BattleActionRow>>& rows);
    // The module-19 activities by id (a later row of an id replaces it).
    static void BuildActivityTable(const System::Ref<System::Array<ActivityRow>>& rows);
    static void BuildHandlerTable(const System::Ref<System::Array<Mod10Row>>& rows);
    static void BuildMappedTextTable(const System::Ref<System::Array<EnumTextRow>>& rows);
    static void BuildHomeSceneTable(const System::Ref<System::Array<ScenePlacementRow>>& rows);
    static void BuildMapTimedEffectTable(const System::Ref<System::Array<TimedEffectRow>>& rows);
    // The battle switches of server message 5:100 (the first record of a kind wins).
    static void SetBattleSwitchesTable(const System::Ref<System::Array<BattleSwitches>>& records);
    // The direct loaders (in the table loading library): the shared table files read one after
    // the other and handed to their handlers, or the per-map files of the packaged folder's map
    // folder (<RowType>_<map>.bytes; the effect sequences join the shared table). The first error
    // ends the call. A table file's bytes come from the packaged text asset of the path, inflated
    // when flagged (null when it cannot be inflated); a missing asset raises NullReferenceException.
    static constexpr const char* kTableFileFolder = "tables/";
    static constexpr const char* kMapTableFileFolder = "maps";
    static void LoadTableFiles();
    static void LoadMapTableFiles();
    static System::Ref<System::Array<uint8_t>> FetchTableFile(const std::string& assetPath, bool inflate);
    static System::Ref<System::Array<uint8_t>> FetchFolderTableFile(const std::string& assetPath, bool inflate);
    // The map sequence drops the home-object table before it loads the map's own.
    static void DropHomeObjectTable();

    // Row lookups: a copy of the row, the all-zero row for a missing id; a table never filled raises
    // NullReferenceException (the exceptions are told per lookup).
    static EffectRow GetEffectRow(uint16_t id);
    // Prepared action sequences (tween rows) by id, each as the list of its row's first Count
    // actions. The lookup answers false for an id without a row and for a table never filled.
    static void BuildTweenTable(const System::Ref<System::Array<BattleActionTableRow>>& rows);
    static bool GetTweenRow(uint16_t id, BattleActionList& row);
    // Reward packages by id; the lookup answers false for an id without a row and for a table
    // never filled.
    static void BuildRewardPackageTable(const System::Ref<System::Array<RewardPackageRow>>& rows);
    static bool GetRewardPackage(uint16_t id, RewardPackageRow& row);
    // The dialogue scripts by id (a later row of an id replaces it).
    static void BuildDialogueScriptTable(const System::Ref<System::Array<DialogueScriptRow>>& rows);
    // The script of an id; id 0 and no steps when missing, also before the table is filled.
    static DialogueScriptRow GetDialogueScript(int32_t id);
    static bool HasDialogueScripts();
    static EffectDisplayRow GetEffectDisplayRow(uint16_t id);
    static LevelRow GetLevelRow(uint16_t id);
    static RewardTierRow GetValueListRow(uint16_t id);
    static Win127Row GetWin127Row(uint8_t id);
    static ActorEffectRow GetChanceRow(uint16_t id);
    static ScenePointRow GetSceneFeatureRow(uint32_t id);
    static Win79Row GetLinkRow(uint16_t id);
    static Win127AttrRow GetWin127DetailRow(uint8_t id);
    static PlacementRow GetPlacementRow(uint8_t id);
    static WatchRow GetConditionWatchRow(uint16_t id);
    static BattleSetupRow GetBattleEntryRow(uint16_t id);
    static Win91Row GetDualKeyRow(uint16_t id);
    static TimedCueRow GetActionAnimRow(uint16_t id);
    static FeatureStepRow GetPairValueRow(uint16_t id);
    static Win36Row GetColorCodeRow(uint16_t id);
    static DestinationRow GetDestinationRow(uint16_t id);
    static BattleUnitRow GetBattleUnitRow(uint16_t id);
    static BannedWordRow GetFilterWordRow(uint16_t id);
    static Win88PageRow GetWin88SlotRow(uint8_t id);
    static Win27Row GetWin27Row(uint16_t id);
    static Win56TriggerRow GetWin56Row(uint16_t id);
    static Win106Row GetWin106Row(uint16_t id);
    static IdBytesRow GetHomeSpawnRow(uint16_t id);
    static StageFlagsRow GetStageIndexRow(uint32_t id);
    static IdMapRow GetActorRow(int32_t id);
    static Win56TextRow GetWin56DetailRow(uint16_t id);
    static CountBonusRow GetWin89Row(int32_t id);
    static RolePictureRow GetWaitWindowRow(uint16_t id);
    static PagedTextRow GetScenePickRow(uint32_t id);
    static WaveValueRow GetMod5Sub32Row(uint16_t id);
    static HighlightSetRow GetItemUseRow(uint16_t id);
    static NamePartRow GetNamePartRow(uint16_t id);
    static Win33Row GetWin33Row(uint16_t id);
    static Win57Row GetWin57Row(uint16_t id);
    static TextVoiceRow GetTextVoiceRow(uint32_t id);
    static SceneUnitRow GetSceneActionRow(uint16_t id);
    static Win777Row GetWin777Row(uint8_t id);
    // Window 12's slot table: the all-zero row for a missing id, also before the table is built.
    static Win12SlotRow GetSlotRow(uint16_t id);
    static IdPointsRow GetHomeObjectRow(uint16_t id);
    static ScenePlacementRow GetHomeSceneRow(uint16_t id);
    static MemberGroupRow GetMemberGroupRow(uint8_t id);
    static BattleGroupRow GetBattleConditionRow(uint16_t id);
    static ValueSetRow GetAuxiliaryRow(uint16_t id);
    static Win41Row GetWin41Row(uint16_t id);
    // Lookups with their own answers.
    static EffectSequenceRow GetEffectSequenceRow(int32_t id); // the map's table first; all-zero row
    static RewardGroupRow GetRewardGroup(uint16_t id);    // never filled: the all-zero row
    static bool TryGetItemRow(uint16_t id, ItemRow& row); // a miss is logged
    static bool HasItemRow(uint16_t id);                  // a miss is logged
    static System::Ref<UnitEntry> GetUnitEntry(int32_t id); // null when missing or never filled
    // The object of the id in the table of class rows (the unit entries); null when missing.
    static System::Ref<UnitEntry> FindRowById(int32_t id);
    static System::Ref<System::String> GetUnitEntryName(int32_t id);
    static BattleSceneRow GetBattleSceneRow(uint32_t id); // else id 1, else the default record
    static MapSettingsRow GetMapDetailRow(uint32_t id);   // else id 99, else the all-zero row
    static LevelUpRow GetWin10Row(uint16_t id);           // else id 0, else the all-zero row
    // The skill of a role class and a level row's skill key; all zero when missing or never filled.
    static ClassSkillRow GetClassSkill(uint8_t roleClass, uint8_t skillKey);
    static uint16_t GetStageFirstValue(uint32_t id, int32_t kind);  // 0 when missing
    static uint16_t GetStageSecondValue(uint32_t id, int32_t kind); // 0xFFFF when missing
    static BattleSwitches GetBattleSwitches(uint8_t kind);          // defaults when missing
    static TimedEffectRow GetTimedEffectRow(uint16_t id);           // the map's table first
    // The animation timings of the models, by model id (a later row of an id replaces it).
    static void FillModelTimingRows(const std::vector<ModelTimingRow>& rows);
    // The same from the model timing table's rows (one per model and key; a later row of a pair replaces it).
    static void BuildModelTimingTable(const System::Ref<System::Array<ModelTimingEntryRow>>& rows);
    static const ModelTimingRow* FindModelTimingRow(int32_t modelId); // null when missing
    static bool HasModelTimingRows();
    static ModelSetupRow GetModelRow(uint16_t id);                  // never filled: the all-zero row
    static bool IsSceneFeatureOpen(uint32_t id);                    // KeyNotFoundException when missing
    static RandomSequenceRow GetByteSequenceRow(int32_t id);        // else the default record
    static SceneCellRow GetModelPartRow(uint16_t first, uint16_t second);
    static RankRow GetRoleKindRow(const RoleRecord& role);
    static uint16_t GetDestinationId(uint16_t from, uint16_t to);
    static System::Ref<System::List<UnlockRow>> GetUnlockRowList(uint8_t group);
    static bool TryGetMod4Sub17Row(uint16_t id, Mod4EntryRow& row);
    // Whether the feature-entry rows (the table of TryGetMod4Sub17Row) are loaded.
    static bool HasMod4Sub17Rows();
    static bool HasTextVoice(uint32_t id);
    static bool IsChapterHeader(uint32_t id);
    static bool IsStageFlagSet(uint32_t key);
    // The activity of an id; the all-zero row when missing, also before the table is filled.
    static ActivityRow GetActivityRow(int32_t id);
    // An activity whose flag at offset 50 is 0 or set in the player's second flag set.
    static bool IsActivityUnlocked(int32_t id);
    // A stage whose row exists and whose prerequisite flag is set in the second flag set (a
    // prerequisite of 0 is not set); false before the stage table is filled.
    static bool IsStageOpened(uint32_t key);
    static System::Ref<System::String> FindByteText(uint8_t key);

    // Whole tables (the live object; null when never filled, except the two home-scene tables,
    // which answer a new empty dictionary).
    static System::Ref<System::Dictionary<uint8_t, ProductRow>> ByteKeyRows();
    static System::Ref<System::Dictionary<uint32_t, StageRow>> StageRows();
    static System::Ref<System::Dictionary<int32_t, ActivityRow>> ActivityRows();
    static System::Ref<System::Dictionary<uint16_t, Win79Row>> LinkRows();
    static System::Ref<System::Dictionary<uint16_t, Win33Row>> Win33Rows();
    static System::Ref<System::Dictionary<uint16_t, IdBytesRow>> HomeSpawnRows();
    static System::Ref<System::Dictionary<uint32_t, StageFlagsRow>> StageIndexRows();
    static System::Ref<System::Dictionary<uint8_t, MemberGroupRow>> MemberGroupRows();
    static System::Ref<System::Dictionary<uint16_t, WatchRow>> ConditionWatchRows();
    static System::Ref<System::Dictionary<uint32_t, ScenePointRow>> SceneFeatureRows();
    static System::Ref<System::List<Win106Row>> Win106RowList();
    static System::Ref<System::Dictionary<uint8_t, Win127Row>> Win127Rows();
    static System::Ref<System::Dictionary<uint8_t, Win127AttrRow>> Win127DetailRows();
    static System::Ref<System::Dictionary<uint16_t, IdPointsRow>> HomeObjectRows();
    static System::Ref<System::Dictionary<uint16_t, RoleRow>> RoleRows();
    static System::Ref<System::Dictionary<uint16_t, ScenePlacementRow>> HomeSceneRows();
    static System::Ref<System::Dictionary<uint16_t, Win36Row>> ColorCodeRows();
    static System::Ref<System::Dictionary<uint16_t, System::Ref<System::List<Mod3Sub60Row>>>> GetWin91EntryLists();
    // The action-slot lists by role type (null until the table is built).
    static System::Ref<System::Dictionary<uint8_t, System::Ref<System::List<Mod4Sub23Row>>>> ActionSlotLists();
    static System::Ref<System::Dictionary<uint8_t, Win88PageRow>> Win88SlotRows();
    static System::Ref<System::Dictionary<uint16_t, TalentRow>> Win71Rows();
    static System::Ref<System::Dictionary<uint16_t, Win41Row>> Win41Rows();
    static System::Ref<System::Dictionary<uint16_t, Win56TriggerRow>> Win56Rows();
    static System::Ref<System::Dictionary<int32_t, CountBonusRow>> Win89Rows();
    static System::Ref<System::Dictionary<uint16_t, MapRow>> MapRows();
    static System::Ref<System::Dictionary<uint32_t, MapSettingsRow>> MapDetailRows();
    static System::Ref<System::Dictionary<uint16_t, FeatureStepRow>> PairValueRows();
    static System::Ref<System::Dictionary<uint16_t, EffectRow>> EffectRows();
    static System::Ref<System::Dictionary<uint16_t, EffectDisplayRow>> EffectDisplayRows();
    static System::Ref<System::Dictionary<uint16_t, BattleActionRow>> BattleActionRows();
    static System::Ref<System::Dictionary<uint16_t, ItemRow>> ItemRows();
    static System::Ref<System::Dictionary<uint16_t, BattleSetupRow>> BattleEntryRows();
    static System::Ref<System::Dictionary<uint16_t, GoodsRow>> GoodsRows();
    static System::Ref<System::Dictionary<uint16_t, ValueSetRow>> AuxiliaryRows();
    static System::Ref<System::Dictionary<uint16_t, StepRow>> StepRows();
    static System::Ref<System::Dictionary<uint16_t, RewardTierRow>> ValueListRows();
    static System::Ref<System::Dictionary<uint16_t, Win57Row>> Win57Rows();
    // The random-digit rows by id (null when never filled; a new delivery gives a new dictionary).
    static System::Ref<System::Dictionary<int32_t, RandomSequenceRow>> ByteSequenceRows();
    // The same table's identity without taking a reference (null when never filled), for caches.
    static const void* ByteSequenceRowsIdentity();
    // New lists in table order (a table never filled raises NullReferenceException, except the
    // growth rows: null after one log line).
    static System::Ref<System::List<GoodsRow>> ListGoodsRows();
    static System::Ref<System::List<Win91Row>> ListDualKeyRows();
    static System::Ref<System::List<ItemRow>> ListItemRows();
    static System::Ref<System::List<GrowthRow>> ListGrowthRows();
    static System::Ref<System::Array<uint16_t>> ListWaitWindowIds();
    static System::Ref<System::List<BannedWordRow>> ListFilterWordRows();
    static System::Ref<System::List<Mod10Row>> ListHandlerTableRows(); // null when never filled
    // Counts (byte sequences, pair values and window 777 answer 0 when never filled).
    static int32_t CountFilterWordRows();
    static int32_t CountByteSequenceRows();
    static int32_t CountPairValueRows();
    static int32_t CountNamePartRows();
    static int32_t CountLevelRows();
    static int32_t CountWin88SlotRows();
    static int32_t CountDualKeyRows();
    static int32_t CountWin777Rows();
    // Row writes under the row's own id (replacing in place, or appended).
    static void SetRewardGroup(const RewardGroupRow& row);
    static void SetLinkRow(const Win79Row& row);
    static void SetValueListRow(const RewardTierRow& row);

    // Derived queries (first match in table order).
    static bool TryGetByteKeyRow(int32_t id, ProductRow& row);
    static uint16_t FindPairValueRowId(int32_t kind, int32_t subKey);
    static uint16_t GetPairBaseValue(int32_t kind);
    static uint16_t GetPairValue(int32_t kind, int32_t subKey);
    static int32_t CountSectionStages(int32_t chapter, int32_t section);
    static StageRow GetStageRow(uint32_t key);
    static System::Ref<System::String> GetSectionName(int32_t chapter, int32_t section);
    static System::Ref<System::List<uint16_t>> FindItemIdsByParam(int32_t value);
    static uint8_t FindMemberGroup(uint8_t kind, uint16_t member);
    static int32_t FindMemberIndex(uint8_t kind, uint16_t member);
    static System::Ref<System::List<BattleGroupRow>> GetBattleConditionRows(uint16_t group);
    static GoodsRow GetGoodsRow(uint16_t id);
    static uint16_t FindDualKeyRowId(int32_t first, int32_t second);
    static Win79Row FindLinkRow(uint16_t secondaryId);
    static IdSetRow FindIdSetRow(uint16_t secondaryId);
    static System::Ref<System::List<Mod4EntryRow>> GetCategoryOneRows();
    static System::Ref<System::List<Mod4EntryRow>> GetCategoryTenRows();
    static System::Ref<System::List<Mod4EntryRow>> GetCategoryTwentyRows();
    static System::Ref<System::List<Mod4EntryRow>> GetCategoryTwoRows();
    static UnlockRow GetUnlockRow(int32_t id);
    static System::Ref<System::List<Mod4Sub23Row>> GetActionSlotRows(uint8_t group);
    static Mod4Sub23Row GetActionSlotRow(uint8_t group, int32_t position);

    // Mapped texts: the text of base + offset of a text group; "" for a group the table lacks.
    static System::Ref<System::String> GetMappedText(uint8_t group, int32_t offset);
    static System::Ref<System::List<uint32_t>> CollectMappedTextIds();
    // The text ids the tables name, collected afresh into one list (UsedTextIds).
    static System::Ref<System::List<uint32_t>> CollectRowTextIds();
    static const System::Ref<System::List<uint32_t>>& UsedTextIds();

    // ---- The feature tables of the player groups and module 15 (ConfigTablesFeatures.cpp) ----
    // The guide, time-window, extra and rank-title tables load at start-up beside the start-up
    // set, not counted in it: a missing one leaves its feature empty. Lookups of these and of the
    // feature rows answer the all-zero row also while a table was never filled.
    static constexpr const char* kFeatureTables[] = {"GuideRow",          "TimeWindowRow", "ExtraRow", "RankTitleRow",
                                                     "FeatureSettingRow", "StepRecordRow", "Win77Row",
                                                     "TimedEntryRow", "SimpleRow44", "SimpleRow45", "SimpleRow47",
                                                     "SimpleRow48", "SimpleRow49"};
    // Adds each row under its id unless the id is there, then hands the whole table to the guide.
    static void SetGuideRows(const System::Ref<System::Array<GuideRow>>& rows);
    static System::Ref<System::Array<GuideRow>> GuideRowsInOrder();
    static void BuildTimeWindowTable(const System::Ref<System::Array<TimeWindowRow>>& rows);
    // The first row whose key (the high half of its first word) is the key.
    static TimeWindowRow FindTimeWindowRow(uint16_t key);
    static void BuildExtraTable(const System::Ref<System::Array<ExtraRow>>& rows);
    static ExtraRow GetExtraRow(uint16_t id);
    static void BuildRankTitleTable(const System::Ref<System::Array<RankTitleRow>>& rows);
    static RankTitleRow GetRankTitleRow(uint16_t id);
    // The feature settings by their byte id (the step feature reads row 17); false and the all-zero
    // row when the id has none.
    static void BuildFeatureSettingTable(const System::Ref<System::Array<FeatureSettingRow>>& rows);
    static bool TryGetFeatureSetting(uint8_t id, FeatureSettingRow& row);
    // The step record of an id; the empty record (no items) when the id has none.
    static void BuildStepRecordTable(const System::Ref<System::Array<StepRecordRow>>& rows);
    static StepRecordRow GetStepRecord(uint16_t id);
    // The privilege rows in table order (repeated ids kept); one row by id (the first), false and
    // a log line when none.
    static void BuildPrivilegeTable(const System::Ref<System::Array<Win77Row>>& rows);
    static System::Ref<System::List<Win77Row>> GetPrivilegeTable();
    static bool TryGetPrivilegeRow(int32_t id, Win77Row& row);
    // The display row of a timed entry (texts and icon); the all-zero row when the id has none.
    static void BuildTimedEntryTable(const System::Ref<System::Array<TimedEntryRow>>& rows);
    static TimedEntryRow GetTimedEntryRow(uint16_t id);
    // The numbered simple tables (44, 45, 47, 48 and 49: the timed-slot activity's texts, pictures
    // and rewards), rows read by position; GetSimpleRow answers the all-zero row for a position or
    // table it does not have, GetSimpleTable null for a table never filled.
    static void BuildSimpleTable(int32_t table, const System::Ref<System::Array<SimpleRow>>& rows);
    static System::Ref<System::Array<SimpleRow>> GetSimpleTable(int32_t table);
    static SimpleRow GetSimpleRow(int32_t table, int32_t index);
    // The feature row of an id, and the first with that 16-bit key (offset 2).
    static Win79Row GetFeatureRow(uint16_t id);
    static Win79Row FindFeatureRowByKey(uint16_t key);
    // The 31 items of a feature list; a missing list gives 31 empty items.
    static System::Ref<System::Array<RewardTier>> GetFeatureList(uint16_t listId);
    static Win106Row GetRankingRow(uint16_t id);
    // The ranking rows in table order (empty while never filled).
    static System::Ref<System::List<Win106Row>> RankingRows();
    // The level an amount of experience reaches (GameUtil.LevelFromExperience).
    static uint16_t LevelFromExperience(uint32_t experience);

    // Tests: every table of the store back to never filled.
    static void ResetTablesForTests();

    // Tests: back to the state of a fresh run.
    static void ResetForTests();
    static void ResetLoadingForTests();
};
} // namespace Game
