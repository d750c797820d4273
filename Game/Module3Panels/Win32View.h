#pragma once
// Window 32.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win32View final : public Singleton<Win32View>
{
    ZORVO_CLASS(Win32View, Singleton<Win32View>)

    // The view while window 32 is loaded as it, else null.
    static Win32View* Find();
    // Its amounts and buttons from the controller.
    void RefreshAmounts();
    // Label text 20344, five controls enabled again, and the controller's third waiting flag cleared.
    void ResetState();
};
} // namespace Game
