#pragma once
// Window 31 of the formation feature.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win31View final : public Singleton<Win31View>
{
    ZORVO_CLASS(Win31View, Singleton<Win31View>)

    // The view while window 31 is loaded as it, else null.
    static Win31View* Find();
    void OnSub52(uint16_t value);
    void OnSub53(uint8_t value);
};
} // namespace Game
