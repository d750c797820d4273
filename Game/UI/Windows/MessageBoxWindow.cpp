#include "Game/UI/Windows/MessageBoxWindow.h"

#include "Game/Foundation/SerializableStruct.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/Windows/WindowParts.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::RectTransform;
using ZorvoEngine::Sprite;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;
using namespace ZorvoEngine::UI;
using namespace WindowParts;

// The two nested layouts are serializable, so that the window's prefab fills their elements as it
// fills the other layouts' (their roots start hidden, where a search by name does not reach them).
GAME_DEFINE_SERIALIZABLE_STRUCT(MessageBoxWindow::CheckBoxItemLayout, "MessageBoxWindow/CheckBoxItemLayout", GAME_CHECK_BOX_ITEM_LAYOUT_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(MessageBoxWindow::InputLayout, "MessageBoxWindow/InputLayout", GAME_INPUT_LAYOUT_FIELDS)

ZORVO_DEFINE_CLASS_IN(MessageBoxWindow, "Assembly-CSharp.dll", "", "MessageBoxWindow")
{
    ZORVO_FIELDS(GAME_MESSAGE_BOX_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
    ZORVO_METHOD(ClickButton);
    ZORVO_METHOD(StepAmount);
    ZORVO_METHOD(ClickAmountButton);
    ZORVO_METHOD(ClickItemsButton);
    ZORVO_METHOD(StepItemAmount);
    ZORVO_METHOD(ClickItemAmountButton);
    ZORVO_METHOD(ClickCheckBoxItemButton);
    ZORVO_METHOD(ClickInputButton);
    ZORVO_METHOD(RequestClose);
    ZORVO_METHOD(HideCloseButton);
}

namespace
{
// Element names of the window's prefab.
namespace Names
{
constexpr const char* kPlainRoot = "MsgPlain";
constexpr const char* kTitle = "MsgTitle";
constexpr const char* kContent = "MsgContent";
constexpr const char* kClose = "MsgClose";
constexpr const char* kButton2 = "MsgButton2";
constexpr const char* kButton2Label = "MsgButton2Label";
constexpr const char* kButton1 = "MsgButton1";
constexpr const char* kButton1Label = "MsgButton1Label";
constexpr const char* kAmountRoot = "MsgAmount";
constexpr const char* kAmountTitleName = "MsgAmountTitle";
constexpr const char* kAmountValue = "MsgAmountValue";
constexpr const char* kAmountSlider = "MsgAmountSlider";
constexpr const char* kAmountButtons[4] = {"MsgAmountClose", "MsgAmountOk", "MsgAmountDown", "MsgAmountUp"};
constexpr const char* kAmountButton1Label = "MsgAmountOkLabel";
constexpr const char* kItemsRoot = "MsgItems";
constexpr const char* kItemTitle = "MsgItemTitle";
constexpr const char* kItemName = "ItemName";
constexpr const char* kItemIcon = "ItemIcon";
constexpr const char* kItemCount = "ItemCount";
constexpr const char* kItemAmountRoot = "MsgItemAmount";
constexpr const char* kItemAmountTitle = "MsgItemAmountTitle";
constexpr const char* kItemAmountValue = "MsgItemAmountValue";
constexpr const char* kItemAmountSlider = "MsgItemAmountSlider";
constexpr const char* kItemAmountDown = "MsgItemAmountDown";
constexpr const char* kItemAmountUp = "MsgItemAmountUp";
constexpr const char* kItemAmountSlot[2] = {"MsgItemAmountSlot0", "MsgItemAmountSlot1"};
constexpr const char* kItemAmountName[2] = {"MsgItemAmountName0", "MsgItemAmountName1"};
constexpr const char* kItemAmountIcon[2] = {"MsgItemAmountIcon0", "MsgItemAmountIcon1"};
constexpr const char* kItemAmountCount[2] = {"MsgItemAmountCount0", "MsgItemAmountCount1"};
constexpr const char* kItemAmountButtonA = "MsgItemAmountClose";
constexpr const char* kItemAmountButtonB = "MsgItemAmountOk";
constexpr const char* kItemAmountButton1Label = "MsgItemAmountOkLabel";
constexpr const char* kCheckBoxRoot = "MsgCheckBoxItem";
constexpr const char* kCheckBoxSlot = "ItemSlot";
constexpr const char* kCheckBox = "MsgCheckBox";
constexpr const char* kCheckBoxLabel = "MsgCheckBoxLabel";
constexpr const char* kInputRoot = "MsgInput";
constexpr const char* kInputField = "MsgInputField";
constexpr const char* kInputHint = "MsgInputHint";
constexpr const char* kInputSecond = "MsgInputSecond";
} // namespace Names

BindingArray NewBindings(int32_t count)
{
    BindingArray a = System::Array<Ref<ButtonBinding>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*a)[i] = System::New<ButtonBinding>();
    return a;
}

void FillBindings(const BindingArray& a)
{
    if (!a.Get())
        return;
    for (int32_t i = 0; i < a->GetLength(); ++i)
        if (!(*a)[i].Get())
            (*a)[i] = System::New<ButtonBinding>();
}

void ClearBindings(const BindingArray& a)
{
    if (!a.Get())
        return;
    for (int32_t i = 0; i < a->GetLength(); ++i)
        if (Ref<ButtonBinding> b = (*a)[i])
        {
            b->tag = -1;
            b->onClickWithTag = nullptr;
            b->onText = nullptr;
        }
}

Ref<ButtonBinding> BindingAt(const BindingArray& a, int32_t index)
{
    if (!a.Get() || index < 0 || index >= a->GetLength())
        return nullptr;
    return (*a)[index];
}

bool LiveSprite(const Ref<Sprite>& s) { return !Missing(s.Get()); }

void SetSprite(const ImageRef& image, const Ref<Sprite>& sprite)
{
    if (LiveSprite(sprite) && !Missing(image.Get()))
        image->set_sprite(sprite);
}

Vector3 LocalPosition(const RectRef& r) { return Missing(r.Get()) ? Vector3{} : r->get_localPosition(); }

void SetLocalPosition(const RectRef& r, Vector3 p)
{
    if (!Missing(r.Get()))
        r->set_localPosition(p);
}

Ref<String> LabelOr(const Ref<String>& label, int32_t textId)
{
    return String::IsNullOrEmpty(label) ? GameText::GetText(textId) : label;
}

// Button `index` of a layout: the handler its click calls, with the tag.
void BindClick(const BindingArray& bindings, int32_t index, const Ref<GameObjectEventHandler>& handler, int32_t tag)
{
    if (Ref<ButtonBinding> b = BindingAt(bindings, index))
    {
        b->tag = tag;
        b->onClickWithTag = handler;
    }
}

// A click on button `index` of a layout: its handler called with the value, or without one with the
// button's tag.
void ClickBinding(MessageBoxWindow& box, const BindingArray& bindings, int32_t index, std::optional<int32_t> value = {})
{
    Ref<ButtonBinding> b = BindingAt(bindings, index);
    if (b.Get() && b->onClickWithTag)
        b->onClickWithTag->Invoke(box.CachedGameObject(), value ? *value : b->tag);
}

// The label of button 1 (shown then, as a layout may hide it) or 2 of a layout with both, each
// with its default for no label.
void LabelButton1Or2(int32_t index, const Ref<String>& label, const TextRef& label1, const ButtonRef& button1,
                     const TextRef& label2)
{
    if (index == 1)
    {
        SetText(label1, LabelOr(label, MessageBoxWindow::kButton1Text));
        SetActive(button1, true);
    }
    else if (index == 2)
        SetText(label2, LabelOr(label, MessageBoxWindow::kButton2Text));
}

// The slider takes min and max, then the start value clamped as integers.
void PrepareSlider(const Ref<Slider>& slider, int32_t min, int32_t max, int32_t start)
{
    if (Missing(slider.Get()))
        return;
    slider->set_minimum(static_cast<float>(min));
    slider->set_maximum(static_cast<float>(max));
    slider->set_value(static_cast<float>(std::max(std::min(start, max), min)));
}

void StepSlider(const Ref<Slider>& slider, bool up)
{
    if (Missing(slider.Get()))
        return;
    float v = slider->get_value() + (up ? 1.0f : -1.0f);
    if (v < slider->get_minimum())
        v = slider->get_minimum();
    if (v > slider->get_maximum())
        v = slider->get_maximum();
    slider->set_value(v);
}

// The step buttons beside a slider are lit only while their step moves the value: at the slider's
// end a step is drawn as one that cannot act rather than lit and silent.
void LightSteps(const Ref<Slider>& slider, const ButtonRef& down, const ButtonRef& up)
{
    if (Missing(slider.Get()))
        return;
    const float v = slider->get_value();
    if (!Missing(down.Get()))
        Game::Ui::SwitchControl(down, v > slider->get_minimum());
    if (!Missing(up.Get()))
        Game::Ui::SwitchControl(up, v < slider->get_maximum());
}

int32_t SliderInt(const Ref<Slider>& slider)
{
    return Missing(slider.Get()) ? 0 : static_cast<int32_t>(slider->get_value());
}

Ref<String> FormatValue(const Ref<String>& format, const Ref<Slider>& slider)
{
    const float value = Missing(slider.Get()) ? 0.0f : slider->get_value();
    return GameText::FillWith(String::IsNullOrEmpty(format) ? String::New(u"{0}") : format, value);
}
} // namespace

System::DateTime MessageBoxWindow::Now() { return ServerClock ? ServerClock() : ConfigTables::GetServerTime(); }

void MessageBoxWindow::Ctor()
{
    plainBindings = NewBindings(3);
    amountBindings = NewBindings(2);
    itemsBindings = NewBindings(3);
    itemAmountBindings = NewBindings(3);
    firstShow = true;
    countdownFormat = String::Empty();
    amountFormat = String::Empty();
    itemAmountFormat = String::Empty();
}

Ref<String> MessageBoxWindow::GetWindowName() { return String::New(u"Wn001MessageBox"); }

Ref<ButtonBinding> MessageBoxWindow::PlainBinding(int32_t index) const { return BindingAt(plainBindings, index); }

void MessageBoxWindow::BindElements()
{
    using namespace Names;
    // Plain layout.
    Global(plainRoot, kPlainRoot);
    Global(plainTitle, kTitle);
    Global(plainContent, kContent);
    Global(plainClose, kClose);
    Global(plainButton2Rect, kButton2);
    if (Missing(plainButton2.Get()))
    {
        if (!Missing(plainButton2Rect.Get()))
            plainButton2 = plainButton2Rect->get_gameObject()->GetComponent<Button>();
        if (Missing(plainButton2.Get()))
            plainButton2 = GameGeneric::FindComponent<Button>(kButton2);
    }
    Global(plainButton2Label, kButton2Label);
    Global(plainButton1, kButton1);
    Global(plainButton1Label, kButton1Label);
    // Amount layout.
    Global(amountRoot, kAmountRoot);
    Global(amountTitle, kAmountTitleName);
    Global(amountValue, kAmountValue);
    Global(amountSlider, kAmountSlider);
    Global(amountButtonA, kAmountButtons[0]);
    Global(amountButtonB, kAmountButtons[1]);
    Global(amountButtonC, kAmountButtons[2]);
    Global(amountButtonD, kAmountButtons[3]);
    Global(amountButton1Label, kAmountButton1Label);
    // Items layout: under its root.
    Global(itemsRoot, kItemsRoot);
    Under(itemsTitle, itemsRoot, kItemTitle);
    Under(itemsContent, itemsRoot, kContent);
    if (!itemSlots.Get())
        itemSlots = System::Array<RectRef>::New(2);
    const int32_t slots = itemSlots->GetLength();
    if (!itemNames.Get() || itemNames->GetLength() < slots)
        itemNames = System::Array<TextRef>::New(slots);
    if (!itemIcons.Get() || itemIcons->GetLength() < slots)
        itemIcons = System::Array<ImageRef>::New(slots);
    if (!itemCounts.Get() || itemCounts->GetLength() < slots)
        itemCounts = System::Array<TextRef>::New(slots);
    for (int32_t i = 0; i < slots; ++i)
    {
        Under((*itemSlots)[i], itemsRoot, String::Format(kItemSlotPattern, i)->ToUtf8());
        Under((*itemNames)[i], (*itemSlots)[i], kItemName);
        Under((*itemIcons)[i], (*itemSlots)[i], kItemIcon);
        Under((*itemCounts)[i], (*itemSlots)[i], kItemCount);
    }
    Under(itemsClose, itemsRoot, kClose);
    Under(itemsButton2, itemsRoot, kButton2);
    Under(itemsButton2Label, itemsRoot, kButton2Label);
    Under(itemsButton1, itemsRoot, kButton1);
    Under(itemsButton1Label, itemsRoot, kButton1Label);
    // Item-amount layout.
    Global(itemAmountRoot, kItemAmountRoot);
    Global(itemAmountTitle, kItemAmountTitle);
    Global(itemAmountValue, kItemAmountValue);
    Global(itemAmountSlider, kItemAmountSlider);
    Global(itemAmountStepDown, kItemAmountDown);
    Global(itemAmountStepUp, kItemAmountUp);
    Global(itemAmountSlot0, kItemAmountSlot[0]);
    Global(itemAmountName0, kItemAmountName[0]);
    Global(itemAmountIcon0, kItemAmountIcon[0]);
    Global(itemAmountCount0, kItemAmountCount[0]);
    Global(itemAmountSlot1, kItemAmountSlot[1]);
    Global(itemAmountName1, kItemAmountName[1]);
    Global(itemAmountIcon1, kItemAmountIcon[1]);
    Global(itemAmountCount1, kItemAmountCount[1]);
    Global(itemAmountButtonA, kItemAmountButtonA);
    Global(itemAmountButtonB, kItemAmountButtonB);
    Global(itemAmountButton1Label, kItemAmountButton1Label);
    // Check-box item layout: under its root.
    CheckBoxItemLayout& c = checkBoxItem;
    // The two layouts no field of the prefab names lie under the box, hidden until shown: they are
    // looked up there before the scene's shown objects.
    if (Missing(c.root.Get()))
        c.root = GameGeneric::FindChildComponent<ZorvoEngine::RectTransform>(CachedGameObject(), kCheckBoxRoot);
    Global(c.root, kCheckBoxRoot);
    Under(c.title, c.root, kItemTitle);
    Under(c.content, c.root, kContent);
    Under(c.slotRoot, c.root, String::Format(kItemSlotPattern, 0)->ToUtf8());
    if (Missing(c.slotRoot.Get()))
        Under(c.slotRoot, c.root, kCheckBoxSlot);
    Under(c.slotName, c.slotRoot, kItemName);
    Under(c.slotIcon, c.slotRoot, kItemIcon);
    Under(c.slotCount, c.slotRoot, kItemCount);
    Under(c.checkBox, c.root, kCheckBox);
    Under(c.checkBoxLabel, c.root, kCheckBoxLabel);
    Under(c.closeButton, c.root, kClose);
    Under(c.button2, c.root, kButton2);
    Under(c.button2Label, c.root, kButton2Label);
    Under(c.button1, c.root, kButton1);
    Under(c.button1Label, c.root, kButton1Label);
    // Input layout: under its root.
    InputLayout& in = input;
    if (Missing(in.root.Get()))
        in.root = GameGeneric::FindChildComponent<ZorvoEngine::RectTransform>(CachedGameObject(), kInputRoot);
    Global(in.root, kInputRoot);
    Under(in.button0, in.root, kClose);
    Under(in.title, in.root, kTitle);
    Under(in.input, in.root, kInputField);
    Under(in.hint, in.root, kInputHint);
    Under(in.second, in.root, kInputSecond);
    Under(in.button1, in.root, kButton1);
    Under(in.button1Label, in.root, kButton1Label);
    CaptureGeometry();
    WirePlainButtons();
    FollowAmountSliders();
}

void MessageBoxWindow::FollowAmountSliders()
{
    if (m_AmountSlidersFollowed)
        return;
    m_AmountSlidersFollowed = true;
    // However a slider's value changes (a drag, a tap on its track), the box shows and sends that
    // value, as its own steps do; the steps and the set-up refresh by themselves.
    System::WeakRef<MessageBoxWindow> weak = Ref<MessageBoxWindow>(this);
    if (!Missing(amountSlider.Get()))
        amountSlider->get_valueChanged()->AddListener(System::Action<float>::New([weak](float) {
            if (Ref<MessageBoxWindow> box = weak.Lock(); box && !box->m_MovingSlider)
                box->RefreshAmountValue();
        }));
    if (!Missing(itemAmountSlider.Get()))
        itemAmountSlider->get_valueChanged()->AddListener(System::Action<float>::New([weak](float) {
            if (Ref<MessageBoxWindow> box = weak.Lock(); box && !box->m_MovingSlider)
                box->RefreshItemAmountValue(true);
        }));
}

void MessageBoxWindow::WirePlainButtons()
{
    if (m_PlainButtonsWired)
        return;
    m_PlainButtonsWired = true;
    System::WeakRef<MessageBoxWindow> weak = Ref<MessageBoxWindow>(this);
    const ButtonRef buttons[3] = {plainClose, plainButton1, plainButton2};
    for (int32_t i = 0; i < 3; ++i)
        if (!Missing(buttons[i].Get()))
            buttons[i]->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak, i] {
                if (Ref<MessageBoxWindow> box = weak.Lock())
                    box->ClickButton(i);
            }));
}

