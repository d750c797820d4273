#pragma once
// The controller of window 126.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win126Ctrl final : public Singleton<Win126Ctrl>
{
    ZORVO_CLASS(Win126Ctrl, Singleton<Win126Ctrl>)

    // Navigates to window 126 with [value].
    void Open(int32_t value);
};
} // namespace Game
