#pragma once
// The collection of window 127: up to 255 entries, each standing for one role, owned once a player
// flag is set and raised through four levels by experience; sets of entries placed in three
// slots. The state and its rules (levels, collection points, owned and missing members), the lists
// the window's pages show, the feed and place requests (3,70) and the reply steps.

#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/Singleton.h"

#include "Platform/Managed/String.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Game
{
class Win127View;

// A material card stack of the bag with its selected count.
struct Win127Material
{
    uint16_t slotId = 0;
    uint16_t itemId = 0;
    uint8_t boundEntry = 0;
    uint16_t roleId = 0;
    uint8_t selected = 0;
    uint8_t owned = 0;
    uint16_t pointsPerCard = 0;
    uint8_t quality = 0;
    uint16_t bonusPercent = 100;
};

class Win127Ctrl final : public Singleton<Win127Ctrl>
{
    ZORVO_CLASS(Win127Ctrl, Singleton<Win127Ctrl>)

    // Player flags that open slots 1-3 (slot 1 needs none) and the levels the slots need.
    static constexpr uint16_t kSlotUnlockFlags[3] = {0, 142, 143};
    static constexpr uint8_t kSlotMinLevels[3] = {1, 20, 50};

    // Experience of each entry by entry id (class-wide, index 0 unused).
    static uint16_t GetEntryValue(uint8_t entryId);
    static void SetEntryValue(uint8_t entryId, uint16_t value);
    // Level 0-4 reached by the value, with progress and need of the level being worked on (a
    // full bar at level 4); false for an absent entry.
    static bool ComputeLevel(uint8_t entryId, uint16_t value, uint8_t& level, uint16_t& progress, uint16_t& need);
    static bool GetEntryLevel(uint8_t entryId, uint8_t& level);
    static bool IsEntryOwned(uint8_t entryId);
    static bool EntryExists(uint8_t entryId);
    static uint16_t GetMaxValue(uint8_t entryId);
    // The collection points: over the owned entries, the points of every level reached (stops at
    // 65535). Kept until the flags, the values, the entry table or the player change.
    static uint16_t CountMarkedEntries();
    static bool IsInitialised();

    bool IsSetComplete(uint8_t setId) const { return m_MissingMembers.count(setId) == 0; }
    std::vector<uint16_t> GetMissingMembers(uint8_t setId) const;
    int32_t GetSlotOfSet(uint8_t setId) const;
    bool IsSlotUnlocked(int32_t slot) const;
    const uint8_t* SetSlots() const { return m_SetSlots; }
    const std::vector<uint8_t>& OwnedEntries() const { return m_OwnedEntries; }
    int32_t IndexOfOwned(uint8_t entryId) const;
    // A material card (item kind 154) bound to an owned entry: the entry id is the kind byte of
    // the item row's second use triple. Alias: IsLinkedItem.
    bool IsOwnedEntryCard(uint16_t itemId) const;
    uint8_t GetOwnedAt(int32_t index) const;
    int32_t OwnedCount() const { return static_cast<int32_t>(m_OwnedEntries.size()); }
    uint8_t PendingFeeds() const { return m_PendingFeeds; }
    void AddPendingFeeds(uint8_t count) { m_PendingFeeds = static_cast<uint8_t>(m_PendingFeeds + count); }

    // After login: the missing members of every set, then the owned entries.
    void InitFromTables();
    // Back to the login screen.
    void Reset();
    int32_t AddOwnedEntry(uint8_t entryId);
    void RemoveFromMissing(uint16_t entryId);

    // The steps of the collection replies (the handler reads the payload).
    void OnEntryUnlocked(uint8_t entryId);
    // Answers whether any record raised an entry's level; window 127's upgrade page follows.
    bool OnValuesUpdated(const std::vector<std::pair<uint8_t, uint16_t>>& records);
    bool ApplyValueUpdate(uint8_t entryId, uint16_t newValue);
    void OnSlotsUpdated(uint8_t slotNumber, const uint8_t sets[3]);
    void OnSlotReply();
    // The error code only selects a diagnostic line.
    void OnError(uint8_t code);

    // ---- The window's lists and requests ----
    // Category 255: every entry; else the entries of the category; owned entries re-sorted too.
    void BuildEntryList(uint8_t category);
    // 0 all sets, 1 the complete ones, 2 the incomplete ones; other filters none.
    void BuildSetList(uint8_t filter);
    void BuildMaterialList();
    void ClearMaterialSelection();
    // The points the selected cards give the entry (cards bound to it count by their bonus).
    uint32_t SumSelectedPoints(uint8_t entryId) const;
    int32_t FilteredEntryCount() const { return static_cast<int32_t>(m_FilteredEntries.size()); }
    uint8_t GetFilteredEntryAt(int32_t index) const;
    int32_t EntryGridRowCount() const { return (FilteredEntryCount() + 3) / 4; }
    int32_t FilteredSetCount() const { return static_cast<int32_t>(m_FilteredSets.size()); }
    uint8_t GetFilteredSetAt(int32_t index) const;
    int32_t MaterialCount() const { return static_cast<int32_t>(m_Materials.size()); }
    Win127Material GetMaterialAt(int32_t index) const;
    void SetMaterialAt(int32_t index, const Win127Material& material);
    // (3,70) kind 2: the selected cards for the entry; nothing without selected cards.
    void SendFeed(uint8_t entryId);
    // (3,70) kind 3: set id and slot number 1-3.
    void SendPlaceSet(uint8_t setId, uint8_t slotNumber);
    // The unlock prices of slots 2 and 3 (counters 140 and 141).
    void QuerySlotCounters();
    uint32_t GetSlotUnlockCount(int32_t slot) const;
    void OnWindowShown(bool shown);
    // The row's bonuses as text, a line break after every perLine of them (-1: none).
    static System::Ref<System::String> FormatBonusText(const Win127SetRow& row, int32_t perLine);
    static System::Ref<System::String> GetSetKindText(uint8_t setId);
    static Win127View* FindWindow();

    // Rows of the entry table counted while it was filled.
    int32_t RowCount = 0;

    // Hands the store its row count and the player state its collection answers (points, open
    // entries, their levels, the placed sets). Run once at start-up.
    static void InstallHooks();
    static void ResetForTests();

private:
    void SortOwned();

    uint8_t m_SetSlots[3] = {};
    std::vector<uint8_t> m_OwnedEntries;
    std::vector<uint8_t> m_FilteredEntries;
    std::vector<uint8_t> m_FilteredSets;
    std::vector<Win127Material> m_Materials;
    std::map<uint8_t, std::vector<uint16_t>> m_MissingMembers;
    uint8_t m_PendingFeeds = 0;
};
} // namespace Game
