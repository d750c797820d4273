#pragma once
// The clear records of window 50: up to three records the server keeps for a campaign stage (a
// player's name, a formation of up to six roles and a value) and up to three team records of the
// window-48 feature (three players with two roles each, and a value). The replies (6,6) and (19,7)
// deliver them; window 50 lists them.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <array>
#include <cstdint>

namespace Game
{
// A formation entry: role id (0: empty), level and the role row's appearance index (A, B, C).
using FormationEntry = ShortTriple;
// A campaign record: the player's name (empty: no record), six formation entries and a value.
using ClearRecord = Mod6Sub6Record;
// A member of a team record: the player's name and two entries (the player's own character, a role).
using TeamMember = NamedTriples;
// A team record: three members and a value.
using TeamRecord = Mod6Sub6Set;

class Mod6Sub6Ctrl final : public Singleton<Mod6Sub6Ctrl>
{
    ZORVO_CLASS(Mod6Sub6Ctrl, Singleton<Mod6Sub6Ctrl>)

public:
    static constexpr int32_t kRecords = 3;
    static constexpr int32_t kStageEntries = 6;
    static constexpr int32_t kTeamMembers = 3;
    static constexpr int32_t kMemberEntries = 2;

    // Fresh records in both arrays.
    void Init() override;

    static void QueryStageRecord(uint32_t stageKey);
    static void QueryTeamRecord(uint32_t id);
    const std::array<ClearRecord, kRecords>& GetStageRecords() const { return stageRecords; }
    const std::array<TeamRecord, kRecords>& GetTeamRecords() const { return teamRecords; }
    // Alias: ClearEntries.
    void ClearStageRecords();
    // Alias: ClearPairEntries.
    void ClearTeamRecords();
    // Indexes outside 0-2 are ignored. Aliases: SetEntry, SetPairEntry.
    void SetStageRecord(int32_t index, const ClearRecord& record);
    void SetTeamRecord(int32_t index, const System::Ref<System::Array<TeamMember>>& members, int64_t value);
    // Debug lines of every stage record. Alias: LogEntries.
    void LogStageRecords() const;

    static ClearRecord NewClearRecord();
    static TeamRecord NewTeamRecord();

    std::array<ClearRecord, kRecords> stageRecords{};
    std::array<TeamRecord, kRecords> teamRecords{};
};
} // namespace Game
