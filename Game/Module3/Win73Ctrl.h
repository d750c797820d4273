#pragma once
// The controller of window 73 (the draw): its waiting flag, its selected kind, its counters and the
// flag queries of its kinds.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win73Ctrl final : public Singleton<Win73Ctrl>
{
    ZORVO_CLASS(Win73Ctrl, Singleton<Win73Ctrl>)

    uint8_t waitingFlag = 0;
    uint8_t selectedKind = 0;
    int32_t value = 0;

    // The player's count of item 6451 and the amount of resource 1 in window 73's labels.
    void RefreshCounters();
    // The selected kind, or the default kind when none is selected.
    uint8_t GetSelectedKind() const { return selectedKind != 0 ? selectedKind : 1; }
    // The controller's own value, or a default when it is 0.
    int32_t GetValue() const { return value != 0 ? value : 1; }
    // Asks the module-4 flag cache for flag 109 + kind (kinds 1-5). Alias: QueryFirst.
    void QueryKindFlags(int32_t kind);
    // Asks the module-4 flag cache for flag 30 + kind with the value. Alias: QuerySecond.
    void QueryKindFlags2(int32_t kind, int32_t value);
    // The main window's module-3 badge: the player owns item 6451.
    bool HasBadge() const;
    // Shows the drawn entries in window 73, then clears the waiting flag.
    void ShowDrawResult(const std::vector<RewardEntry>& entries);
};
} // namespace Game
