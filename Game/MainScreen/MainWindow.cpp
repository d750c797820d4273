#include "Game/MainScreen/MainWindow.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(MainWindow)

namespace
{
MainWindow::Hooks& TheHooks()
{
    static MainWindow::Hooks hooks;
    return hooks;
}
} // namespace

void MainWindow::InstallHooks(Hooks hooks) { TheHooks() = std::move(hooks); }

MainWindow* MainWindow::Find() { return SeamWindowLoaded(2) ? Instance() : nullptr; }
void MainWindow::RefreshPlayerInfo(bool full)
{
    if (TheHooks().refreshPlayerInfo)
        TheHooks().refreshPlayerInfo(full);
    else
        RecordCall("MainWindow", "RefreshPlayerInfo", full);
}
void MainWindow::RefreshLevel()
{
    if (TheHooks().refreshLevel)
        TheHooks().refreshLevel();
    else
        RecordCall("MainWindow", "RefreshLevel");
}
void MainWindow::RefreshRoleIcon()
{
    if (TheHooks().refreshRoleIcon)
        TheHooks().refreshRoleIcon();
    else
        RecordCall("MainWindow", "RefreshRoleIcon");
}
void MainWindow::RefreshSceneMode()
{
    if (TheHooks().refreshSceneMode)
        TheHooks().refreshSceneMode();
    else
        RecordCall("MainWindow", "RefreshSceneMode");
}
void MainWindow::RefreshEventColours()
{
    if (TheHooks().refreshEventColours)
        TheHooks().refreshEventColours();
    else
        RecordCall("MainWindow", "RefreshEventColours");
}
void MainWindow::RefreshEventCounter()
{
    if (TheHooks().refreshEventCounter)
        TheHooks().refreshEventCounter();
    else
        RecordCall("MainWindow", "RefreshEventCounter");
}
void MainWindow::ShowModuleMark(bool on) { RecordCall("MainWindow", "ShowModuleMark", on); }
bool MainWindow::IsActive() const { return TheHooks().isActive ? TheHooks().isActive() : SeamWindowShown(2); }
void MainWindow::UpdateSceneView(bool show)
{
    if (TheHooks().updateSceneView)
        TheHooks().updateSceneView(show);
    else
        RecordCall("MainWindow", "UpdateSceneView", show);
}
} // namespace Game
