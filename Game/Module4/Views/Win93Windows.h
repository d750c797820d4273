#pragma once
// Window 92, the info card of an id (up to three lines Win92Ctrl built), whose buttons open window
// 93 for a text entry of kind 2 or 3; window 93, the text entry: two inputs for kinds 2 and 3
// ((1,100)), one for kind 4 ((4,167)).

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"

namespace Game
{
#define GAME_WIN92_LINE_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, line, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, text, Public)

// One line of window 92: its object and its text.
GAME_DECLARE_VALUE_STRUCT(Win92Line, GAME_WIN92_LINE_FIELDS);

#define GAME_WIN92_VIEW_FIELDS(F) F(System::Ref<System::Array<Win92Line>>, lines, Public)

class Win92View final : public UIWindow
{
    ZORVO_CLASS(Win92View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN92_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 92;

    System::Ref<System::String> GetWindowName() override;
    // Shown: the lines while the card is ready, else closed again.
    void OnShow(bool shown) override;
    void Refresh();
    void Close();
    void OpenEntryKind2();
    void OpenEntryKind3();
};

#define GAME_WIN93_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, confirmButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::InputField>, input1, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::InputField>, input2, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, secondRow, Public)                                   \
    F(System::Ref<ZorvoEngine::RectTransform>, panel, Public)

class Win93View final : public UIWindow
{
    ZORVO_CLASS(Win93View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN93_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 93;
    static constexpr int32_t kTitleText = 38227;
    static constexpr int32_t kSecondInputText = 38229;
    static constexpr int32_t kFirstInputText = 38230;
    // The gift code's box (kind 4), whose one input is the first: its own title and hint, not the
    // letter's title and the hidden second input's hint.
    static constexpr int32_t kGiftTitleText = 99623;
    static constexpr int32_t kGiftHintText = 99624;

    System::Ref<System::String> GetWindowName() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnShowParams(const WindowArgs& args) { OnShowWithParams(args); }
    // Kinds 2 and 3: two inputs; kind 4: one; any other kind closes the window.
    void ShowKind(int32_t kind);
    void LayoutTwo(int32_t kind);
    void LayoutOne();
    // The confirm button copies the inputs' texts into Win93Ctrl, runs the action, then closes.
    void SetConfirmAction(std::function<void()> action);
    void Close();
    void ClearInputs();
};
} // namespace Game
