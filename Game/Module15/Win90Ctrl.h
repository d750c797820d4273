#pragma once
// The list of window 90.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win90Ctrl final : public Singleton<Win90Ctrl>
{
    ZORVO_CLASS(Win90Ctrl, Singleton<Win90Ctrl>)

    void SetWatchedValue(int32_t kind, uint16_t id);
    // The main window's entries into the feature, and its refresh of them.
    void Enter(int32_t value);
    void Refresh();
};
} // namespace Game
