#pragma once
// Window 83.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win83View final : public Singleton<Win83View>
{
    ZORVO_CLASS(Win83View, Singleton<Win83View>)

    // The view while window 83 is loaded as it, else null.
    static Win83View* Find();
    void Refresh();
};
} // namespace Game
