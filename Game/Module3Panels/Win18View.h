#pragma once
// Window 18.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win18View final : public Singleton<Win18View>
{
    ZORVO_CLASS(Win18View, Singleton<Win18View>)

    // The view while window 18 is loaded as it, else null.
    static Win18View* Find();
    // The refresh of the page object the view shows.
    void RefreshCurrentPage();
};
} // namespace Game
