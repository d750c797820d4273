#pragma once
// The store of the game's configuration data: the server clock and the text table.

#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <string>
#include <vector>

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
struct RoleAttrRow;
struct StatCoefficientRow;
struct TalentRow;
struct SpecialBonusRow;
struct EquipSetRow;
struct RankRow;
struct GrowthRow;
struct RoleRecord;
struct MapRow;
struct TextRow;
struct ServerRow;
struct TextListRow;
struct IdMapRow;
// One game server of the login list: its id, its name and the host the client connects to.
struct LoginServer
{
    uint16_t id = 0;
    std::string name;
    std::string host;
};

class ConfigTables
{
public:
    using TextTable = System::Dictionary<int32_t, System::Ref<System::String>>;

    // The server clock. SetServerTime takes an OLE automation date and keeps its offset to the
    // device's local clock (ArgumentException outside the representable range, nothing changed);
    // RefreshServerTime (every frame) recomputes the server time from the device clock.
    static void SetServerTime(double serverTime);
    static void RefreshServerTime();
    static System::DateTime GetServerTime();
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
    static ItemRow GetItemRow(uint16_t id);
    static StepRow GetStepRow(uint8_t id);
    static BattleActionRow GetBattleActionRow(uint16_t id);
    static EffectSetRow GetEffectSetRow(uint16_t id);
    static RoleAttrRow GetRoleAttrRow(uint16_t id);
    static StatCoefficientRow GetStatCoefficientRow(uint16_t id);
    static TalentRow GetTalentRow(uint16_t id);
    static SpecialBonusRow GetSpecialBonusRow(uint8_t id);
    static bool TryGetSetRow(uint16_t id, EquipSetRow& row);
    // The rank row of the role's rank, or rank + 100 for the player's own character roles.
    static RankRow GetRankRow(const RoleRecord& role);
    // The growth row of an id below the number of stored rows; the all-zero row otherwise.
    static GrowthRow GetGrowthRow(uint8_t id);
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

    // The three text tables. An empty delivery leaves each store as it was. Server rows without a
    // name are left out, the rest listed by descending id; text-list rows with a text form the
    // list; id-map rows are kept by id, the first of an id winning.
    static void FillServerRows(const System::Ref<System::Array<ServerRow>>& rows);
    static void FillTextListRows(const System::Ref<System::Array<TextListRow>>& rows);
    static const System::Ref<System::Array<TextListRow>>& GetTextList();
    static void FillIdMapRows(const System::Ref<System::Array<IdMapRow>>& rows);
    static bool TryGetIdMapRow(int32_t id, IdMapRow& row);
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

    // Tests: back to the state of a fresh run.
    static void ResetForTests();
    static void ResetLoadingForTests();
};
} // namespace Game
