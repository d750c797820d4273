#include <gtest/gtest.h>

#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/AppController.h"
#include "Platform/iOS/Device.h"
#include "Platform/iOS/Screen.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ios::SetDeviceProfile(ios::DeviceProfile()); // 375 x 667 points, 326 dpi
        ios::NotificationCenter::Reset();
        ios::ResetKeyboard();
        KeyboardDelegate::Destroy();
        window.bounds = ios::Screen::MainScreen()->Bounds();
        view.bounds = window.bounds;
        window.AddSubview(&view);
        SetAppRenderingView(&view);
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        ios::ResetKeyboard();
        SetAppRenderingView(nullptr);
        ios::NotificationCenter::Reset();
    }
    void Open(int type = 0, bool multiline = false, const char* text = "start")
    {
        OpenKeyboard(type, true, multiline, false, false, text, "name");
        ShowKeyboard();
    }
    KeyboardDelegate& K() { return KeyboardDelegate::Instance(); }
    ios::Window window;
    ios::View view;
};
}

TEST_F(KeyboardTest, QueriesBeforeAnyKeyboardAnswerFalse)
{
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_FALSE(WasKeyboardCanceled());
    HideKeyboard(); // nothing to hide
    EXPECT_FALSE(KeyboardDelegate::Exists());
}

TEST_F(KeyboardTest, OneLineEditingEndsWithReturnAsDone)
{
    Open();
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_EQ(ios::FirstResponder(), &K().textField);
    EXPECT_EQ(K().textField.placeholder, "name");
    EXPECT_EQ(K().textField.autocorrectionType, 0);
    EXPECT_EQ(K().fieldToolbar.superview, &view);
    EXPECT_FALSE(K().fieldToolbar.hidden);
    // The edit bar sits above the keyboard, below the status bar allowance.
    const ios::Rect keyboard = ios::DefaultKeyboardFrame();
    EXPECT_EQ(K().fieldToolbar.origin.y, keyboard.y - 48 - 20);
    EXPECT_EQ(K().fieldToolbar.bounds.width, keyboard.width);
    EXPECT_EQ(K().textField.bounds.width, keyboard.width - 154);
    ios::Rect area = K().queryArea();
    EXPECT_EQ(area.y, keyboard.y - 68);
    EXPECT_EQ(area.height, keyboard.height + 68);

    ios::TypeText(" more");
    EXPECT_EQ(GetKeyboardText(), "start more");
    ios::PressReturn();
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(WasKeyboardCanceled());
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_EQ(GetKeyboardText(), "start more");
    EXPECT_EQ(K().fieldToolbar.superview, nullptr);
    EXPECT_EQ(K().queryArea().width, 0);
}

TEST_F(KeyboardTest, CancelAnswersTheInitialText)
{
    Open(0, true, "first");
    EXPECT_EQ(ios::FirstResponder(), &K().textView);
    EXPECT_EQ(K().textView.inputAccessoryView, &K().viewToolbar);
    EXPECT_EQ(K().textView.bounds.height, 75); // a high-density screen
    ios::TypeText("edited");
    ios::PressReturn(); // a new line in the multi-line editor
    EXPECT_EQ(GetKeyboardText(), "firstedited\n");
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_TRUE(K().viewToolbar.Tap(1));
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_TRUE(WasKeyboardCanceled());
    EXPECT_EQ(GetKeyboardText(), "first");
}

TEST_F(KeyboardTest, InputHiding)
{
    SetKeyboardInputHidden(true); // while closed: at the next opening
    Open(0);
    EXPECT_TRUE(K().fieldToolbar.hidden);
    EXPECT_TRUE(K().textField.hidden);
    EXPECT_EQ(K().textField.returnKeyType, ios::kReturnKeyDone);
    SetKeyboardInputHidden(false); // while open: at once
    EXPECT_FALSE(K().fieldToolbar.hidden);
    EXPECT_EQ(K().textField.returnKeyType, ios::kReturnKeyDefault);
    SetKeyboardInputHidden(true);
    Open(4); // a number pad keeps its edit bar
    EXPECT_FALSE(K().fieldToolbar.hidden);
}

TEST_F(KeyboardTest, ATouchOnTheGameUnderTheEditStripReachesTheGame)
{
    for (const bool multiline : {false, true})
    {
        SCOPED_TRACE(multiline ? "text view" : "edit bar");
        Open(0, multiline);
        const ios::View& strip = multiline ? static_cast<const ios::View&>(K().textView) : K().fieldToolbar;
        ASSERT_FALSE(strip.hidden);
        const ios::Point inside{strip.origin.x + strip.bounds.width * 0.5, strip.origin.y + strip.bounds.height * 0.5};
        EXPECT_EQ(window.HitTest(inside), &view);
        EXPECT_TRUE(IsKeyboardActive()); // typing still goes to the keyboard
        HideKeyboard();
    }
}

TEST_F(KeyboardTest, TheSystemHidingOrMovingTheKeyboardAway)
{
    Open();
    ios::Rect below = ios::DefaultKeyboardFrame();
    below.y = 700;
    ios::MoveKeyboard(below);
    EXPECT_FALSE(IsKeyboardActive()); // the edit bar is no text input: nothing is first responder there
    EXPECT_TRUE(K().fieldToolbar.hidden);
    EXPECT_EQ(K().queryArea().height, 0);
    ios::MoveKeyboard(ios::DefaultKeyboardFrame());
    EXPECT_TRUE(IsKeyboardActive());

    Open(0, true);
    ios::SystemHideKeyboard();
    EXPECT_TRUE(IsKeyboardActive()); // the text view is still first responder
}

