#pragma once
// Window 1, the game's one modal message box. Six layouts share the window, one shown at a time:
// 1 plain (title, text, close button, up to two buttons, optional countdown), 2 amount (a slider),
// 3 items (one or two item slots), 4 item amount (slider and item slots), 5 check-box item and
// 6 input. Callers set the buttons of a layout (handler and tag per button), arrange them, and
// last set the layout's content, which shows the box. A press reports to its button's handler and
// the box closes itself on the next frame, unless the handler showed a new message.

#include "Game/EventScripts/ButtonBinding.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Windows/InputEmpty.h"
#include "Platform/Managed/DateTime.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>

namespace ZorvoEngine
{
class RectTransform;
class Sprite;
namespace UI
{
class Text;
class Button;
class Slider;
class Toggle;
class InputField;
class Image;
} // namespace UI
} // namespace ZorvoEngine

namespace Game
{
using BindingArray = System::Ref<System::Array<System::Ref<ButtonBinding>>>;
using RectRef = System::Ref<ZorvoEngine::RectTransform>;
using TextRef = System::Ref<ZorvoEngine::UI::Text>;
using ButtonRef = System::Ref<ZorvoEngine::UI::Button>;
using ImageRef = System::Ref<ZorvoEngine::UI::Image>;
using RectArray = System::Ref<System::Array<RectRef>>;
using TextArray = System::Ref<System::Array<TextRef>>;
using ImageArray = System::Ref<System::Array<ImageRef>>;

#define GAME_CHECK_BOX_ITEM_LAYOUT_FIELDS(F)                                                     \
    F(RectRef, root, Public)                                                                     \
    F(TextRef, title, Public)                                                                    \
    F(TextRef, content, Public)                                                                  \
    F(RectRef, slotRoot, Public)                                                                 \
    F(TextRef, slotName, Public)                                                                 \
    F(ImageRef, slotIcon, Public)                                                                \
    F(TextRef, slotCount, Public)                                                                \
    F(System::Ref<ZorvoEngine::UI::Toggle>, checkBox, Public)                                    \
    F(TextRef, checkBoxLabel, Public)                                                            \
    F(ButtonRef, closeButton, Public)                                                            \
    F(ButtonRef, button2, Public)                                                                \
    F(TextRef, button2Label, Public)                                                             \
    F(ButtonRef, button1, Public)                                                                \
    F(TextRef, button1Label, Public)                                                             \
    F(BindingArray, bindings, Public)

#define GAME_INPUT_LAYOUT_FIELDS(F)                                                              \
    F(RectRef, root, Public)                                                                     \
    F(ButtonRef, button0, Public)                                                                \
    F(TextRef, title, Public)                                                                    \
    F(System::Ref<ZorvoEngine::UI::InputField>, input, Public)                                   \
    F(TextRef, hint, Public)                                                                     \
    F(TextRef, second, Public)                                                                   \
    F(ButtonRef, button1, Public)                                                                \
    F(TextRef, button1Label, Public)                                                             \
    F(BindingArray, bindings, Public)

#define GAME_MESSAGE_BOX_FIELDS(F)                                                               \
    /* layout 1, plain */                                                                        \
    F(RectRef, plainRoot, Public)                                                                \
    F(TextRef, plainTitle, Public)                                                               \
    F(TextRef, plainContent, Public)                                                             \
    F(float, contentWidth, Private)                                                              \
    F(ButtonRef, plainClose, Public)                                                             \
    F(RectRef, plainButton2Rect, Public)                                                         \
    F(ZorvoEngine::Vector3, button2Home, Private)                                                \
    F(ButtonRef, plainButton2, Public)                                                           \
    F(TextRef, plainButton2Label, Public)                                                        \
    F(ButtonRef, plainButton1, Public)                                                           \
    F(TextRef, plainButton1Label, Public)                                                        \
    F(BindingArray, plainBindings, Private)                                                      \
    F(TextRef, countdownText, Public)                                                            \
    /* layout 2, amount */                                                                       \
    F(RectRef, amountRoot, Public)                                                               \
    F(TextRef, amountTitle, Public)                                                              \
    F(TextRef, amountValue, Public)                                                              \
    F(System::Ref<ZorvoEngine::UI::Slider>, amountSlider, Public)                                \
    F(ButtonRef, amountButtonA, Public)                                                          \
    F(ButtonRef, amountButtonB, Public)                                                          \
    F(ButtonRef, amountButtonC, Public)                                                          \
    F(ButtonRef, amountButtonD, Public)                                                          \
    F(TextRef, amountButton1Label, Public)                                                       \
    F(BindingArray, amountBindings, Private)                                                     \
    F(System::Ref<System::String>, amountFormat, Private)                                        \
    /* layout 3, items */                                                                        \
    F(RectRef, itemsRoot, Public)                                                                \
    F(TextRef, itemsTitle, Public)                                                               \
    F(TextRef, itemsContent, Public)                                                             \
    F(RectArray, itemSlots, Public)                                                              \
    F(ZorvoEngine::Vector3, itemsSlot0Centre, Private)                                           \
    F(ZorvoEngine::Vector3, itemsSlot0Home, Private)                                             \
    F(TextArray, itemNames, Public)                                                              \
    F(ImageArray, itemIcons, Public)                                                             \
    F(TextArray, itemCounts, Public)                                                             \
    F(ButtonRef, itemsClose, Public)                                                             \
    F(ButtonRef, itemsButton2, Public)                                                           \
    F(TextRef, itemsButton2Label, Public)                                                        \
    F(ButtonRef, itemsButton1, Public)                                                           \
    F(TextRef, itemsButton1Label, Public)                                                        \
    F(BindingArray, itemsBindings, Private)                                                      \
    /* layout 4, item amount */                                                                  \
    F(RectRef, itemAmountRoot, Public)                                                           \
    F(TextRef, itemAmountTitle, Public)                                                          \
    F(TextRef, itemAmountValue, Public)                                                          \
    F(System::Ref<ZorvoEngine::UI::Slider>, itemAmountSlider, Public)                            \
    F(ButtonRef, itemAmountStepDown, Public)                                                     \
    F(ButtonRef, itemAmountStepUp, Public)                                                       \
    F(RectRef, itemAmountSlot0, Public)                                                          \
    F(ZorvoEngine::Vector3, itemAmountSlot0Centre, Private)                                      \
    F(ZorvoEngine::Vector3, itemAmountSlot0Home, Private)                                        \
    F(TextRef, itemAmountName0, Public)                                                          \
    F(ImageRef, itemAmountIcon0, Public)                                                         \
    F(TextRef, itemAmountCount0, Public)                                                         \
    F(RectRef, itemAmountSlot1, Public)                                                          \
    F(TextRef, itemAmountName1, Public)                                                          \
    F(ImageRef, itemAmountIcon1, Public)                                                         \
    F(TextRef, itemAmountCount1, Public)                                                         \
    F(ButtonRef, itemAmountButtonA, Public)                                                      \
    F(ButtonRef, itemAmountButtonB, Public)                                                      \
    F(TextRef, itemAmountButton1Label, Public)                                                   \
    F(BindingArray, itemAmountBindings, Private)                                                 \
    F(System::Ref<System::String>, itemAmountFormat, Private)                                    \
    /* layouts 5 and 6 */                                                                        \
    F(MessageBoxWindow::CheckBoxItemLayout, checkBoxItem, Public)                                \
    F(MessageBoxWindow::InputLayout, input, Public)                                              \
    /* shared state */                                                                           \
    F(System::Boolean, timed, Private)                                                           \
    F(System::Ref<System::String>, countdownFormat, Private)                                     \
    F(System::DateTime, countdownEnd, Private)                                                   \
    F(int32_t, autoClickIndex, Private)                                                          \
    F(System::Boolean, closeRequested, Private)                                                  \
    F(System::Boolean, firstShow, Private)

class MessageBoxWindow final : public UIWindow
{
    ZORVO_CLASS(MessageBoxWindow, UIWindow)

public:
    struct CheckBoxItemLayout
    {
        ZORVO_VALUE_TYPE(CheckBoxItemLayout)
        ZORVO_DECLARE_FIELDS(GAME_CHECK_BOX_ITEM_LAYOUT_FIELDS)
    };
    struct InputLayout
    {
        ZORVO_VALUE_TYPE(InputLayout)
        ZORVO_DECLARE_FIELDS(GAME_INPUT_LAYOUT_FIELDS)
    };
    ZORVO_DECLARE_FIELDS(GAME_MESSAGE_BOX_FIELDS)

public:
    static constexpr int32_t kWindowId = 1;
    // Default labels of buttons 1 and 2, and the check box's label.
    static constexpr int32_t kButton1Text = 210388;
    static constexpr int32_t kButton2Text = 210115;
    static constexpr int32_t kCheckBoxText = 21322;
    // The window's own texts.
    static constexpr const char16_t* kCountdownPattern = u"{0:00}:{1:00}";
    static constexpr const char16_t* kAmountTitle = u"Choose an amount";
    static constexpr const char16_t* kAmountFormat = u"{0}";
    static constexpr const char16_t* kItemSlotPattern = u"ItemSlot{0}";

