#pragma once
// Window 90 (the day-task event) as its controller drives it.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win90View final : public Singleton<Win90View>
{
    ZORVO_CLASS(Win90View, Singleton<Win90View>)

    static Win90View* Find();
    void ResetView();
    void RefreshDots();
    void RefreshList(int32_t scrollIndex);
    // The stage claim's toggle (tab entry 0) can no longer be used.
    void DisableStageClaim();
};
} // namespace Game
