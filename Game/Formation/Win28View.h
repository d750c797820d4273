#pragma once
// Window 28 of the formation feature.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win28View final : public Singleton<Win28View>
{
    ZORVO_CLASS(Win28View, Singleton<Win28View>)

    // The view while window 28 is loaded as it, else null.
    static Win28View* Find();
    void OnSub51(uint8_t value);
    void OnSub52(uint8_t a, uint16_t b, uint8_t c, int32_t d, uint8_t e);
};
} // namespace Game
