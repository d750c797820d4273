#pragma once
// Text inputs with the on-screen keyboard: a one-line text field and a multi-line text view, the
// first responder that the keyboard types into, toolbars with bar button items, and the keyboard's
// notifications (their user info carries the keyboard's end frame in window coordinates). A text
// input edits at its caret, and keeps a selection, as the system's keyboard does on the device: the
// window's keys (arrows, Home, End, Shift with them, Backspace, Delete, Return, Tab) stand in for it.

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
class TextInput;

class TextInputDelegate
{
public:
    virtual ~TextInputDelegate() = default;
    virtual bool TextFieldShouldReturn(TextField&) { return true; }
    // Tab: the person moves on to the form's next field; Shift+Tab back to its previous one.
    virtual void TextInputShouldAdvance(TextInput&) {}
    virtual void TextInputShouldGoBack(TextInput&) {}
};

// The keys that edit a text input besides the typed text.
enum class EditKey
{
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Backspace,
    Delete,
    Return,
    Tab,
};

// A selection of a text input's text, in UTF-16 units of it: the anchor stays where the selection
// began and the focus moves (Shift with a move); equal ends are the caret. Both ends lie between
// characters as a person sees them (a letter with its accents, an emoji with its modifiers).
struct TextSelection
{
    int anchor = 0;
    int focus = 0;
    bool operator==(const TextSelection&) const = default;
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

    // The selection. A text set since the selection was last changed puts the caret at its end, as
    // setting a text input's text does.
    TextSelection Selection() const;
    // Both ends clamped to the text and moved back to the nearest character boundary.
    void SetSelection(int anchor, int focus);
    // The text (UTF-8) in place of the selection; the caret after it.
    void InsertText(const std::string& typed);
    // The selection, or without one the character before (after) the caret, taken out.
    void DeleteBackward();
    void DeleteForward();
    // A caret move by one of the arrow keys, Home or End; extend (Shift) moves only the focus.
    // Without extend a selection collapses: Left and Up to its start, Right and Down to its end.
    // Home and End go to the text's start and end; Up and Down go a line up or down in a text
    // view (to the same character of the line, or the line's end), to the start or the end in a
    // text field.
    void Move(EditKey key, bool extend);

private:
    TextSelection m_Selection;
    // The text the selection was made in.
    std::string m_SelectionText;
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

// Driver side: what the keys do to the first responder. Typing and Backspace act at its caret;
// Return ends a text field's editing through its delegate and starts a new line in a text view;
// Tab asks the delegate to move on to the next field.
void TypeText(const std::string& text);
void DeleteBackward();
void PressReturn();
void PressKey(EditKey key, bool shift = false);
// The system hides the keyboard (the first responder stays).
void SystemHideKeyboard();
// The keyboard moves to the frame (window coordinates).
void MoveKeyboard(const Rect& frame);
void ResetKeyboard();
}
