#pragma once
// The on-screen keyboard: one shell object owning a one-line text field and a multi-line text
// view, showing one of them with the system keyboard and an edit bar above it, tracking the
// keyboard's area and answering done, canceled and active; the C interface the engine calls; and
// the engine's keyboard object. The shell draws no edit bar: the game's field shows the text, and
// the editor's caret and selection, which the keys move, are where the field draws its own.

#include <memory>
#include <string>

#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/TextInput.h"

struct KeyboardParams
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

class KeyboardDelegate : public ios::TextInputDelegate
{
public:
    static void Initialize();
    static KeyboardDelegate& Instance();
    static bool Exists();
    static void StartReorientation();
    static void FinishReorientation();
    // Tests: drop the instance.
    static void Destroy();

    KeyboardDelegate();
    ~KeyboardDelegate() override;

    void setKeyboardParams(const KeyboardParams& params);
    void show();
    void hide();
    void showUI();
    void hideUI();
    void systemHideKeyboard();
    bool TextFieldShouldReturn(ios::TextField&) override;
    // Tab: the editing ends as done, asking for the form's next field.
    void TextInputShouldAdvance(ios::TextInput&) override;
    void TextInputShouldGoBack(ios::TextInput&) override;
    void textInputDone();
    void textInputCancel();
    void keyboardDidShow(const ios::Notification& notification);
    void keyboardWillHide(const ios::Notification& notification);
    void keyboardDidChangeFrame(const ios::Notification& notification);
    void positionInput(const ios::Rect& keyboard, double x, double y);
    void updateInputHidden();
    void shouldHideInput(bool hide);
    ios::Rect queryArea() const;
    std::string getText() const;
    void setText(const std::string& text);
    // The editor's selection in UTF-16 units of getText; false without an open request and after
    // a cancel (the text is then the one the keyboard was opened with).
    bool getSelection(ios::TextSelection& selection) const;
    void setSelection(int anchor, int focus);

    bool active() const { return _active; }
    bool done() const { return _done; }
    bool canceled() const { return _canceled; }
    bool advanced() const { return _advanced; }
    bool wentBack() const { return _wentBack; }

    ios::TextView textView;
    ios::TextField textField;
    ios::Toolbar viewToolbar;
    ios::Toolbar fieldToolbar;
    ios::TextInput* inputView = nullptr;
    ios::View* editView = nullptr;

private:
    ios::Rect _area;
    std::string initialText;
    int keyboardType = 0;
    bool _multiline = false;
    bool _inputHidden = false;
    bool _active = false;
    bool _done = false;
    bool _canceled = false;
    bool _advanced = false;
    bool _wentBack = false;
    bool _rotating = false;
    ios::NotificationCenter::ObserverID _observers[3] = {};
};

// C interface of the shell.
void OpenKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder);
void ShowKeyboard();
void HideKeyboard();
void SetKeyboardText(const char* text);
std::string GetKeyboardText();
bool IsKeyboardActive();
bool IsKeyboardDone();
bool WasKeyboardCanceled();
void SetKeyboardInputHidden(bool hidden);
bool GetKeyboardSelection(int& anchor, int& focus);
void SetKeyboardSelection(int anchor, int focus);
// The editing ended by Tab, for the next field.
bool WasKeyboardAdvanced();
// The number of the shell's latest keyboard request; each open takes the next.
int CurrentKeyboardRequest();
// The advance was Shift+Tab's, to the previous field.
bool WasKeyboardAdvancedBack();

// The engine's keyboard object. Activating it while the shell holds a later request (another
// object's keyboard) opens its own again, with its own settings (a secure field's keyboard stays
// secure, a multi-line one multi-line) and the text it was opened with.
class KeyboardOnScreen
{
public:
    KeyboardOnScreen(const std::string& text, int keyboardType, bool autocorrection, bool multiline, bool secure,
                     bool alert, const std::string& placeholder);
    bool isActive() const { return IsKeyboardActive(); }
    bool isDone() const { return IsKeyboardDone(); }
    bool wasCanceled() const { return WasKeyboardCanceled(); }
    std::string getText() const { return GetKeyboardText(); }
    void setText(const std::string& text) { SetKeyboardText(text.c_str()); }
    void setActive(bool active);
    static void setInputHidden(bool hidden) { SetKeyboardInputHidden(hidden); }
    bool getSelection(int& anchor, int& focus) const { return GetKeyboardSelection(anchor, focus); }
    void setSelection(int anchor, int focus) { SetKeyboardSelection(anchor, focus); }
    bool wasAdvanced() const { return WasKeyboardAdvanced(); }
    bool wasAdvancedBack() const { return WasKeyboardAdvancedBack(); }

private:
    int m_KeyboardType;
    std::string m_Text;
    std::string m_Placeholder;
    bool m_Autocorrection, m_Multiline, m_Secure, m_Alert;
    int m_Request = 0;
};

// At the start of a repaint: shows the keyboard that script code opened since the last one.
void DeliverDeferredKeyboardShow();
bool IsKeyboardShowDeferred();
