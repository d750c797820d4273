#include "Game/Login/DevWindow/Win999View.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Login/DevWindow/EffectStepItem.h"
#include "Game/Login/Widgets/RuntimeListPanel.h"
#include "Game/Login/Widgets/SimpleDropdown.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(Win999View)
{
    ZORVO_FIELDS(GAME_WIN999_VIEW_FIELDS)
    ZORVO_METHOD(ToggleServerSwitchA);
    ZORVO_METHOD(ToggleServerSwitchB);
    ZORVO_METHOD(SendDebugValueKind1);
    ZORVO_METHOD(SendDebugValueKind2);
    ZORVO_METHOD(LogTextOfId);
    ZORVO_METHOD(PreviewInputText);
    ZORVO_METHOD(SendModule4Sub118);
    ZORVO_METHOD(PreviewTextOfId);
    ZORVO_METHOD(OpenWindow12);
    ZORVO_METHOD(OpenWindow777);
    ZORVO_METHOD(OpenWindow80);
    ZORVO_METHOD(CloseSelf);
    ZORVO_METHOD(OpenWindow48);
    ZORVO_METHOD(OpenWindow111);
    ZORVO_METHOD(OpenWindow127);
    ZORVO_METHOD(OpenWindow87);
    ZORVO_METHOD(OpenWindow113);
    ZORVO_METHOD(OpenWindow106);
    ZORVO_METHOD(OpenWindow44);
    ZORVO_METHOD(OpenWindow60);
    ZORVO_METHOD(OpenWindow60With1);
    ZORVO_METHOD(OpenWindow138);
    ZORVO_METHOD(DumpPendingRequests);
    ZORVO_METHOD(TogglePanel);
    ZORVO_METHOD(AddDraftStep);
    ZORVO_METHOD(ResumeSequence);
    ZORVO_METHOD(PauseSequence);
    ZORVO_METHOD(CompleteSequence);
    ZORVO_METHOD(RewindSequence);
    ZORVO_METHOD(ResetPanel);
    ZORVO_METHOD(ExportSteps);
    ZORVO_METHOD(LoadSequenceById);
}

namespace
{
Ref<String> TextOf(const Ref<ZorvoEngine::UI::InputField>& input)
{
    Ref<String> text = IsDead(input.Get()) ? nullptr : input->get_text();
    return text ? text : String::Empty();
}

void SetInput(const Ref<ZorvoEngine::UI::InputField>& input, const Ref<String>& text)
{
    // Only a changed text is written: setting it would fire the input's change event.
    if (!IsDead(input.Get()) && !String::Equals(TextOf(input), text))
        input->set_text(text);
}

void SetText(const Ref<ZorvoEngine::UI::Text>& widget, const Ref<String>& text)
{
    if (!IsDead(widget.Get()))
        widget->set_text(text);
}

void SetColour(const Ref<ZorvoEngine::UI::Graphic>& mark, ZorvoEngine::Color colour)
{
    if (!IsDead(mark.Get()))
        mark->set_color(colour);
}
} // namespace

Ref<String> Win999View::GetWindowName() { return String::New(u"Wn999DevCommands"); }

void Win999View::OnInit()
{
    m_Commands.Recolour();
    SetColour(switchAMark, m_Commands.switchAColour);
    SetColour(switchBMark, m_Commands.switchBColour);
    if (!IsDead(textIdInput.Get()))
    {
        System::WeakRef<Win999View> self = Ref<Win999View>(this);
        textIdInput->get_onSubmit()->AddListener(System::Action<Ref<String>>::New([self](Ref<String>) {
            if (Ref<Win999View> view = self.Lock(); !IsDead(view.Get()))
                view->PreviewTextOfId();
        }));
    }
    SetUpEffectPanel();
}

void Win999View::OpenWindow48(int32_t argument)
{
    Pull();
    m_Commands.OpenWindow48(argument);
    Push();
}

void Win999View::Run(void (DevCommands::*command)())
{
    Pull();
    (m_Commands.*command)();
    Push();
}

void Win999View::Pull()
{
    m_Commands.valueInput = TextOf(valueInput);
    m_Commands.secondInput = TextOf(secondInput);
    m_Commands.thirdInput = TextOf(thirdInput);
    m_Commands.textIdInput = TextOf(textIdInput);
    m_Commands.previewTextA = IsDead(previewTextA.Get()) || !previewTextA->get_text() ? String::Empty() : previewTextA->get_text();
    m_Commands.previewTextB = IsDead(previewTextB.Get()) || !previewTextB->get_text() ? String::Empty() : previewTextB->get_text();
}

void Win999View::Push()
{
    // Hints written into the inputs, previews and the switch marks.
    SetInput(valueInput, m_Commands.valueInput);
    SetInput(secondInput, m_Commands.secondInput);
    SetInput(thirdInput, m_Commands.thirdInput);
    SetText(previewTextA, m_Commands.previewTextA);
    SetText(previewTextB, m_Commands.previewTextB);
    SetColour(switchAMark, m_Commands.switchAColour);
    SetColour(switchBMark, m_Commands.switchBColour);
}
} // namespace Game
