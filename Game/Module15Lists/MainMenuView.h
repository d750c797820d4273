#pragma once
// The main menu (window 51).
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class MainMenuView final : public Singleton<MainMenuView>
{
    ZORVO_CLASS(MainMenuView, Singleton<MainMenuView>)

    // The view while window 51 is loaded as it, else null.
    static MainMenuView* Find();
    // The level texts (text 160383).
    void RefreshLevel();
    // The whole menu: its entries and texts.
    void Refresh();
    // The next scene task (the auto-play's seek step).
    void StartNextTask();
    // The auto-play indicator on or off.
    void ShowAutoIndicator(bool on);
    // While the menu is locked the event scripts open no choice window and play no table tweens.
    bool locked = false;
    static bool IsLocked()
    {
        MainMenuView* view = Find();
        return view && view->locked;
    }
};
} // namespace Game
