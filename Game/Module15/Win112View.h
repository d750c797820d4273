#pragma once
// Window 112 (the timed reward) as its controller drives it.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win112View final : public Singleton<Win112View>
{
    ZORVO_CLASS(Win112View, Singleton<Win112View>)

    static Win112View* Find();
    void Refresh();
    void UpdateCardCountdown(int32_t index);
    void UpdateSpecialTime();
};
} // namespace Game
