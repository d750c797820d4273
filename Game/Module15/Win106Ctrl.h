#pragma once
// The rankings of window 106: the tree of ranking groups and rankings chosen for the window, the
// selected ranking with its records loaded page by page ((15,102)), and the player's own position
// ((15,101)). Own positions and page records are also raised on event-hub channel 18.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>
#include <vector>

namespace Game
{
// A line of the ranking tree: kind 1 a group header (flag: open), 2 a ranking (flag: selected),
// 0 an empty entry.
struct RankTreeEntry
{
    uint8_t kind = 0;
    uint16_t id = 0;
    bool flag = false;
    System::Ref<System::String> label;
};

// A ranking record on channel 18: kind 0 the own rank, 1 the own record of a page, 2 a record of
// a page; the record's numbers in values 0-6 (id, rank, level, portrait, appearance, score,
// second value).
namespace RankRecordEvent
{
LargeRecord Make(const RankRecord& record, uint8_t kind);
RankRecord RecordOf(const LargeRecord& event);
} // namespace RankRecordEvent

class Win106Ctrl final : public Singleton<Win106Ctrl>
{
    ZORVO_CLASS(Win106Ctrl, Singleton<Win106Ctrl>)

public:
    static constexpr int32_t kPageSize = 20;

    // Opens window 106 with [mode, ids...].
    static void OpenWindow(int32_t mode, const std::vector<int32_t>& ids);
    // Mode 0: the rows listed by default; 1: the rows of the ids; 2: the rows of the groups; any
    // other: every row. A second open only asks the first page again.
    void Open(const std::vector<int32_t>& parameters);
    void ShowAllRows();
    void BuildTree();
    void ToggleGroup(const System::Ref<System::Object>& cell, uint16_t group, bool isOpen);
    void OnRankingClick(const System::Ref<System::Object>& cell, uint16_t rowId, bool isSelected);
    // The tree entry's callback: a header toggles, a ranking is clicked.
    void InvokeTreeEntry(int32_t index, const System::Ref<System::Object>& cell);
    void SelectRow(uint16_t rowId);
    // showWait: the waiting window shows until the answer (a person's own ask).
    void SendMod15Sub101(uint8_t kind, uint16_t key, bool showWait = true);
    void SendMod15Sub102(uint8_t kind, uint16_t key, uint16_t startRank, bool showWait = true);
    // The lord changed while the window shows: the ranking's records are the server's reading of
    // the state at their answer, so once the lord's level or name is no longer the one the own
    // record was asked with, the own record and the first page are asked again, quietly.
    void FollowLord();
    void SendMod15Sub103(uint8_t kind, uint16_t key, uint16_t rank);

    // ---- Replies ----
    void OnOwnRank(uint16_t rank, uint32_t score);      // also SetOwnValue
    void UpsertRecord(const RankRecord& record);        // also PutRecord
    void SetPageOwnRecord(const RankRecord& record);    // also SetOwnRecord
    void RaiseRecordEvent(const RankRecord& record, uint8_t kind);
    void RefreshView();                                 // also Refresh
    void Reset();

    // ---- Queries ----
    RankTreeEntry GetTreeEntry(int32_t index) const;
    RankRecord GetRecord(int32_t index) const;
    int32_t GetTreeCount() const { return static_cast<int32_t>(tree.size()); }
    int32_t GetRecordCount() const { return static_cast<int32_t>(records.size()); }
    RankingRow GetCurrentRow() const { return current; }
    RankRecord GetOwnRecord() const { return ownRecord; }
    RankRecord GetPageOwnRecord() const { return pageOwnRecord; }
    bool IsOwnRankReady() const { return ownRankReady; }
    bool IsOpen() const { return open; }
    const std::vector<RankingRow>& GetRows() const { return rows; }
    // Decimal n when n > 0, else text 21132.
    static System::Ref<System::String> FormatPositiveCount(int32_t n);

private:
    System::Ref<System::IEnumerator> AutoSelectRoutine();
    static System::Ref<System::IEnumerator> AutoSelect(System::Ref<Win106Ctrl> self);
    bool TreeAnimating() const;

    std::vector<RankingRow> rows;
    std::vector<RankTreeEntry> tree;
    std::vector<RankRecord> records;
    RankingRow current{};
    bool open = false;
    RankRecord ownRecord = NewRecord<RankRecord>();
    RankRecord pageOwnRecord = NewRecord<RankRecord>();
    bool ownRankReady = false;
    // The lord's level and name when the own record was last asked.
    uint16_t askedLevel = 0;
    System::Ref<System::String> askedName;
};
} // namespace Game
