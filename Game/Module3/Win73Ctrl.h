#pragma once
// The recruiting draw of window 73: five pools (kinds 1-5) of roles grouped by grade, drawn once or
// ten times with the draw token (item 6451) or through the priced entries 2 and 3; each pool has a
// level 0-10 raised by experience bought with its tickets (items 6331-6335). The pool state comes
// from the module-4 value cache; draws and ticket uses go out as (3,11), (3,31) and (3,3).

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module4/Mod4Sub106Entries.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
class Win73Ctrl final : public Singleton<Win73Ctrl>
{
    ZORVO_CLASS(Win73Ctrl, Singleton<Win73Ctrl>)

public:
    static constexpr int32_t kKinds = 5;
    static constexpr uint16_t kToken = 6451;
    static constexpr uint16_t kTicketBase = 6330;
    static constexpr uint8_t kTopLevel = 10;
    // Ticket use that cannot be: none of the pool's ticket held (its name), the pool at its top level.
    static constexpr int32_t kNoTicketText = 210691;
    static constexpr int32_t kTopLevelText = 210692;
    static constexpr int32_t kGradeRowCount = 20;

    // A draw request is on its way. Alias: waitingFlag.
    bool drawPending = false;
    std::vector<RewardEntry> pendingResults;
    std::array<std::vector<Win12Row>, 3> gradeLists;
    std::vector<Win12Row> kindHeads;
    std::vector<Win12Row> gradeRows = std::vector<Win12Row>(kGradeRowCount);
    // The (4,106) value of id 117: priced draws made.
    PairEntry counterEntry{};
    // Per pool (index kind - 1): the (4,106) value of id 109 + kind (its count is the level) and
    // the (4,114) value of id 30 + kind (the experience).
    std::array<PairEntry, kKinds> kindLevels{};
    std::array<Value16Entry, kKinds> kindExps{};
    uint8_t lastDrawMode = 0;
    uint8_t selectedKind = 1;
    // 0: not chosen (the default kind is used).
    uint8_t currentKind = 0;

    // The 1-100 roll of the results' presentation (min inclusive, max exclusive; the engine's
    // Random.Range unless replaced).
    static std::function<int32_t(int32_t min, int32_t max)>& Roll();

    // ---- Queries ----
    // Aliases: GetSelectedKind, GetValue.
    uint8_t GetCurrentKind() const;
    uint8_t GetSelectedKind() const { return GetCurrentKind(); }
    int32_t GetValue() const { return GetCurrentKind(); }
    // The first of kinds 2-5 whose unlock flag the player lacks, less one; 1 when all are unlocked.
    static uint8_t GetDefaultKind();
    static bool IsKindUnlocked(int32_t kind);
    bool IsSelectedKindUnlocked() const { return IsKindUnlocked(selectedKind); }
    static int32_t CountTokens();
    // Alias: HasBadge.
    static bool HasTokens() { return CountTokens() != 0; }
    static bool HasBadge() { return HasTokens(); }
    bool CanUseTickets(uint8_t level) const;
    PairEntry GetKindLevelEntry(int32_t kind) const;
    Value16Entry GetKindExpEntry(int32_t kind) const;
    bool CanViewRoleDetail();
    std::vector<Win12Row> GetGradeRows(int32_t index) const;
    static System::Ref<System::String> GetDrawHintText();

    // ---- Commands ----
    void SetCurrentKind(uint8_t kind) { currentKind = kind; }
    // Rows 0..count by id (the all-zero row for a missing id).
    static std::vector<Win12Row> BuildPoolRowArray();
    void CollectKindHeads();
    const std::array<std::vector<Win12Row>, 3>& BuildKindPool(int32_t kind);
    // Aliases: QueryKindFlags, QueryKindFlags2 (the second with its refresh flag as a number).
    void QueryKindLevel(int32_t kind);
    void QueryKindExp(int32_t kind, bool refresh);
    void QueryKindFlags(int32_t kind) { QueryKindLevel(kind); }
    void QueryKindFlags2(int32_t kind, int32_t refresh) { QueryKindExp(kind, refresh != 0); }
    void QueryDrawCounter(int32_t mode);
    void UseKindTickets();
    void SendDraw(uint8_t kind, uint8_t mode);
    void ShowKindLockedMessage() const;
    // Aliases: RefreshCounters, ShowDrawResult.
    void RefreshTokenCounts();
    void RefreshCounters() { RefreshTokenCounts(); }
    void OnDrawResults(const std::vector<RewardEntry>& entries);
    void ShowDrawResult(const std::vector<RewardEntry>& entries) { OnDrawResults(entries); }
    void OnPricedDrawDone(bool ok);
    // A draw made (of tokens or of gold): the tokens, the gold and the draws to the tenth follow it.
    void OnDrawMade();
    // The per-account reset: no draw waited for, no results, the pools' values unknown.
    void Reset();

private:
    void SendTickets(uint16_t count);
};
} // namespace Game