void MessageBoxWindow::CaptureGeometry()
{
    button2Home = LocalPosition(plainButton2Rect);
    if (!Missing(plainContent.Get()))
        contentWidth = plainContent->get_rectTransform()->get_rect().m_Width;
    if (itemSlots.Get() && itemSlots->GetLength() >= 2)
    {
        const Vector3 a = LocalPosition((*itemSlots)[0]), b = LocalPosition((*itemSlots)[1]);
        itemsSlot0Centre = (a + b) * 0.5f;
        itemsSlot0Home = a;
    }
    {
        const Vector3 a = LocalPosition(itemAmountSlot0), b = LocalPosition(itemAmountSlot1);
        itemAmountSlot0Centre = (a + b) * 0.5f;
        itemAmountSlot0Home = a;
    }
    if (!checkBoxItem.bindings.Get())
        checkBoxItem.bindings = System::Array<Ref<ButtonBinding>>::New(3);
    SetText(input.title, String::Empty());
    if (!Missing(input.input.Get()))
        input.input->set_text(String::Empty());
    SetText(input.hint, String::Empty());
    SetText(input.second, String::Empty());
    SetText(input.button1Label, GameText::GetText(kButton2Text));
    if (!input.bindings.Get())
        input.bindings = System::Array<Ref<ButtonBinding>>::New(2);
    closeRequested = false;
}

