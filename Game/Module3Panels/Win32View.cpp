#include "Game/Module3Panels/Win32View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"
#include "Game/Module3Panels/Win32Ctrl.h"

namespace Game
{
GAME_DEFINE_SEAM(Win32View)

Win32View* Win32View::Find() { return SeamWindowLoaded(32) ? Instance() : nullptr; }
void Win32View::Refresh() { RecordCall("Win32View", "Refresh"); }
void Win32View::RefreshList() { RecordCall("Win32View", "RefreshList"); }
void Win32View::ResetControls()
{
    Win32Ctrl::Instance()->extraCheck = false;
    RecordCall("Win32View", "ResetControls");
}
void Win32View::SetSingleButtonEnabled(bool enabled) { RecordCall("Win32View", "SetSingleButtonEnabled", enabled); }
void Win32View::SetAutoButtonEnabled(bool enabled) { RecordCall("Win32View", "SetAutoButtonEnabled", enabled); }
void Win32View::SetOptionEnabledA(bool enabled) { RecordCall("Win32View", "SetOptionEnabledA", enabled); }
void Win32View::SetOptionEnabledB(bool enabled) { RecordCall("Win32View", "SetOptionEnabledB", enabled); }
void Win32View::SetOptionEnabledC(bool enabled) { RecordCall("Win32View", "SetOptionEnabledC", enabled); }
void Win32View::SetStatusText(int32_t textId) { RecordCall("Win32View", "SetStatusText", textId); }
void Win32View::PlayResultTween(bool allOnes)
{
    RecordCall("Win32View", "PlayResultTween", allOnes);
    if (!allOnes)
        return;
    Win32Ctrl* ctrl = Win32Ctrl::Instance();
    ctrl->tweenActive = true;
    ctrl->resultTween = 1;
}
void Win32View::StopResultTween() { RecordCall("Win32View", "StopResultTween"); }
} // namespace Game
