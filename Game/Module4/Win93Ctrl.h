#pragma once
// The controller of window 93: opens it with a one-value parameter list.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win93Ctrl final : public Singleton<Win93Ctrl>
{
    ZORVO_CLASS(Win93Ctrl, Singleton<Win93Ctrl>)

    void Open(int32_t value);
};
} // namespace Game
