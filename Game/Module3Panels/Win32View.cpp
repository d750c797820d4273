#include "Game/Module3Panels/Win32View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Module3Panels/Win32Ctrl.h"

namespace Game
{
namespace
{
// Window 32 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win32ViewRecorder final : public Win32View
{
public:
    void Refresh() override { RecordCall("Win32View", "Refresh"); }
    void RefreshList() override { RecordCall("Win32View", "RefreshList"); }
    void ResetControls() override
    {
        Win32Ctrl::Instance()->extraCheck = false;
        RecordCall("Win32View", "ResetControls");
    }
    void SetSingleButtonEnabled(bool enabled) override { RecordCall("Win32View", "SetSingleButtonEnabled", enabled); }
    void SetAutoButtonEnabled(bool enabled) override { RecordCall("Win32View", "SetAutoButtonEnabled", enabled); }
    void SetOptionEnabledA(bool enabled) override { RecordCall("Win32View", "SetOptionEnabledA", enabled); }
    void SetOptionEnabledB(bool enabled) override { RecordCall("Win32View", "SetOptionEnabledB", enabled); }
    void SetOptionEnabledC(bool enabled) override { RecordCall("Win32View", "SetOptionEnabledC", enabled); }
    void SetStatusText(int32_t textId) override { RecordCall("Win32View", "SetStatusText", textId); }
    void PlayResultTween(bool allOnes) override
    {
        RecordCall("Win32View", "PlayResultTween", allOnes);
        if (!allOnes)
            return;
        Win32Ctrl* ctrl = Win32Ctrl::Instance();
        ctrl->tweenActive = true;
        ctrl->resultTween = 1;
    }
    void StopResultTween() override { RecordCall("Win32View", "StopResultTween"); }
};
Win32ViewRecorder gWin32ViewRecorder;
} // namespace

Win32View* Win32View::Find() { return FindInstalled(32, gWin32ViewRecorder); }
} // namespace Game