void MessageBoxWindow::EnsureBindings()
{
    for (const BindingArray& a : {plainBindings, amountBindings, itemsBindings, itemAmountBindings,
                                  checkBoxItem.bindings, input.bindings})
        FillBindings(a);
}

void MessageBoxWindow::OnShowHook(bool shown)
{
    if (shown && firstShow)
    {
        SetText(checkBoxItem.checkBoxLabel, GameText::GetText(kCheckBoxText));
        firstShow = false;
    }
}

void MessageBoxWindow::ShowLayout(int32_t type)
{
    const RectRef roots[6] = {plainRoot, amountRoot, itemsRoot, itemAmountRoot, checkBoxItem.root, input.root};
    if (type >= 1 && type <= 6 && IsDead(roots[type - 1].Get()))
    {
        // A box without the layout would show its shade alone, taking every touch with nothing to
        // press: the box stays as it was and the player is told.
        WarningString("MessageBoxWindow: the box has no layout " + std::to_string(type));
        GameUtil::ShowMessage(kMessageNotice, GameText::GetText(Ui::UIManager::kCouldNotOpenText));
        return;
    }
    for (int32_t i = 0; i < 6; ++i)
        SetActive(roots[i], i + 1 == type);
    // The box shares its layer with the feature windows; those loaded after it would otherwise be
    // drawn over it and take its taps.
    get_transform()->SetAsLastSibling();
    Ui::UIManager* manager = Ui::UIManager::Instance().Get();
    if (!manager->IsWindowShown(kWindowId))
        manager->Open(kWindowId, System::Array<int32_t>::New(0));
}

