#include "Game/Module15Lists/MainMenuView.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(MainMenuView)

MainMenuView* MainMenuView::Find() { return SeamWindowLoaded(51) ? Instance() : nullptr; }
void MainMenuView::RefreshLevel() { RecordCall("MainMenuView", "RefreshLevel"); }
void MainMenuView::Refresh() { RecordCall("MainMenuView", "Refresh"); }
void MainMenuView::StartNextTask() { RecordCall("MainMenuView", "StartNextTask"); }
void MainMenuView::ShowAutoIndicator(bool on) { RecordCall("MainMenuView", "ShowAutoIndicator", on); }
} // namespace Game
