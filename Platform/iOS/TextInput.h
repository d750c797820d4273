#pragma once
// Text inputs with the on-screen keyboard: a one-line text field and a multi-line text view, the
// first responder that the keyboard types into, toolbars with bar button items, and the keyboard's
// notifications (their user info carries the keyboard's end frame in window coordinates).

#include <functional>
#include <string>
#include <vector>

#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/View.h"

namespace ios
{
enum ReturnKeyType
{
    kReturnKeyDefault = 0,
    kReturnKeyDone = 9,
};

class TextField;

class TextInputDelegate
{
public:
    virtual ~TextInputDelegate() = default;
    virtual bool TextFieldShouldReturn(TextField&) { return true; }
};

class TextInput : public View
{
public:
    ~TextInput() override;
    std::string text;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    int returnKeyType = kReturnKeyDefault;
    bool secureTextEntry = false;
    double fontSize = 17;
    View* inputAccessoryView = nullptr;
    TextInputDelegate* delegate = nullptr;

    // Becoming first responder shows the keyboard; resigning hides it.
    bool BecomeFirstResponder();
    bool ResignFirstResponder();
    bool IsFirstResponder() const;
    // Selects the whole document and inserts the text in its place.
    void ReplaceAll(const std::string& replacement) { text = replacement; }

    virtual bool IsTextField() const { return false; }
};

class TextField : public TextInput
{
public:
    std::string placeholder;
    int borderStyle = 0;     // 3: rounded rectangle
    int clearButtonMode = 0; // 1: while editing
    bool IsTextField() const override { return true; }
};

class TextView : public TextInput
{
};

struct BarButtonItem
{
    int systemItem = -1;        // 0 Done, 1 Cancel; -1 for a custom view
    View* customView = nullptr;
    std::function<void()> action;
};

class Toolbar : public View
{
public:
    std::vector<BarButtonItem> items;
    // Driver side: a tap on the item with this system item.
    bool Tap(int systemItem);
};

// The text input that is first responder, if any.
TextInput* FirstResponder();
// The keyboard's frame in a notification's user info; false when it has none.
bool KeyboardEndFrame(const Notification& notification, Rect& frame);
// The keyboard's size when shown on the main screen (points).
Rect DefaultKeyboardFrame();

// Driver side.
void TypeText(const std::string& text);
void DeleteBackward();
void PressReturn();
// The system hides the keyboard (the first responder stays).
void SystemHideKeyboard();
// The keyboard moves to the frame (window coordinates).
void MoveKeyboard(const Rect& frame);
void ResetKeyboard();
}