    // The server clock the countdown reads (the game's server time; tests replace it).
    static inline std::function<System::DateTime()> ServerClock;
    static System::DateTime Now();

    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    void OnBindElements() override { BindElements(); }
    void OnInit() override { EnsureBindings(); }
    void OnShow(bool shown) override { OnShowHook(shown); }
    void OnShowWithParams(const WindowArgs&) override {}
    void Update();

    // Finds the layouts' elements by name; the plain layout's three buttons (close, 1, 2) are made
    // to report ClickButton with their index, once.
    void BindElements();
    void CaptureGeometry();
    void EnsureBindings();
    void OnShowHook(bool shown);
    void ShowLayout(int32_t type);

    // Layout 1.
    void SetButton(int32_t index, const System::Ref<GameObjectEventHandler>& handler, int32_t tag,
                   const System::Ref<System::String>& label);
    void SetLayout(bool hideButton1, bool itemsLayout, bool checkBoxItemLayout);
    void SetAutoClickIndex(int32_t index);
    void SetContent(const System::Ref<System::String>& title, const System::Ref<System::String>& content, int32_t alignment,
                    const System::Ref<System::String>& countdownFormat, int32_t minutes, int32_t seconds);
    void HideCloseButton();
    void RequestClose();
    bool IsCloseRequested() const { return closeRequested; }
    void ClickButton(int32_t index);
    void SetCountdown(int32_t minutes, int32_t seconds);
    void SetCountdownFormat(const System::Ref<System::String>& format);
    System::Ref<System::String> FormatCountdown(int32_t minutes, int32_t seconds);

