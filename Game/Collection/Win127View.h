#pragma once
// Window 127, the collection window.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its state is plain fields the callers read.

#include "Game/Foundation/Singleton.h"

namespace Game
{
class Win127View final : public Singleton<Win127View>
{
    ZORVO_CLASS(Win127View, Singleton<Win127View>)

public:
    // The view while window 127 is loaded as it, else null.
    static Win127View* Find();

    // Whether the window's object is active.
    bool active = true;

    void RefreshUpgradePage();
    void PlayLevelUpEffect();
    // Switches to the slots page and refreshes it.
    void ShowSlotsPage();
};
} // namespace Game
