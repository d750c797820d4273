#pragma once
// The three link lists of window 114: the feature rows of kind 2 by their list number (the side
// byte, 1-3), the current list, and whether an unlocked item of a list has a badge. The main
// window shows its mark from HasAnyBadge. It sends no request.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
class ThreeListCtrl final : public Singleton<ThreeListCtrl>
{
    ZORVO_CLASS(ThreeListCtrl, Singleton<ThreeListCtrl>)

public:
    static constexpr uint8_t kLinkKind = 2;

    // Empties the lists and takes every row of kind 2 of the feature table, in its order (also
    // FillLists).
    void BuildLists();
    void SetCurrentList(int32_t n) { current = n; }
    int32_t GetCurrentList() const { return current; }
    int32_t CountOfList(int32_t n) const;
    int32_t CountAtTab(int32_t i) const { return CountOfList(i + 1); }
    int32_t CurrentCount() const { return CountOfList(current); }
    FeatureRow GetItem(int32_t index) const;
    bool HasBadge(int32_t n) const;
    bool HasBadgeAtTab(int32_t i) const { return HasBadge(i + 1); }
    // Also HasNew and HasAnyEntry.
    bool HasAnyBadge() const { return HasBadge(1) || HasBadge(2) || HasBadge(3); }
    static bool RowHasBadge(const FeatureRow& row);
    static bool IsRowLocked(const FeatureRow& row, bool showMessage);
    // The slot's item index of a grid row: the first three rows show items 0-5 down the two
    // columns, later rows two items each.
    static int32_t ItemIndex(int32_t row, int32_t slot) { return row < 3 ? row + 3 * slot : 2 * row + slot; }
    // Grid rows for the current list (at least six items, two per row).
    int32_t GridRowCount() const;
    // A touch on item k of the current list: refused for a locked item or a closed feature 28,
    // else the jump packed in the row.
    void ClickItem(int32_t k) const;
    // The feature table reaches the lists at start-up and after reply (15,50).
    static void InstallHooks();

private:
    const std::vector<FeatureRow>* ListOf(int32_t n) const;

    int32_t current = 1;
    std::vector<FeatureRow> list1;
    std::vector<FeatureRow> list2;
    std::vector<FeatureRow> list3;
};
} // namespace Game
