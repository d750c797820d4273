#pragma once
// Window 999 on its prefab: the developer commands bound to the layout's buttons, with the inputs'
// texts copied in before a command runs and the hints, previews and switch marks put back after it.
// The text-id input previews its text when its editing ends.

#include "Game/Login/DevWindow/DevCommands.h"
#include "Game/UI/Framework/UIWindow.h"

namespace ZorvoEngine::UI
{
class Graphic;
class InputField;
class Text;
} // namespace ZorvoEngine::UI

namespace Game
{
#define GAME_WIN999_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::Graphic>, switchAMark, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Graphic>, switchBMark, Public)                                \
    F(System::Ref<ZorvoEngine::UI::InputField>, valueInput, Public)                              \
    F(System::Ref<ZorvoEngine::UI::InputField>, secondInput, Public)                             \
    F(System::Ref<ZorvoEngine::UI::InputField>, thirdInput, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, previewTextA, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, previewTextB, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::InputField>, textIdInput, Public)

class Win999View final : public UIWindow
{
    ZORVO_CLASS(Win999View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN999_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = DevCommands::kWindowId;

    System::Ref<System::String> GetWindowName() override;
    // Start-up: the marks take the switches' colours; the text-id input's end of editing previews.
    void OnInit() override;

    void ToggleServerSwitchA() { Run(&DevCommands::ToggleServerSwitchA); }
    void ToggleServerSwitchB() { Run(&DevCommands::ToggleServerSwitchB); }
    void SendDebugValueKind1() { Run(&DevCommands::SendDebugValueKind1); }
    void SendDebugValueKind2() { Run(&DevCommands::SendDebugValueKind2); }
    void LogTextOfId() { Run(&DevCommands::LogTextOfId); }
    void PreviewInputText() { Run(&DevCommands::PreviewInputText); }
    void SendModule4Sub118() { Run(&DevCommands::SendModule4Sub118); }
    void PreviewTextOfId() { Run(&DevCommands::PreviewTextOfId); }
    void OpenWindow777() { Run(&DevCommands::OpenWindow777); }
    void OpenWindow80() { Run(&DevCommands::OpenWindow80); }
    void CloseSelf() { Run(&DevCommands::CloseSelf); }
    void OpenWindow48(int32_t argument);
    void OpenWindow111() { Run(&DevCommands::OpenWindow111); }
    void OpenWindow127() { Run(&DevCommands::OpenWindow127); }
    void OpenWindow87() { Run(&DevCommands::OpenWindow87); }
    void OpenWindow113() { Run(&DevCommands::OpenWindow113); }
    void OpenWindow106() { Run(&DevCommands::OpenWindow106); }
    void OpenWindow44() { Run(&DevCommands::OpenWindow44); }
    void OpenWindow60() { Run(&DevCommands::OpenWindow60); }
    void OpenWindow60With1() { Run(&DevCommands::OpenWindow60With1); }
    void OpenWindow138() { Run(&DevCommands::OpenWindow138); }
    void DumpPendingRequests() { Run(&DevCommands::DumpPendingRequests); }

    const DevCommands& Commands() const { return m_Commands; }

private:
    void Run(void (DevCommands::*command)());
    void Pull();
    void Push();

    DevCommands m_Commands;
};
} // namespace Game