// Layout 1.

void MessageBoxWindow::SetButton(int32_t index, const Ref<GameObjectEventHandler>& handler, int32_t tag,
                                 const Ref<String>& label)
{
    BindClick(plainBindings, index, handler, tag);
    LabelButton1Or2(index, label, plainButton1Label, plainButton1, plainButton2Label);
}

void MessageBoxWindow::SetLayout(bool hideButton1, bool itemsLayout, bool checkBoxItemLayout)
{
    ButtonRef button2 = plainButton2, button1 = plainButton1;
    if (checkBoxItemLayout)
    {
        button2 = checkBoxItem.button2;
        button1 = checkBoxItem.button1;
    }
    else if (itemsLayout)
    {
        button2 = itemsButton2;
        button1 = itemsButton1;
    }
    RectRef rect = Missing(button2.Get()) ? nullptr : CheckedCast<RectTransform>(button2->get_transform());
    // The plain box's buttons stand lower by half its growth.
    Vector3 home = button2Home;
    if (!checkBoxItemLayout && !itemsLayout)
        home.y -= m_PlainGrowth * 0.5f;
    if (hideButton1)
    {
        SetLocalPosition(rect, Vector3{0, home.y, home.z});
        SetActive(button1, false);
    }
    else
    {
        SetLocalPosition(rect, home);
        SetActive(button1, true);
    }
}

