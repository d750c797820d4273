#pragma once
// The bag window 71.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win71View final : public Singleton<Win71View>
{
    ZORVO_CLASS(Win71View, Singleton<Win71View>)

    // The view while window 71 is loaded as it, else null.
    static Win71View* Find();
    // Alias: ShowOverCapacity.
    void ShowPage();
    // Alias: RefreshList.
    void ReloadPage();
    // Alias: RefreshCounters.
    void UpdateCountText();
};
} // namespace Game
