#include "Game/Module4/Win77Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/ResourceAmounts.h"

namespace Game
{
GAME_DEFINE_SEAM(Win77Ctrl)
[[maybe_unused]] static const bool gWin77CtrlHooks =
    (GetResourceHooks().OpenWin78 = [](int32_t mode) { Win77Ctrl::Instance()->OpenWin78(mode); }, true);

void Win77Ctrl::RefreshCounts() { RecordCall("Win77Ctrl", "RefreshCounts"); }
void Win77Ctrl::RefreshWin78() { RecordCall("Win77Ctrl", "RefreshWin78"); }
void Win77Ctrl::RefreshWin77() { RecordCall("Win77Ctrl", "RefreshWin77"); }
void Win77Ctrl::OpenWin78(int32_t mode) { RecordCall("Win77Ctrl", "OpenWin78", mode); }
void Win77Ctrl::SetActiveFlag(bool flag)
{
    if (flag == activeFlag)
        return;
    activeFlag = flag;
    RecordCall("Win77Ctrl", "SetActiveFlag", flag);
}
void Win77Ctrl::Open(int32_t mode) { RecordCall("Win77Ctrl", "Open", mode); }
void Win77Ctrl::Refresh() { RecordCall("Win77Ctrl", "Refresh"); }
} // namespace Game
