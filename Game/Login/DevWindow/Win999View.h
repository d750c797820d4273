#pragma once
// Window 999 on its prefab: the developer commands bound to the layout's buttons, with the inputs'
// texts copied in before a command runs and the hints, previews and switch marks put back after it.
// The text-id input previews its text when its editing ends.
// Its sliding effect step panel composes battle action steps from fourteen inputs and five
// dropdowns, plays them on a tween sequence (play, pause, complete, rewind, reset), loads whole
// prepared sequences by id, exports the composed steps as one sequence, and shows the scene through
// a preview camera that follows the home scene's camera rig.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Login/DevWindow/DevCommands.h"
#include "Game/Records/BattleActionRecords.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Managed/List.h"

namespace Tweening
{
class Sequence;
} // namespace Tweening

namespace Game
{
class EffectStepItem;
class SimpleDropdown;
class TaggedListPanel;
class TouchCameraCtrl;

using Win999InputArray = System::Array<System::Ref<ZorvoEngine::UI::InputField>>;
using Win999ButtonArray = System::Array<System::Ref<ZorvoEngine::UI::Button>>;
using Win999DropdownArray = System::Array<System::Ref<SimpleDropdown>>;

#define GAME_WIN999_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::Graphic>, switchAMark, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Graphic>, switchBMark, Public)                                \
    F(System::Ref<ZorvoEngine::UI::InputField>, valueInput, Public)                              \
    F(System::Ref<ZorvoEngine::UI::InputField>, secondInput, Public)                             \
    F(System::Ref<ZorvoEngine::UI::InputField>, thirdInput, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, previewTextA, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, previewTextB, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::InputField>, textIdInput, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Button>, panelToggleButton, Public)                           \
    F(System::Ref<ZorvoEngine::GameObject>, panel, Public)                                       \
    F(System::Ref<ZorvoEngine::Camera>, previewCamera, Public)                                   \
    F(System::Ref<TouchCameraCtrl>, previewCameraCtrl, Public)                                   \
    F(System::Ref<ZorvoEngine::RenderTexture>, previewTexture, Public)                           \
    F(System::Ref<ZorvoEngine::UI::RawImage>, previewImage, Public)                              \
    F(System::Ref<Win999InputArray>, stepInputs, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::InputField>, sequenceIdInput, Public)                         \
    F(System::Ref<Win999ButtonArray>, panelButtons, Public)                                      \
    F(System::Ref<Win999DropdownArray>, stepDropdowns, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, listParent, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, stepItemTemplate, Public)

class Win999View final : public UIWindow
{
    ZORVO_CLASS(Win999View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN999_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = DevCommands::kWindowId;

    System::Ref<System::String> GetWindowName() override;
    // Start-up: the marks take the switches' colours; the text-id input's end of editing previews;
    // the panel's buttons are bound, its sequence made, the preview camera set up, the step list
    // made and the panel and its toggle drawn above the other controls.
    void OnInit() override;
    // The preview camera renders only while the window is shown (it is off after the start-up).
    void OnShow(bool shown) override;

    static constexpr int32_t kStepInputCount = 14;
    static constexpr int32_t kPanelButtonCount = 10;
    static constexpr int32_t kStepDropdownCount = 5;
    static constexpr int32_t kPreviewLayer = 5;
    static constexpr int32_t kPreviewTextureSize = 1024;
    static constexpr const char16_t* kPreviewCameraName = u"EffectPreviewCamera";
    static constexpr float kPanelOpenY = 0;
    static constexpr float kPanelHiddenY = 115;
    static constexpr float kPanelCloseY = 125;
    static constexpr float kOpenSeconds = 2.5f;
    static constexpr float kCloseSeconds = 2.0f;
    static constexpr int32_t kOpenEase = 28; // in-out back

    // The panel slides in or out (ignored while it moves).
    void TogglePanel();
    // The step of the inputs and dropdowns joins the list and the sequence; bad text in an input
    // ends it there (logged), with the fields before it kept in the draft.
    void AddDraftStep();
    void ResumeSequence();
    void PauseSequence();
    void CompleteSequence();
    void RewindSequence();
    // Stops the sequence, starts a new one, gives the home scene's camera back its follow and
    // clears the list.
    void ResetPanel();
    // The rows' steps as one sequence of the id input's id in the current scene (logged and kept).
    void ExportSteps();
    // The prepared sequence of the id input's id, step by step into the list and the sequence.
    void LoadSequenceById();
    // A row with a copy of the step; with play the step is appended to the sequence too.
    void AddStep(const BattleAction& step, bool play);
    void PlayRow(const BattleActionList& row);

    bool IsPanelBusy() const { return m_PanelBusy; }
    const System::Ref<Tweening::Sequence>& GetSequence() const { return m_Sequence; }
    const System::Ref<TaggedListPanel>& GetStepList() const { return m_StepList; }
    const System::Ref<System::List<System::Ref<EffectStepItem>>>& GetExportedItems() const { return m_ExportedItems; }
    const BattleAction& GetStepDraft() const { return m_StepDraft; }
    const BattleActionList& GetLastExport() const { return m_LastExport; }

    void ToggleServerSwitchA() { Run(&DevCommands::ToggleServerSwitchA); }
    void ToggleServerSwitchB() { Run(&DevCommands::ToggleServerSwitchB); }
    void SendDebugValueKind1() { Run(&DevCommands::SendDebugValueKind1); }
    void SendDebugValueKind2() { Run(&DevCommands::SendDebugValueKind2); }
    void LogTextOfId() { Run(&DevCommands::LogTextOfId); }
    void PreviewInputText() { Run(&DevCommands::PreviewInputText); }
    void SendModule4Sub118() { Run(&DevCommands::SendModule4Sub118); }
    void PreviewTextOfId() { Run(&DevCommands::PreviewTextOfId); }
    void OpenWindow12() { Run(&DevCommands::OpenWindow12); }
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
    void SetUpEffectPanel();
    void BindPanelButtons();
    void SetUpPreviewCamera();
    System::Ref<ZorvoEngine::UI::InputField> StepInput(int32_t index) const;
    void ComposeDraft();
    static System::Ref<Tweening::Sequence> NewPanelSequence();

    DevCommands m_Commands;
    bool m_PanelBusy = false;
    System::Ref<Tweening::Sequence> m_Sequence;
    System::Ref<TaggedListPanel> m_StepList;
    System::Ref<System::List<System::Ref<EffectStepItem>>> m_ExportedItems;
    BattleAction m_StepDraft{};
    BattleActionList m_LastExport{};
};
} // namespace Game
