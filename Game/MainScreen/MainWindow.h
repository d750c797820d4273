#pragma once
// The main window (window 2): the player panel, level and role icon, the module-19 indicators and
// count badge, and the module-15 mark, as the replies and other features call them.
// The window's view (Game/MainScreen/Window/MainWindowView.h) installs the hooks below while it
// exists; an operation without its hook records its call (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Hook.h"

#include "Game/Chat/MainBadge.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <map>

namespace Game
{
class MainWindow final : public Singleton<MainWindow>
{
    ZORVO_CLASS(MainWindow, Singleton<MainWindow>)

    // The window's text labels: entry 15 is the party label.
    static constexpr int32_t kPartyLabel = 15;

    struct Hooks
    {
        Hook<void(bool full)> refreshPlayerInfo{"MainWindow::Hooks", "refreshPlayerInfo"};
        Hook<void()> refreshLevel{"MainWindow::Hooks", "refreshLevel"};
        Hook<void()> refreshRoleIcon{"MainWindow::Hooks", "refreshRoleIcon"};
        Hook<void(bool show)> updateSceneView{"MainWindow::Hooks", "updateSceneView"};
        Hook<bool()> isActive{"MainWindow::Hooks", "isActive"};
        Hook<void()> refreshSceneMode{"MainWindow::Hooks", "refreshSceneMode"};
        Hook<void()> refreshEventColours{"MainWindow::Hooks", "refreshEventColours"};
        Hook<void()> refreshEventCounter{"MainWindow::Hooks", "refreshEventCounter"};
        Hook<void(MainBadge badge, bool on)> setBadge{"MainWindow::Hooks", "setBadge"};
        // False when the window has no label at the index.
        Hook<bool(int32_t index, const System::Ref<System::String>& text)> setLabel{"MainWindow::Hooks", "setLabel"};
        Hook<System::Ref<System::String>(int32_t index)> getLabel{"MainWindow::Hooks", "getLabel"};
        Hook<void()> refreshEffects{"MainWindow::Hooks", "refreshEffects"};
        Hook<void(bool entryShown)> updateStepEntry{"MainWindow::Hooks", "updateStepEntry"};
    };
    // Installs (or, with empty hooks, removes) the view's hooks.
    static void InstallHooks(Hooks hooks);

    // The view while window 2 is loaded as it, else null.
    static MainWindow* Find();
    void RefreshPlayerInfo(bool full);
    // The level and progress display (text 21485).
    void RefreshLevel();
    // Role 0's icon.
    void RefreshRoleIcon();
    // The event panel's value texts coloured by the activity's goal flags. Alias: RefreshIndicators.
    void RefreshEventColours();
    // The activity counter text from the counters' sum, with window 139's picture. Alias:
    // RefreshCountBadge.
    void RefreshEventCounter();
    // Shows or hides the module-15 mark.
    void ShowModuleMark(bool on);
    // The display of the player's timed effects.
    void RefreshEffects();
    // The step feature's entry object shown or hidden, and its second object shown.
    void UpdateStepEntry(bool entryShown);
    // The scene mode detected and applied again (after a map entry).
    void RefreshSceneMode();
    // Whether the window is active (shown).
    bool IsActive() const;
    // Shows or hides a badge object. Without the view's hooks the call is recorded and the state
    // kept (BadgeState answers it).
    void SetBadge(MainBadge badge, bool on);
    bool BadgeState(MainBadge badge) const;
    // Writes or reads one of the text labels; false (null) when the window has no such label.
    // Without the view's hooks the call is recorded and the text kept.
    bool SetLabel(int32_t index, const System::Ref<System::String>& text);
    System::Ref<System::String> GetLabel(int32_t index) const;
    // The scene view behind the window follows the window again (after the loading window hid):
    // the map panels are borrowed.
    void UpdateSceneView(bool show);

    // The entry buttons (button 11: day-task edition 22, button 33: edition 65) and the two dots
    // beside them, the sign-in badge and the timed reward's three widgets (its notice mark, its
    // countdown label and the mark shown in the label's place). A button or dot is found only
    // while the window holds its list of entry buttons.
    bool hasEntryButtons = false;
    bool entryButtonActive[64] = {};
    bool dot22 = false;
    bool dot65 = false;
    bool signInBadge = false;
    bool hasTimedRewardHud = false;
    bool HasEntryButtons() const { return hasEntryButtons; }
    bool IsEntryButtonActive(int32_t index) const
    {
        return hasEntryButtons && index >= 0 && index < 64 && entryButtonActive[index];
    }
    void SetEntryButtonActive(int32_t index, bool active);
    // Entry 22 or 65; other entries have no dot.
    bool IsDotActive(int32_t entry) const { return entry == 22 ? dot22 : entry == 65 && dot65; }
    void SetDotActive(int32_t entry, bool active);
    void SetSignInBadge(bool active);
    bool HasTimedRewardHud() const { return hasTimedRewardHud; }
    void SetTimedRewardHud(bool notice, bool countdown, bool altMark);
    void SetTimedRewardCountdown(const System::Ref<System::String>& text);
    std::map<MainBadge, bool> badges;
    std::map<int32_t, System::Ref<System::String>> labels;
};
} // namespace Game
