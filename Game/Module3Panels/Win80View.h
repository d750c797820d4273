#pragma once
// Window 80 and its panels.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win80View final : public Singleton<Win80View>
{
    ZORVO_CLASS(Win80View, Singleton<Win80View>)

    // The view while window 80 is loaded as it, else null.
    static Win80View* Find();
    // Whether its sub-panel is the counter panel, and that panel's notice flag.
    bool counterPanelShown = true;
    uint8_t counterNoticeFlag = 0;

    void RefreshPanel();
    void RefreshPartA();
    void RefreshPartB();
    void RefreshAll();
};
} // namespace Game
