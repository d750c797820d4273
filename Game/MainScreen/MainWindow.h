#pragma once
// The main window (window 2): the player panel, level and role icon, the module-19 indicators and
// count badge, and the module-15 mark.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class MainWindow final : public Singleton<MainWindow>
{
    ZORVO_CLASS(MainWindow, Singleton<MainWindow>)

    // The view while window 2 is loaded as it, else null.
    static MainWindow* Find();
    void RefreshPlayerInfo(bool full);
    // The level and progress display (text 21485).
    void RefreshLevel();
    // Role 0's icon.
    void RefreshRoleIcon();
    // The three indicator images from the module-19 indicator bytes.
    void RefreshIndicators();
    // The sum of the module-19 count bytes, with the badge's effect.
    void RefreshCountBadge();
    // Shows or hides the module-15 mark.
    void ShowModuleMark(bool on);
    // Whether the window is active (shown).
    bool IsActive() const;
    // The scene view behind the window follows the window again (after the loading window hid).
    void UpdateSceneView(bool show);
};
} // namespace Game