void MessageBoxWindow::SetAutoClickIndex(int32_t index)
{
    if (index >= 0 && index <= 2)
        autoClickIndex = index;
}

void MessageBoxWindow::SetContent(const Ref<String>& title, const Ref<String>& content, int32_t alignment,
                                  const Ref<String>& format, int32_t minutes, int32_t seconds)
{
    // A box of words without a title (the guide's question whether to skip) shows with its title
    // empty; only a box with no words at all stays away.
    if (String::IsNullOrEmpty(title) && String::IsNullOrEmpty(content))
    {
        WarningString("MessageBoxWindow: a box with neither a title nor words is not shown");
        return;
    }
    SetText(plainTitle, title ? title : String::Empty());
    SetText(plainContent, content);
    if (!Missing(plainContent.Get()))
    {
        plainContent->set_alignment(alignment);
        if (plainContent->get_alignment() == 3)
        {
            // As wide as its words, as far as the text area goes.
            Ref<RectTransform> r = plainContent->get_rectTransform();
            const float width = plainContent->get_preferredWidth() + 4.0f;
            r->set_sizeDelta(Vector2{contentWidth > 0.0f ? std::min(width, contentWidth) : width, r->get_sizeDelta().y});
        }
    }
    FitPlainContent();
    if (minutes != 0 || seconds != 0)
    {
        timed = true;
        SetActive(countdownText, true);
        SetCountdownFormat(format);
        if (minutes > 0 || seconds > 0)
            SetCountdown(minutes, seconds);
    }
    else
    {
        SetActive(countdownText, false);
        timed = false;
    }
    closeRequested = false;
    ShowLayout(1);
}

void MessageBoxWindow::SetCountdown(int32_t minutes, int32_t seconds)
{
    countdownEnd = Now().Add(System::TimeSpan::FromTicks(minutes * System::TimeSpan::TicksPerMinute +
                                                         seconds * System::TimeSpan::TicksPerSecond));
}

void MessageBoxWindow::SetCountdownFormat(const Ref<String>& format)
{
    if (!String::IsNullOrEmpty(format))
        countdownFormat = format;
}

Ref<String> MessageBoxWindow::FormatCountdown(int32_t minutes, int32_t seconds)
{
    Ref<String> text = String::Format(kCountdownPattern, minutes, seconds);
    if (!String::IsNullOrEmpty(countdownFormat))
        text = GameText::FillWith(countdownFormat, text);
    return text;
}

void MessageBoxWindow::HideCloseButton() { SetActive(plainClose, false); }

