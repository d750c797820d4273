#pragma once
// The ten-stage feature shown in window 12: the stage records, the entry count, the final flag, the
// busy byte and the action flag.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Mod3Sub50Ctrl final : public Singleton<Mod3Sub50Ctrl>
{
    ZORVO_CLASS(Mod3Sub50Ctrl, Singleton<Mod3Sub50Ctrl>)

    static constexpr int32_t kStageCount = 10;
    std::vector<Mod3Sub50State> stages = std::vector<Mod3Sub50State>(kStageCount);
    uint8_t entryCount = 0;
    uint8_t finalFlag = 0;
    uint8_t busyByte = 0;
    // Set when the controller sends (3,52).
    uint8_t actionFlag = 0;
    // The text that (3,52) puts into text 28028.
    System::Ref<System::String> storedText;

    // With entries refreshes window 12's stage view; without entries closes window 12 and opens the
    // main window.
    void RefreshWindow(bool finalFlagZero);
    // The stage rewards, then back to the main window.
    void ShowRewards(const std::vector<RewardEntry>& entries);
};
} // namespace Game
