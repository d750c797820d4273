#pragma once
// Window 74: the item listings.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win74View final : public Singleton<Win74View>
{
    ZORVO_CLASS(Win74View, Singleton<Win74View>)

    // The view while window 74 is loaded as it, else null.
    static Win74View* Find();
};
} // namespace Game