void MessageBoxWindow::RequestClose()
{
    if (!closeRequested)
        closeRequested = true;
}

void MessageBoxWindow::ClickButton(int32_t index)
{
    closeRequested = true;
    ClickBinding(*this, plainBindings, index);
    SetActive(plainClose, true);
}

void MessageBoxWindow::Update()
{
    if (timed)
    {
        const System::DateTime now = Now();
        const System::TimeSpan left = countdownEnd.Subtract(now);
        SetText(countdownText, FormatCountdown(left.get_Minutes(), left.get_Seconds()));
        if (countdownEnd < now)
            ClickButton(autoClickIndex);
    }
    if (closeRequested)
    {
        ResetPlainLayout();
        if (timed)
            ResetCountdown();
        ResetAmountLayout();
        ResetItemsLayout();
        ResetItemAmountLayout();
        ResetCheckBoxItemLayout();
        ResetInputLayout();
        closeRequested = false;
        Ui::UIManager::Instance()->Close(kWindowId, true);
    }
}

void MessageBoxWindow::FitPlainContent()
{
    if (Missing(plainContent.Get()) || Missing(plainRoot.Get()))
        return;
    // The room the text would have at the box's own size, against what it needs there.
    const float room = plainContent->get_rectTransform()->get_rect().m_Height - m_PlainGrowth;
    const float needed = plainContent->get_preferredHeight();
    GrowPlain(needed > room + 0.5f ? std::ceil(needed - room) : 0.0f);
}

void MessageBoxWindow::GrowPlain(float growth)
{
    if (Missing(plainContent.Get()) || Missing(plainRoot.Get()))
        return;
    const float delta = growth - m_PlainGrowth;
    if (delta == 0.0f)
        return;
    m_PlainGrowth = growth;
    Ref<RectTransform> text = plainContent->get_rectTransform();
    const float textY = text->get_anchoredPosition().y;
    const Vector2 box = plainRoot->get_sizeDelta();
    plainRoot->set_sizeDelta(Vector2{box.x, box.y + delta});
    const Vector2 area = text->get_sizeDelta();
    text->set_sizeDelta(Vector2{area.x, area.y + delta});
    for (int32_t i = 0; i < plainRoot->get_childCount(); ++i)
    {
        Ref<RectTransform> child = CheckedCast<RectTransform>(plainRoot->GetChild(i));
        if (!child || child.Get() == text.Get())
            continue;
        Vector2 at = child->get_anchoredPosition();
        if (at.y > textY)
            at.y += delta * 0.5f;
        else if (at.y < textY)
            at.y -= delta * 0.5f;
        child->set_anchoredPosition(at);
    }
}

void MessageBoxWindow::ResetPlainLayout()
{
    ClearBindings(plainBindings);
    GrowPlain(0.0f);
    if (!Missing(plainContent.Get()))
    {
        Ref<RectTransform> r = plainContent->get_rectTransform();
        r->set_sizeDelta(Vector2{contentWidth, r->get_sizeDelta().y});
    }
    SetText(plainButton1Label, GameText::GetText(kButton1Text));
    SetText(plainButton2Label, GameText::GetText(kButton2Text));
}

void MessageBoxWindow::ResetCountdown()
{
    timed = false;
    countdownFormat = String::Empty();
    autoClickIndex = 0;
}

void MessageBoxWindow::ResetAmountLayout()
{
    ClearBindings(amountBindings);
    amountFormat = String::Empty();
}

void MessageBoxWindow::ResetItemsLayout() { ClearBindings(itemsBindings); }

void MessageBoxWindow::ResetItemAmountLayout()
{
    ClearBindings(itemAmountBindings);
    itemAmountFormat = String::Empty();
}

void MessageBoxWindow::ResetCheckBoxItemLayout() { ClearBindings(checkBoxItem.bindings); }

void MessageBoxWindow::ResetInputLayout()
{
    if (!Missing(input.input.Get()))
    {
        input.input->set_text(String::Empty());
        input.input->set_characterLimit(0);
    }
    SetText(input.hint, String::Empty());
    SetText(input.second, String::Empty());
    ClearBindings(input.bindings);
}

// Layout 2.

void MessageBoxWindow::SetAmountButton(int32_t index, const Ref<GameObjectEventHandler>& handler, const Ref<String>& label)
{
    BindClick(amountBindings, index, handler, -1);
    if (index == 1)
        SetText(amountButton1Label, LabelOr(label, kButton2Text));
}

void MessageBoxWindow::SetAmountContent(const Ref<String>& title, const Ref<String>& valueFormat, int32_t min,
                                        int32_t max, int32_t start)
{
    if (!String::IsNullOrEmpty(title))
    {
        if (String::IsNullOrEmpty(valueFormat))
        {
            SetText(amountTitle, String::New(kAmountTitle));
            amountFormat = String::New(kAmountFormat);
        }
        else
        {
            SetText(amountTitle, title);
            amountFormat = valueFormat;
        }
    }
    MoveSlider([&] { PrepareSlider(amountSlider, min, max, start); });
    RefreshAmountValue();
    closeRequested = false;
    ShowLayout(2);
}