    // Layout 2.
    void SetAmountButton(int32_t index, const System::Ref<GameObjectEventHandler>& handler,
                         const System::Ref<System::String>& label);
    void SetAmountContent(const System::Ref<System::String>& title, const System::Ref<System::String>& valueFormat,
                          int32_t min, int32_t max, int32_t start);
    void StepAmount(bool up);
    void ClickAmountButton(int32_t index);
    void RefreshAmountValue();

    // Layout 3.
    void SetItemsButton(int32_t index, const System::Ref<GameObjectEventHandler>& handler, int32_t tag,
                        const System::Ref<System::String>& label);
    void SetItemsContent(const System::Ref<System::String>& title, const System::Ref<System::String>& content,
                         const System::Ref<System::String>& name0, const System::Ref<ZorvoEngine::Sprite>& icon0,
                         const System::Ref<System::String>& count0, const System::Ref<System::String>& name1,
                         const System::Ref<ZorvoEngine::Sprite>& icon1, const System::Ref<System::String>& count1);
    void ClickItemsButton(int32_t index);

    // Layout 4.
    void SetItemAmountButton(int32_t index, const System::Ref<GameObjectEventHandler>& handler,
                             const System::Ref<System::String>& label);
    void SetItemAmountContent(const System::Ref<System::String>& title, const System::Ref<System::String>& valueFormat,
                              int32_t min, int32_t max, int32_t start, const System::Ref<System::String>& name0,
                              const System::Ref<System::String>& name1, const System::Ref<ZorvoEngine::Sprite>& icon0,
                              const System::Ref<ZorvoEngine::Sprite>& icon1, const System::Ref<System::String>& count0,
                              const System::Ref<System::String>& count1);
    void SetItemAmountCounts(const System::Ref<System::String>& count0, const System::Ref<System::String>& count1);
    void StepItemAmount(bool up);
    void ClickItemAmountButton(int32_t index);
    void RefreshItemAmountValue(bool notify);

