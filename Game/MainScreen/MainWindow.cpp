#include "Game/MainScreen/MainWindow.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(MainWindow)

MainWindow* MainWindow::Find() { return SeamWindowLoaded(2) ? Instance() : nullptr; }
void MainWindow::RefreshPlayerInfo(bool full) { RecordCall("MainWindow", "RefreshPlayerInfo", full); }
void MainWindow::RefreshLevel() { RecordCall("MainWindow", "RefreshLevel"); }
void MainWindow::RefreshRoleIcon() { RecordCall("MainWindow", "RefreshRoleIcon"); }
void MainWindow::RefreshIndicators() { RecordCall("MainWindow", "RefreshIndicators"); }
void MainWindow::RefreshCountBadge() { RecordCall("MainWindow", "RefreshCountBadge"); }
void MainWindow::ShowModuleMark(bool on) { RecordCall("MainWindow", "ShowModuleMark", on); }
bool MainWindow::IsActive() const { return SeamWindowShown(2); }
void MainWindow::UpdateSceneView(bool show) { RecordCall("MainWindow", "UpdateSceneView", show); }
} // namespace Game
