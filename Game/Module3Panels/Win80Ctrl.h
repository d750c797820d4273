#pragma once
// The controller of window 80 (the shop): the id list with its marks, a time value, a state byte,
// its waiting and busy flags, its mode and two queues of requests.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults. The goods
// list and its sold-out test are real.

#include "Game/Data/Rows/ListRows.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/List.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win80Ctrl final : public Singleton<Win80Ctrl>
{
    ZORVO_CLASS(Win80Ctrl, Singleton<Win80Ctrl>)

    std::vector<uint16_t> ids;
    std::vector<bool> marks;
    double timeValue = 0;
    uint8_t stateByte = 0;
    uint8_t waitingFlag = 0;
    uint8_t busyFlag = 0;
    int32_t mode = 0;

    // Texts 21391 and 21437 with the counters of Mod3Sub30Ctrl.
    void RefreshTexts();
    bool HasQueued() const { return false; }
    // Sends the second queue at once as a new request (3,4).
    void SendQueued();
    void ClearQueues();
    void Reselect();
    // Text 36197 as a notice.
    void ShowLimitText();
    // The notice line's texts 36163 (added) and 36164 (removed) with an item's name.
    void NoteItemAdded(const System::Ref<System::String>& name);
    void NoteItemRemoved(const System::Ref<System::String>& name);
    // Whether the ticket cost is waived on the map (answers costWaived until the feature is built).
    bool costWaived = false;
    bool IsCostWaived(uint16_t) const { return costWaived; }

    // The section shown (6 selects the second tab group of the view) and the flag under which
    // the panels read their sub-tab parameters once after a linked opening.
    int32_t currentSection = 0;
    bool jumpPending = false;

    // The open category; "none" until the first goods list replaces it with 1.
    static constexpr int32_t kNoCategory = 2147483647;
    int32_t category = kNoCategory;
    // A listed goods row with a time window and whether it was available when the list was built.
    struct TimedGoods
    {
        GoodsRow row;
        bool available = false;
    };
    std::vector<TimedGoods> timedGoods;

    // The goods of a shop kind and category: rows on sale for the player's level, the head of
    // each series of two or more rows (its first row whose limit flag is not set), tag-1 rows
    // first, then by level needed and series. Without trackTimeWindows rows outside their time
    // window are left out; with it timedGoods is rebuilt and the rows it marks unavailable are.
    System::Ref<System::List<GoodsRow>> BuildGoodsList(int32_t shopKind, int32_t category, bool trackTimeWindows);
    // Sold out: a one-time row whose limit flag is set, or a counted row bought limitCount times
    // (a count of 0 is no count check).
    static bool IsConditionMet(const GoodsRow& row);
    // Tag-1 rows always; others from their level needed on.
    static bool IsVisibleForLevel(const GoodsRow& row);
    // Whether the server time lies in the row's window (both bounds included); a window of an
    // unknown kind, without both points or naming a date that does not exist is never open.
    static bool IsInTimeWindow(const GoodsRow& row);

    // The goods of shop kind sub and category group.
    template<class T>
    System::Ref<System::List<GoodsRow>> GetEntries(T sub, int32_t group)
    {
        return BuildGoodsList(Number(sub), group, false);
    }
    // Whether the first goods row of series code in shop kind group, category sub, is sold out
    // (false when there is none).
    template<class T>
    bool IsEntryConditionMet(T sub, int32_t code, int32_t group)
    {
        return IsSeriesSoldOut(group, Number(sub), code);
    }

    // Window 80 opened through the navigation history with [section, sub, extra]; enumeration
    // values are taken as their numbers.
    template<class T>
    void OpenSection(int32_t section, T sub, int32_t extra)
    {
        NavigateTo({section, Number(sub), extra});
    }
    // With the jump flag set: [section, b, extra, 1, a, b].
    template<class TA, class TB>
    void OpenSectionLinked(int32_t section, TA a, TB b, int32_t extra)
    {
        jumpPending = true;
        NavigateTo({section, Number(b), extra, 1, Number(a), Number(b)});
    }
    // With the jump flag set: [section, a, extra, 1, 0, a].
    template<class T>
    void OpenSectionLinked(int32_t section, T a, int32_t extra)
    {
        jumpPending = true;
        NavigateTo({section, Number(a), extra, 1, 0, Number(a)});
    }

private:
    template<class T>
    static int32_t Number(T value)
    {
        return static_cast<int32_t>(value);
    }
    void NavigateTo(const std::vector<int32_t>& params);
    bool IsSeriesSoldOut(int32_t shopKind, int32_t category, int32_t code);
};
} // namespace Game
