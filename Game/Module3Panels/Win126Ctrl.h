#pragma once
// The controller of window 126.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win126Ctrl final : public Singleton<Win126Ctrl>
{
    ZORVO_CLASS(Win126Ctrl, Singleton<Win126Ctrl>)

    void Open(int32_t mode, bool flag);
};
} // namespace Game