void MessageBoxWindow::RefreshAmountValue()
{
    SetText(amountValue, FormatValue(amountFormat, amountSlider));
    LightSteps(amountSlider, amountButtonC, amountButtonD);
}

void MessageBoxWindow::StepAmount(bool up)
{
    MoveSlider([&] { StepSlider(amountSlider, up); });
    RefreshAmountValue();
}

void MessageBoxWindow::ClickAmountButton(int32_t index)
{
    closeRequested = true;
    ClickBinding(*this, amountBindings, index, SliderInt(amountSlider));
}

// Layout 3.

void MessageBoxWindow::SetItemsButton(int32_t index, const Ref<GameObjectEventHandler>& handler, int32_t tag,
                                      const Ref<String>& label)
{
    BindClick(itemsBindings, index, handler, tag);
    LabelButton1Or2(index, label, itemsButton1Label, itemsButton1, itemsButton2Label);
}

void MessageBoxWindow::SetItemsContent(const Ref<String>& title, const Ref<String>& content, const Ref<String>& name0,
                                       const Ref<Sprite>& icon0, const Ref<String>& count0, const Ref<String>& name1,
                                       const Ref<Sprite>& icon1, const Ref<String>& count1)
{
    if (String::IsNullOrEmpty(title))
    {
        WarningString("MessageBoxWindow: a box without a title is not shown");
        return;
    }
    SetText(itemsTitle, title);
    SetTextIfGiven(itemsContent, content);
    auto slotText = [](const TextArray& a, int32_t i) { return a.Get() && i < a->GetLength() ? (*a)[i] : TextRef(); };
    auto slotIcon = [](const ImageArray& a, int32_t i) { return a.Get() && i < a->GetLength() ? (*a)[i] : ImageRef(); };
    SetTextIfGiven(slotText(itemNames, 0), name0);
    SetTextIfGiven(slotText(itemCounts, 0), count0);
    SetTextIfGiven(slotText(itemNames, 1), name1);
    SetTextIfGiven(slotText(itemCounts, 1), count1);
    SetSprite(slotIcon(itemIcons, 0), icon0);
    SetSprite(slotIcon(itemIcons, 1), icon1);
    if (itemSlots.Get() && itemSlots->GetLength() >= 2)
    {
        const bool second = LiveSprite(icon1);
        SetActive((*itemSlots)[1], second);
        SetLocalPosition((*itemSlots)[0], second ? itemsSlot0Home : itemsSlot0Centre);
    }
    closeRequested = false;
    ShowLayout(3);
}

void MessageBoxWindow::ClickItemsButton(int32_t index)
{
    closeRequested = true;
    ClickBinding(*this, itemsBindings, index);
}

// Layout 4.

void MessageBoxWindow::SetItemAmountButton(int32_t index, const Ref<GameObjectEventHandler>& handler,
                                           const Ref<String>& label)
{
    BindClick(itemAmountBindings, index, handler, -1);
    if (index == 1)
        SetText(itemAmountButton1Label, LabelOr(label, kButton2Text));
}

void MessageBoxWindow::SetItemAmountContent(const Ref<String>& title, const Ref<String>& valueFormat, int32_t min,
                                            int32_t max, int32_t start, const Ref<String>& name0, const Ref<String>& name1,
                                            const Ref<Sprite>& icon0, const Ref<Sprite>& icon1, const Ref<String>& count0,
                                            const Ref<String>& count1)
{
    SetTextIfGiven(itemAmountTitle, title);
    if (!String::IsNullOrEmpty(valueFormat))
        itemAmountFormat = valueFormat;
    SetTextIfGiven(itemAmountName0, name0);
    SetTextIfGiven(itemAmountName1, name1);
    SetSprite(itemAmountIcon0, icon0);
    SetSprite(itemAmountIcon1, icon1);
    SetTextIfGiven(itemAmountCount0, count0);
    SetTextIfGiven(itemAmountCount1, count1);
    MoveSlider([&] { PrepareSlider(itemAmountSlider, min, max, start); });
    RefreshItemAmountValue(false);
    const bool second = LiveSprite(icon1);
    SetActive(itemAmountSlot1, second);
    SetLocalPosition(itemAmountSlot0, second ? itemAmountSlot0Home : itemAmountSlot0Centre);
    closeRequested = false;
    ShowLayout(4);
}

void MessageBoxWindow::SetItemAmountCounts(const Ref<String>& count0, const Ref<String>& count1)
{
    SetTextIfGiven(itemAmountCount0, count0);
    SetTextIfGiven(itemAmountCount1, count1);
}

void MessageBoxWindow::RefreshItemAmountValue(bool notify)
{
    SetText(itemAmountValue, FormatValue(itemAmountFormat, itemAmountSlider));
    LightSteps(itemAmountSlider, itemAmountStepDown, itemAmountStepUp);
    if (notify)
        ClickItemAmountButton(2);
}

