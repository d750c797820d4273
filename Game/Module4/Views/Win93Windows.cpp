#include "Game/Module4/Views/Win93Windows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Module15Lists/Win92Ctrl.h"
#include "Game/Module4/Win93Ctrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ViewWidgets;
using ZorvoEngine::UI::InputField;

GAME_DEFINE_SERIALIZABLE_STRUCT(Win92Line, "Win92Line", GAME_WIN92_LINE_FIELDS)
GAME_DEFINE_CLASS(Win92View)
{
    ZORVO_FIELDS(GAME_WIN92_VIEW_FIELDS)
    ZORVO_METHOD(Close);
    ZORVO_METHOD(OpenEntryKind2);
    ZORVO_METHOD(OpenEntryKind3);
}
GAME_DEFINE_CLASS(Win93View)
{
    ZORVO_FIELDS(GAME_WIN93_VIEW_FIELDS)
    ZORVO_METHOD(Close);
}

namespace
{
// What an empty input shows: its hint (the placeholder it hides while it holds text); the text
// component shows what is typed and would lose a text put there at the first key.
void SetShownText(const Ref<InputField>& input, const Ref<String>& text)
{
    if (IsDead(input.Get()))
        return;
    if (Ref<ZorvoEngine::UI::Text> hint = System::As<ZorvoEngine::UI::Text>(input->get_placeholder()); !IsDead(hint.Get()))
        SetText(hint, text);
    else
        SetText(input->get_textComponent(), text);
}

void SetLimit(const Ref<InputField>& input, int32_t limit)
{
    if (!IsDead(input.Get()))
        input->set_characterLimit(limit);
}

Ref<String> TextOfInput(const Ref<InputField>& input)
{
    if (IsDead(input.Get()))
        return String::Empty();
    const Ref<String> text = input->get_text();
    return text ? text : String::Empty();
}

void PlacePanel(const Ref<ZorvoEngine::RectTransform>& panel, const float (&at)[2])
{
    if (!IsDead(panel.Get()))
        panel->set_anchoredPosition(ZorvoEngine::Vector2{at[0], at[1]});
}
} // namespace

Ref<String> Win92View::GetWindowName() { return String::New(u"Wn092Card"); }

void Win92View::OnShow(bool shown)
{
    if (!shown)
        return;
    if (Win92Ctrl::Instance()->ready)
        Refresh();
    else
        Close();
}

void Win92View::Refresh()
{
    const Win92Ctrl* card = Win92Ctrl::Instance();
    for (int32_t i = 0; lines.Get() && i < lines->GetLength() && i < 3; ++i)
    {
        const Win92Line& line = (*lines)[i];
        SetActive(line.line, (card->partMask & (1 << i)) != 0);
        SetText(line.text, card->texts[static_cast<size_t>(i)]);
    }
}

void Win92View::Close()
{
    Win92Ctrl::Instance()->ready = false;
    UIManager::Close(kWindowId);
}

// The entry window opens over the card, which stays under it: the entry's close brings the card
// back in front, as it was.
void Win92View::OpenEntryKind2() { Win93Ctrl::Instance()->Open(2); }

void Win92View::OpenEntryKind3() { Win93Ctrl::Instance()->Open(3); }

Ref<String> Win93View::GetWindowName() { return String::New(u"Wn093Entry"); }

void Win93View::OnShowWithParams(const WindowArgs& args) { ShowKind(args.Get() && args->GetLength() > 0 ? (*args)[0] : 0); }

void Win93View::ShowKind(int32_t kind)
{
    if (kind == 2 || kind == 3)
        LayoutTwo(kind);
    else if (kind == 4)
        LayoutOne();
    else
        Close();
}

void Win93View::LayoutTwo(int32_t kind)
{
    Win93Ctrl* ctrl = Win93Ctrl::Instance();
    SetActive(secondRow, true);
    PlacePanel(panel, ctrl->twoInputPosition);
    SetText(titleText, GameText::GetText(kTitleText));
    SetShownText(input2, GameText::GetText(kSecondInputText));
    SetShownText(input1, GameText::GetText(kFirstInputText));
    if (kind == 2)
        SetConfirmAction([] { Win93Ctrl::Instance()->SendKind2(); });
    else
        SetConfirmAction([] { Win93Ctrl::Instance()->SendKind3(); });
    const int32_t limit = kind == 2 ? ctrl->limitKind2 : ctrl->limitKind3;
    SetLimit(input1, limit);
    SetLimit(input2, limit);
}

void Win93View::LayoutOne()
{
    Win93Ctrl* ctrl = Win93Ctrl::Instance();
    SetActive(secondRow, false);
    PlacePanel(panel, ctrl->oneInputPosition);
    SetText(titleText, GameText::GetText(kGiftTitleText));
    SetShownText(input1, GameText::GetText(kGiftHintText));
    SetConfirmAction([] { Win93Ctrl::Instance()->SendSingle(); });
    SetLimit(input1, ctrl->limitKind4);
}

void Win93View::SetConfirmAction(std::function<void()> action)
{
    System::WeakRef<Win93View> weak = Ref<Win93View>(this);
    Listen(confirmButton, [weak, action = std::move(action)] {
        Ref<Win93View> self = weak.Lock();
        if (IsDead(self.Get()))
            return;
        Win93Ctrl* ctrl = Win93Ctrl::Instance();
        ctrl->text1 = TextOfInput(self->input1);
        ctrl->text2 = TextOfInput(self->input2);
        action();
        self->Close();
    });
}

void Win93View::Close()
{
    UIManager::Close(kWindowId);
    ClearInputs();
}

void Win93View::ClearInputs()
{
    if (!IsDead(input1.Get()))
        input1->set_text(String::Empty());
    if (!IsDead(input2.Get()))
        input2->set_text(String::Empty());
    Win93Ctrl* ctrl = Win93Ctrl::Instance();
    ctrl->text1 = String::Empty();
    ctrl->text2 = String::Empty();
}
} // namespace Game
