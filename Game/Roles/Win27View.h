#pragma once
// Window 27: the (4,21) byte (messages, item counts).
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win27View final : public Singleton<Win27View>
{
    ZORVO_CLASS(Win27View, Singleton<Win27View>)

    // The view while window 27 is loaded as it, else null.
    static Win27View* Find();
    void OnSub21(uint8_t value);
};
} // namespace Game
