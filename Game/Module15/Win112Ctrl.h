#pragma once
// The timed entries of window 112.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win112Ctrl final : public Singleton<Win112Ctrl>
{
    ZORVO_CLASS(Win112Ctrl, Singleton<Win112Ctrl>)

    void OnSub24First(uint32_t value, uint8_t flag);
    void OnSub24Second(uint32_t value, uint16_t count);
    // The main window's half-second tick.
    void RefreshPeriodic();
};
} // namespace Game
