#pragma once
// The controller of window 777: 16 entry ids and their rows.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win777Ctrl final : public Singleton<Win777Ctrl>
{
    ZORVO_CLASS(Win777Ctrl, Singleton<Win777Ctrl>)

    std::vector<uint8_t> entryIds = std::vector<uint8_t>(16);

    void LoadEntryRows();
    // When window 777 is loaded.
    void RefreshWindow();
    // Sends (3,18) with an empty payload and the waiting indicator.
    void RequestSub18();
};
} // namespace Game