TEST_F(KeyboardTest, ASecondKeyboardReplacesTheFirst)
{
    Open(0, false, "one");
    K().textField.text = "changed";
    Open(3, false, "two");
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_FALSE(WasKeyboardCanceled());
    EXPECT_EQ(GetKeyboardText(), "two");
    EXPECT_EQ(K().textField.keyboardType, 3);
}

TEST_F(KeyboardTest, TheEngineObjectShowsAtTheNextRepaintAndRotationKeepsTheEditor)
{
    KeyboardOnScreen keyboard("hello", 0, false, false, true, true, "hint");
    EXPECT_TRUE(keyboard.isActive());
    EXPECT_EQ(ios::FirstResponder(), nullptr);
    EXPECT_TRUE(IsKeyboardShowDeferred());
    EXPECT_EQ(K().textField.keyboardAppearance, 1);
    EXPECT_TRUE(K().textField.secureTextEntry);
    EXPECT_EQ(K().textField.autocorrectionType, 1);
    DeliverDeferredKeyboardShow();
    EXPECT_EQ(ios::FirstResponder(), &K().textField);
    keyboard.setText("set");
    EXPECT_EQ(keyboard.getText(), "set");

    KeyboardDelegate::StartReorientation();
    EXPECT_EQ(ios::FirstResponder(), nullptr);
    KeyboardDelegate::FinishReorientation();
    EXPECT_EQ(ios::FirstResponder(), &K().textField);
    EXPECT_FALSE(keyboard.isDone());
    keyboard.setActive(false);
    EXPECT_TRUE(keyboard.isDone());
}

// An engine object activated after another opened the shell's keyboard brings back its own:
// a secure field's keyboard does not come back plain, nor a multi-line one as a one-line field.
TEST_F(KeyboardTest, AnEngineObjectActivatedAfterAnotherReopensItsOwnKeyboard)
{
    KeyboardOnScreen secure("pw", 2, true, false, true, false, "password");
    KeyboardOnScreen notes("a\nb", 0, true, true, false, false, "");
    KeyboardOnScreen plain("name", 3, true, false, false, false, "who");
    EXPECT_FALSE(K().textField.secureTextEntry);

    secure.setActive(true);
    EXPECT_EQ(ios::FirstResponder(), &K().textField);
    EXPECT_TRUE(K().textField.secureTextEntry);
    EXPECT_EQ(K().textField.keyboardType, 2);
    EXPECT_EQ(K().textField.placeholder, "password");
    EXPECT_EQ(GetKeyboardText(), "pw");

    notes.setActive(true);
    EXPECT_EQ(ios::FirstResponder(), &K().textView);
    EXPECT_FALSE(K().textView.secureTextEntry);
    EXPECT_EQ(GetKeyboardText(), "a\nb");

    // Activating the keyboard that is open keeps what was typed into it.
    K().textView.text = "typed";
    notes.setActive(false);
    EXPECT_TRUE(notes.isDone());
    notes.setActive(true);
    EXPECT_EQ(ios::FirstResponder(), &K().textView);
    EXPECT_EQ(GetKeyboardText(), "typed");
}

TEST_F(KeyboardTest, OneInstanceOnly)
{
    KeyboardDelegate::Instance();
    LogCapture capture;
    KeyboardDelegate::Initialize();
    EXPECT_TRUE(capture.Contains("[KeyboardDelegate Initialize] called after creating keyboard"));
    {
        KeyboardDelegate second;
        EXPECT_TRUE(capture.Contains("You can have only one instance of KeyboardDelegate"));
    }
    EXPECT_TRUE(KeyboardDelegate::Exists());
}

// The editor's caret is the engine's to read and set; Tab ends the editing as done and says it asks
// for the next field, which a new request forgets.
TEST_F(KeyboardTest, TheCaretIsTheEnginesAndTabEndsTheEditingForTheNextField)
{
    int anchor = -1, focus = -1;
    EXPECT_FALSE(GetKeyboardSelection(anchor, focus)); // no keyboard yet
    Open(0, false, "start");
    ASSERT_TRUE(GetKeyboardSelection(anchor, focus));
    EXPECT_EQ(anchor, 5);
    EXPECT_EQ(focus, 5);
    SetKeyboardSelection(1, 3);
    ios::TypeText("X");
    EXPECT_EQ(GetKeyboardText(), "sXrt");
    ASSERT_TRUE(GetKeyboardSelection(anchor, focus));
    EXPECT_EQ(anchor, 2);
    EXPECT_FALSE(WasKeyboardAdvanced());
    ios::PressKey(ios::EditKey::Tab);
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(WasKeyboardCanceled());
    EXPECT_TRUE(WasKeyboardAdvanced());
    Open(0, true, "next");
    EXPECT_FALSE(WasKeyboardAdvanced());
    // After a cancel the text is the one the keyboard opened with, and no caret is told.
    K().viewToolbar.Tap(1);
    EXPECT_FALSE(GetKeyboardSelection(anchor, focus));
}
