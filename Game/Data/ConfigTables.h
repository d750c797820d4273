#pragma once
// The store of the game's configuration data: the server clock and the text table.

#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <string>
#include <vector>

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

    // Tests: back to the state of a fresh run.
    static void ResetForTests();
};
} // namespace Game