void MessageBoxWindow::StepItemAmount(bool up)
{
    MoveSlider([&] { StepSlider(itemAmountSlider, up); });
    RefreshItemAmountValue(true);
}

void MessageBoxWindow::ClickItemAmountButton(int32_t index)
{
    if (index == 0 || index == 1)
        closeRequested = true;
    ClickBinding(*this, itemAmountBindings, index, SliderInt(itemAmountSlider));
}

// Layout 5.

void MessageBoxWindow::SetCheckBoxItemButton(int32_t index, const Ref<GameObjectEventHandler>& handler, int32_t tag,
                                             const Ref<String>& label)
{
    BindClick(checkBoxItem.bindings, index, handler, tag);
    LabelButton1Or2(index, label, checkBoxItem.button1Label, checkBoxItem.button1, checkBoxItem.button2Label);
}

void MessageBoxWindow::SetCheckBoxItemContent(const Ref<String>& title, const Ref<String>& content, const Ref<String>& name,
                                              const Ref<Sprite>& icon, const Ref<String>& count)
{
    if (String::IsNullOrEmpty(title))
    {
        WarningString("MessageBoxWindow: a box without a title is not shown");
        return;
    }
    CheckBoxItemLayout& c = checkBoxItem;
    SetText(c.title, title);
    SetTextIfGiven(c.content, content);
    SetTextIfGiven(c.slotName, name);
    SetTextIfGiven(c.slotCount, count);
    SetSprite(c.slotIcon, icon);
    SetActive(c.slotRoot, !String::IsNullOrEmpty(count));
    if (!Missing(c.checkBox.Get()))
        c.checkBox->SetChecked(false, true);
    closeRequested = false;
    ShowLayout(5);
}

void MessageBoxWindow::ClickCheckBoxItemButton(int32_t index)
{
    closeRequested = true;
    Ref<ButtonBinding> b = BindingAt(checkBoxItem.bindings, index);
    if (!b.Get())
        return;
    int32_t value = b->tag;
    if ((index == 1 || index == 2) && !Missing(checkBoxItem.checkBox.Get()) && checkBoxItem.checkBox->get_checked())
        value += 1000;
    if (b->onClickWithTag)
        b->onClickWithTag->Invoke(CachedGameObject(), value);
}

// Layout 6.

void MessageBoxWindow::SetInputButton(int32_t index, const Ref<GameObjectTextEventHandler>& handler, int32_t tag,
                                      const Ref<String>& label)
{
    if (Ref<ButtonBinding> b = BindingAt(input.bindings, index))
    {
        b->tag = tag;
        b->onText = handler;
    }
    if (index == 1)
        SetText(input.button1Label, LabelOr(label, kButton2Text));
}

void MessageBoxWindow::SetInputContent(const Ref<String>& title, const Ref<String>& inputText, int32_t characterLimit,
                                       const Ref<String>& hintText, const Ref<String>& secondText, InputEmpty empty)
{
    if (String::IsNullOrEmpty(title))
    {
        WarningString("MessageBoxWindow: a box without a title is not shown");
        return;
    }
    m_InputEmpty = empty;
    SetText(input.title, title);
    if (!Missing(input.input.Get()))
    {
        input.input->set_text(inputText);
        input.input->set_characterLimit(characterLimit);
    }
    SetText(input.hint, hintText);
    SetText(input.second, secondText);
    closeRequested = false;
    ShowLayout(6);
}

bool MessageBoxWindow::TakeEntry(const Ref<String>& entered, const Ref<String>& hint, InputEmpty empty, Ref<String>& sent)
{
    if (!String::IsNullOrEmpty(entered))
    {
        sent = entered;
        return true;
    }
    switch (empty)
    {
    case InputEmpty::Clear: sent = String::Empty(); return true;
    case InputEmpty::HintIsValue: sent = hint.Get() ? hint : String::Empty(); return true;
    case InputEmpty::Refuse: break;
    }
    return false;
}

void MessageBoxWindow::ClickInputButton(int32_t index)
{
    Ref<ButtonBinding> b = BindingAt(input.bindings, index);
    const Ref<String> entered = Missing(input.input.Get()) ? Ref<String>() : input.input->get_text();
    // A button without a text handler (the cancel) only closes; one that takes the text takes what
    // was typed, never the grey hint as the person's words.
    if (!b.Get() || !b->onText)
    {
        closeRequested = true;
        return;
    }
    Ref<String> sent;
    if (!TakeEntry(entered, Missing(input.hint.Get()) ? Ref<String>() : input.hint->get_text(), m_InputEmpty, sent))
    {
        GameUtil::ShowMessage(GameText::GetText(kEmptyEntryText), kMessageNotice);
        return;
    }
    closeRequested = true;
    b->onText->Invoke(CachedGameObject(), b->tag, sent);
}
} // namespace Game