    // Layout 5.
    void SetCheckBoxItemButton(int32_t index, const System::Ref<GameObjectEventHandler>& handler, int32_t tag,
                               const System::Ref<System::String>& label);
    void SetCheckBoxItemContent(const System::Ref<System::String>& title, const System::Ref<System::String>& content,
                                const System::Ref<System::String>& name, const System::Ref<ZorvoEngine::Sprite>& icon,
                                const System::Ref<System::String>& count);
    void ClickCheckBoxItemButton(int32_t index);

    // Layout 6.
    void SetInputButton(int32_t index, const System::Ref<GameObjectTextEventHandler>& handler, int32_t tag,
                        const System::Ref<System::String>& label);
    void SetInputContent(const System::Ref<System::String>& title, const System::Ref<System::String>& inputText,
                         int32_t characterLimit, const System::Ref<System::String>& hintText,
                         const System::Ref<System::String>& secondText, InputEmpty empty = InputEmpty::Refuse);
    void ClickInputButton(int32_t index);
    // The words of a refused empty entry.
    static constexpr int32_t kEmptyEntryText = 99603;
    // What a button reports for the entered text under the rule (false: refused, nothing reported).
    static bool TakeEntry(const System::Ref<System::String>& entered, const System::Ref<System::String>& hint,
                          InputEmpty empty, System::Ref<System::String>& sent);

    // Resets, run by the close.
    void ResetPlainLayout();
    void ResetCountdown();
    void ResetAmountLayout();
    void ResetItemsLayout();
    void ResetItemAmountLayout();
    void ResetCheckBoxItemLayout();
    void ResetInputLayout();

    // For tests and the shortcuts: state the operations keep.
    bool IsTimed() const { return timed; }
    int32_t GetAutoClickIndex() const { return autoClickIndex; }
    System::Ref<ButtonBinding> PlainBinding(int32_t index) const;
    System::Ref<System::String> GetCountdownFormat() const { return countdownFormat; }
    ZorvoEngine::Vector3 GetButton2Home() const { return button2Home; }
    float GetContentWidth() const { return contentWidth; }

private:
    void WirePlainButtons();
    // A sentence longer than the plain box's text area wraps to more lines and the box grows to
    // hold them: the title and the close above the text and the buttons below it move apart by the
    // growth. Growing to 0 gives the box as it is laid out.
    void FitPlainContent();
    void GrowPlain(float growth);
    // The amount layouts' value texts (and the item-amount box's binding 2) follow their sliders.
    void FollowAmountSliders();
    // The box moves a slider itself (its set-up, a step) and refreshes after it.
    template<class F>
    void MoveSlider(F&& move)
    {
        m_MovingSlider = true;
        try
        {
            move();
        }
        catch (...)
        {
            m_MovingSlider = false;
            throw;
        }
        m_MovingSlider = false;
    }
    bool m_PlainButtonsWired;
    InputEmpty m_InputEmpty = InputEmpty::Refuse;
    bool m_AmountSlidersFollowed = false;
    bool m_MovingSlider = false;
    // How much taller than laid out the plain box stands now.
    float m_PlainGrowth = 0.0f;
};
} // namespace Game
