#pragma once
// The controller of window 32: two waiting flags and the byte list the server sent.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win32Ctrl final : public Singleton<Win32Ctrl>
{
    ZORVO_CLASS(Win32Ctrl, Singleton<Win32Ctrl>)

    uint8_t waitingFlag1 = 0;
    uint8_t waitingFlag2 = 0;
    uint8_t waitingFlag3 = 0;
    std::vector<uint8_t> list;

    // Clears the byte list and adds the received bytes.
    void ApplyList(const std::vector<uint8_t>& bytes);
    void RecheckItem();
    void RefreshWindow();
    // Prepares window 32 for a bag record and opens it.
    void OpenForItem(int32_t kindGroup, uint16_t slotId);
    uint16_t FirstListedId() const { return list.empty() ? 0 : list.front(); }
};
} // namespace Game
