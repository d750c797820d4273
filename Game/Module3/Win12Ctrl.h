#pragma once
// The slots of window 12: 20 slot records with their markers, the refetch, loaded and first-request
// flags, the pending callback and the notice flag.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
class Win12Ctrl final : public Singleton<Win12Ctrl>
{
    ZORVO_CLASS(Win12Ctrl, Singleton<Win12Ctrl>)

    static constexpr int32_t kSlotCount = 20;
    std::vector<Win12State> slots = std::vector<Win12State>(kSlotCount);
    std::vector<uint8_t> markers = std::vector<uint8_t>(kSlotCount);
    uint8_t refetchFlag = 1;
    uint8_t loadedFlag = 0;
    uint8_t firstRequestFlag = 1;
    uint8_t noticeFlag = 0;
    std::function<void()> pendingCallback;

    // Runs the callback at once unless the refetch flag is set; then it requests (3,21) and keeps the
    // callback for the reply.
    void RequestSlots(std::function<void()> callback);
    // The controller's own refresh callback.
    std::function<void()> RefreshCallback();
    // Runs the stored callback once and clears it.
    void RunPendingCallback();
    // Marks the slots loaded and refreshes window 12.
    void RefreshWindow();
    void SetNoticeFlag(uint8_t flag);
    bool GetNoticeFlag() const { return noticeFlag != 0; }
    void ShowRewards(const std::vector<RewardEntry>& entries);
};
} // namespace Game
