#pragma once
// The main menu (window 51) as its callers reach it: the level texts, the whole menu, the next scene
// task, the auto-play indicator and the auto-play flag it shows. The window (Win51Window,
// Game/MainScreen/SceneHud) installs itself while it is loaded; Find answers it, a stand-in that
// records the calls while a UI reports window 51 loaded without its class (the tests' recording
// UI), else null.

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class MainMenuView : public InstalledView<MainMenuView>
{
public:
    // The view while window 51 is loaded, else null.
    static MainMenuView* Find();

    // The level texts (text 160383).
    virtual void RefreshLevel() = 0;
    // The whole menu: its entries and texts.
    virtual void Refresh() = 0;
    // The next scene task (the auto-play's seek step).
    virtual void StartNextTask() = 0;
    // The auto-play indicator on or off.
    virtual void ShowAutoIndicator(bool on) = 0;
    // The auto-play flag the menu shows; its auto button toggles it.
    virtual bool GetAutoPlay() const = 0;
    virtual void SetAutoPlayFlag(bool on) = 0;

    // While the menu is locked the event scripts open no choice window and play no table tweens.
    bool locked = false;
    static bool IsLocked()
    {
        MainMenuView* view = Find();
        return view && view->locked;
    }
};
} // namespace Game
