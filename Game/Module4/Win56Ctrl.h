#pragma once
// The controller of window 56: its queued action and the player flag that opens its configured
// item.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win56Ctrl final : public Singleton<Win56Ctrl>
{
    ZORVO_CLASS(Win56Ctrl, Singleton<Win56Ctrl>)

    // The player flag of the configured item (806 unless the login reply sets another).
    static inline int32_t s_ConfiguredFlag = 806;

    // Continues the queued action after a (4,55) success.
    void OnSub55();
    // 1 when the player has the configured flag, else 0.
    int32_t GetConfiguredItemCount() const;
    // The id the window shows selected (65535: none).
    uint16_t selectedId = 0;
    void SetSelectedId(uint16_t id) { selectedId = id; }
};
} // namespace Game
