#include "Game/Chat/MainPanelCtrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(MainPanelCtrl)

void MainPanelCtrl::SetGroupMark(bool flag)
{
    groupMark = flag;
    RecordCall("MainPanelCtrl", "SetGroupMark", flag);
}
void MainPanelCtrl::Refresh() { RecordCall("MainPanelCtrl", "Refresh"); }
} // namespace Game
