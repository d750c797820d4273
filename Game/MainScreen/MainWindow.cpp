#include "Game/MainScreen/MainWindow.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

#include <string>

namespace Game
{
GAME_DEFINE_SEAM(MainWindow)

void MainWindow::InstallHooks(Hooks hooks) { SeamHooks<MainWindow>() = std::move(hooks); }

MainWindow* MainWindow::Find() { return SeamWindowLoaded(2) ? Instance() : nullptr; }
void MainWindow::RefreshPlayerInfo(bool full)
{
    if (SeamHooks<MainWindow>().refreshPlayerInfo)
        SeamHooks<MainWindow>().refreshPlayerInfo(full);
    else
        RecordCall("MainWindow", "RefreshPlayerInfo", full);
}
void MainWindow::RefreshEffects()
{
    if (SeamHooks<MainWindow>().refreshEffects)
        SeamHooks<MainWindow>().refreshEffects();
    else
        RecordCall("MainWindow", "RefreshEffects");
}
void MainWindow::UpdateStepEntry(bool entryShown)
{
    if (SeamHooks<MainWindow>().updateStepEntry)
        SeamHooks<MainWindow>().updateStepEntry(entryShown);
    else
        RecordCall("MainWindow", "UpdateStepEntry", entryShown);
}
void MainWindow::RefreshLevel()
{
    if (SeamHooks<MainWindow>().refreshLevel)
        SeamHooks<MainWindow>().refreshLevel();
    else
        RecordCall("MainWindow", "RefreshLevel");
}
void MainWindow::RefreshRoleIcon()
{
    if (SeamHooks<MainWindow>().refreshRoleIcon)
        SeamHooks<MainWindow>().refreshRoleIcon();
    else
        RecordCall("MainWindow", "RefreshRoleIcon");
}
void MainWindow::RefreshSceneMode()
{
    if (SeamHooks<MainWindow>().refreshSceneMode)
        SeamHooks<MainWindow>().refreshSceneMode();
    else
        RecordCall("MainWindow", "RefreshSceneMode");
}
void MainWindow::RefreshEventColours()
{
    if (SeamHooks<MainWindow>().refreshEventColours)
        SeamHooks<MainWindow>().refreshEventColours();
    else
        RecordCall("MainWindow", "RefreshEventColours");
}
void MainWindow::RefreshEventCounter()
{
    if (SeamHooks<MainWindow>().refreshEventCounter)
        SeamHooks<MainWindow>().refreshEventCounter();
    else
        RecordCall("MainWindow", "RefreshEventCounter");
}
void MainWindow::ShowModuleMark(bool on) { RecordCall("MainWindow", "ShowModuleMark", on); }
bool MainWindow::IsActive() const { return SeamHooks<MainWindow>().isActive ? SeamHooks<MainWindow>().isActive() : SeamWindowShown(2); }
void MainWindow::SetBadge(MainBadge badge, bool on)
{
    badges[badge] = on;
    if (SeamHooks<MainWindow>().setBadge)
        SeamHooks<MainWindow>().setBadge(badge, on);
    else
        RecordCall("MainWindow", "SetBadge", std::string(MainBadgeName(badge)), on);
}
bool MainWindow::BadgeState(MainBadge badge) const
{
    const auto it = badges.find(badge);
    return it != badges.end() && it->second;
}
bool MainWindow::SetLabel(int32_t index, const System::Ref<System::String>& text)
{
    if (SeamHooks<MainWindow>().setLabel)
        return SeamHooks<MainWindow>().setLabel(index, text);
    labels[index] = text;
    RecordCall("MainWindow", "SetLabel", index, text);
    return true;
}
System::Ref<System::String> MainWindow::GetLabel(int32_t index) const
{
    if (SeamHooks<MainWindow>().getLabel)
        return SeamHooks<MainWindow>().getLabel(index);
    const auto it = labels.find(index);
    return it != labels.end() ? it->second : System::Ref<System::String>();
}
void MainWindow::UpdateSceneView(bool show)
{
    if (SeamHooks<MainWindow>().updateSceneView)
        SeamHooks<MainWindow>().updateSceneView(show);
    else
        RecordCall("MainWindow", "UpdateSceneView", show);
}
void MainWindow::SetEntryButtonActive(int32_t index, bool active)
{
    if (hasEntryButtons && index >= 0 && index < 64)
        entryButtonActive[index] = active;
    RecordCall("MainWindow", "SetEntryButtonActive", index, active);
}
void MainWindow::SetDotActive(int32_t entry, bool active)
{
    if (entry == 22)
        dot22 = active;
    else if (entry == 65)
        dot65 = active;
    RecordCall("MainWindow", "SetDotActive", entry, active);
}
void MainWindow::SetSignInBadge(bool active)
{
    signInBadge = active;
    RecordCall("MainWindow", "SetSignInBadge", active);
}
void MainWindow::SetTimedRewardHud(bool notice, bool countdown, bool altMark)
{
    RecordCall("MainWindow", "SetTimedRewardHud", notice, countdown, altMark);
}
void MainWindow::SetTimedRewardCountdown(const System::Ref<System::String>& text)
{
    RecordCall("MainWindow", "SetTimedRewardCountdown", text);
}
} // namespace Game
