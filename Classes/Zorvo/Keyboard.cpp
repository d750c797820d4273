#include "Classes/Zorvo/Keyboard.h"

#include <algorithm>

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/TouchInput.h"
#include "Platform/iOS/Assert.h"
#include "Platform/iOS/Device.h"

namespace
{
KeyboardDelegate* gInstance = nullptr;
std::unique_ptr<KeyboardDelegate> gOwned;
bool gHideInputRequest = false;
bool gHideInputChanged = false;
bool gShowDeferred = false;
// Not reset with the instance, so that an engine object of an earlier instance never matches.
int gKeyboardRequest = 0;
const char* const kKeyboardSource = "Classes/UI/Keyboard";

void SetFrame(ios::View& view, const ios::Rect& frame)
{
    view.origin = {frame.x, frame.y};
    view.bounds = {0, 0, frame.width, frame.height};
}

ios::Rect FrameOf(const ios::View& view)
{
    return {view.origin.x, view.origin.y, view.bounds.width, view.bounds.height};
}

// The keyboard's end frame in the rendering view's coordinates.
bool KeyboardRectInRenderingView(const ios::Notification& notification, ios::Rect& rect)
{
    if (!ios::KeyboardEndFrame(notification, rect))
        return false;
    if (const ios::View* view = GetAppRenderingView())
    {
        ios::Point p = view->ConvertFromWindow({rect.x, rect.y});
        rect.x = p.x;
        rect.y = p.y;
    }
    return true;
}
}

void KeyboardDelegate::Initialize()
{
    if (gInstance != nullptr)
    {
        ios::AssertionFailure("[KeyboardDelegate Initialize] called after creating keyboard", kKeyboardSource, __LINE__);
        return;
    }
    gOwned = std::make_unique<KeyboardDelegate>();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (gInstance == nullptr)
        gOwned = std::make_unique<KeyboardDelegate>();
    return *gInstance;
}

bool KeyboardDelegate::Exists()
{
    return gInstance != nullptr;
}

void KeyboardDelegate::Destroy()
{
    gOwned.reset();
    gHideInputRequest = gHideInputChanged = gShowDeferred = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    if (gInstance != nullptr)
        ios::AssertionFailure("You can have only one instance of KeyboardDelegate", kKeyboardSource, __LINE__);
    else
        gInstance = this;

    SetFrame(textView, {0, 480, 480, 30});
    textView.hidden = true;
    textView.fontSize = 18;
    textView.delegate = this;
    SetFrame(textField, {0, 0, 120, 30});
    textField.borderStyle = 3;
    textField.fontSize = 20;
    textField.clearButtonMode = 1;
    textField.delegate = this;

    SetFrame(viewToolbar, {0, 160, 320, 64});
    viewToolbar.items = {{0, nullptr, [this] { textInputDone(); }}, {1, nullptr, [this] { textInputCancel(); }}};
    SetFrame(fieldToolbar, {0, 160, 320, 64});
    fieldToolbar.items = {{-1, &textField, nullptr},
                          {0, nullptr, [this] { textInputDone(); }},
                          {1, nullptr, [this] { textInputCancel(); }}};
    fieldToolbar.AddSubview(&textField);
    SetViewTouchProcessing(&viewToolbar, TouchesIgnored);
    SetViewTouchProcessing(&fieldToolbar, TouchesIgnored);
    // The shell draws no keyboard: its edit strip over the game's view takes no touch, so a tap on
    // the game under it reaches the game (and ends the editing there).
    textView.userInteractionEnabled = false;
    fieldToolbar.userInteractionEnabled = false;

    _observers[0] = ios::NotificationCenter::AddObserver(ios::kKeyboardDidShowNotification,
                                                         [this](const ios::Notification& n) { keyboardDidShow(n); });
    _observers[1] = ios::NotificationCenter::AddObserver(ios::kKeyboardWillHideNotification,
                                                         [this](const ios::Notification& n) { keyboardWillHide(n); });
    _observers[2] = ios::NotificationCenter::AddObserver(
        ios::kKeyboardDidChangeFrameNotification, [this](const ios::Notification& n) { keyboardDidChangeFrame(n); });
}

KeyboardDelegate::~KeyboardDelegate()
{
    for (auto id : _observers)
        ios::NotificationCenter::RemoveObserver(id);
    DropViewTouchProcessing(&viewToolbar);
    DropViewTouchProcessing(&fieldToolbar);
    textView.RemoveFromSuperview();
    fieldToolbar.RemoveFromSuperview();
    if (gInstance == this)
        gInstance = nullptr;
}

void KeyboardDelegate::setKeyboardParams(const KeyboardParams& params)
{
    if (_active)
        hide();
    initialText = params.text != nullptr ? params.text : "";
    _multiline = params.multiline;
    if (_multiline)
    {
        textView.text = initialText;
        textView.keyboardType = params.keyboardType;
        textView.autocorrectionType = params.autocorrectionType;
        textView.secureTextEntry = params.secure;
        textView.keyboardAppearance = params.keyboardAppearance;
        textView.inputAccessoryView = &viewToolbar;
        inputView = &textView;
        editView = &textView;
    }
    else
    {
        textField.placeholder = params.placeholder != nullptr ? params.placeholder : "";
        textField.text = initialText;
        textField.keyboardType = params.keyboardType;
        textField.autocorrectionType = params.autocorrectionType;
        textField.secureTextEntry = params.secure;
        textField.keyboardAppearance = params.keyboardAppearance;
        inputView = &textField;
        editView = &fieldToolbar;
    }
    keyboardType = params.keyboardType;
    ++gKeyboardRequest;
    shouldHideInput(gHideInputRequest);
    _done = false;
    _canceled = false;
    _advanced = false;
    _wentBack = false;
    _active = true;
}

void KeyboardDelegate::show()
{
    showUI();
}

void KeyboardDelegate::hide()
{
    hideUI();
    _done = true;
}

void KeyboardDelegate::showUI()
{
    if (editView == nullptr || inputView == nullptr)
        return;
    editView->hidden = true;
    if (ios::View* view = GetAppRenderingView())
        view->AddSubview(editView);
    inputView->BecomeFirstResponder();
}

void KeyboardDelegate::hideUI()
{
    if (inputView != nullptr)
        inputView->ResignFirstResponder();
    if (editView != nullptr)
    {
        editView->RemoveFromSuperview();
        editView->hidden = true;
    }
}

void KeyboardDelegate::systemHideKeyboard()
{
    auto* input = dynamic_cast<ios::TextInput*>(editView);
    _active = input != nullptr && input->IsFirstResponder();
    if (editView != nullptr)
        editView->hidden = true;
    _area = {};
}

bool KeyboardDelegate::TextFieldShouldReturn(ios::TextField&)
{
    hide();
    return true;
}

void KeyboardDelegate::TextInputShouldAdvance(ios::TextInput&)
{
    _advanced = true;
    _wentBack = false;
    hide();
}

void KeyboardDelegate::TextInputShouldGoBack(ios::TextInput&)
{
    _advanced = true;
    _wentBack = true;
    hide();
}

void KeyboardDelegate::textInputDone()
{
    hide();
}

void KeyboardDelegate::textInputCancel()
{
    _canceled = true;
    hide();
}

void KeyboardDelegate::keyboardDidShow(const ios::Notification& notification)
{
    ios::Rect rect;
    if (notification.userInfo.empty() || inputView == nullptr || !KeyboardRectInRenderingView(notification, rect))
        return;
    positionInput(rect, rect.x, rect.y);
    _active = true;
}

void KeyboardDelegate::keyboardWillHide(const ios::Notification&)
{
    systemHideKeyboard();
}

void KeyboardDelegate::keyboardDidChangeFrame(const ios::Notification& notification)
{
    _active = true;
    ios::Rect rect;
    if (!KeyboardRectInRenderingView(notification, rect))
        return;
    const ios::View* view = GetAppRenderingView();
    const double bottom = view != nullptr ? view->bounds.height : ios::Screen::MainScreen()->Bounds().height;
    if (rect.y >= bottom)
        systemHideKeyboard();
    else
        positionInput(rect, rect.x, rect.y);
}

void KeyboardDelegate::positionInput(const ios::Rect& keyboard, double x, double y)
{
    if (editView == nullptr)
        return;
    if (_multiline)
    {
        const double height = ios::GetDeviceProfile().dpi > 300 ? 75 : 100;
        SetFrame(*editView, {0, y - 48, keyboard.width, height});
    }
    else
    {
        const double statusBar = static_cast<int>(ios::GetDeviceProfile().statusBarHeight);
        SetFrame(*editView, {0, y - 48 - statusBar, keyboard.width, 48});
        textField.bounds.width = keyboard.width - 154;
    }
    _area = {x, y, keyboard.width, keyboard.height};
    updateInputHidden();
}

void KeyboardDelegate::updateInputHidden()
{
    if (gHideInputChanged)
    {
        shouldHideInput(gHideInputRequest);
        gHideInputChanged = false;
    }
    textField.returnKeyType = _inputHidden ? ios::kReturnKeyDone : ios::kReturnKeyDefault;
    if (editView != nullptr)
        editView->hidden = _inputHidden;
    if (inputView != nullptr)
        inputView->hidden = _inputHidden;
}

void KeyboardDelegate::shouldHideInput(bool hide)
{
    const bool hidable = keyboardType == 0 || keyboardType == 1 || keyboardType == 2 || keyboardType == 3 ||
                         keyboardType == 7;
    _inputHidden = hide && hidable;
}

ios::Rect KeyboardDelegate::queryArea() const
{
    if (editView == nullptr || editView->hidden)
        return _area;
    const ios::Rect edit = FrameOf(*editView);
    const double left = std::min(_area.x, edit.x), top = std::min(_area.y, edit.y);
    const double right = std::max(_area.x + _area.width, edit.x + edit.width);
    const double bottom = std::max(_area.y + _area.height, edit.y + edit.height);
    return {left, top, right - left, bottom - top};
}

std::string KeyboardDelegate::getText() const
{
    if (_canceled)
        return initialText;
    return _multiline ? textView.text : textField.text;
}

void KeyboardDelegate::setText(const std::string& text)
{
    ios::TextInput& editor = _multiline ? static_cast<ios::TextInput&>(textView) : textField;
    if (ios::SystemVersionAtLeast(7, 0) && !ios::SystemVersionAtLeast(8, 0))
        editor.ReplaceAll(text);
    editor.text = text;
}

bool KeyboardDelegate::getSelection(ios::TextSelection& selection) const
{
    if (inputView == nullptr || _canceled)
        return false;
    selection = inputView->Selection();
    return true;
}

void KeyboardDelegate::setSelection(int anchor, int focus)
{
    if (inputView != nullptr)
        inputView->SetSelection(anchor, focus);
}

void KeyboardDelegate::StartReorientation()
{
    if (gInstance == nullptr || !gInstance->_active)
        return;
    gInstance->hideUI();
    gInstance->_rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (gInstance == nullptr || !gInstance->_rotating)
        return;
    gInstance->showUI();
    gInstance->_rotating = false;
}

void OpenKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder)
{
    KeyboardParams params;
    params.text = text;
    params.placeholder = placeholder;
    params.keyboardType = keyboardType >= 0 && keyboardType <= 7 ? keyboardType : 0;
    params.autocorrectionType = autocorrection ? 0 : 1;
    params.keyboardAppearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    KeyboardDelegate::Instance().setKeyboardParams(params);
}

void ShowKeyboard()
{
    if (KeyboardDelegate::Exists())
        KeyboardDelegate::Instance().show();
}

void HideKeyboard()
{
    if (KeyboardDelegate::Exists())
        KeyboardDelegate::Instance().hide();
}

void SetKeyboardText(const char* text)
{
    KeyboardDelegate::Instance().setText(text != nullptr ? text : "");
}

std::string GetKeyboardText()
{
    return KeyboardDelegate::Instance().getText();
}

bool IsKeyboardActive()
{
    return KeyboardDelegate::Exists() && KeyboardDelegate::Instance().active();
}

bool IsKeyboardDone()
{
    return KeyboardDelegate::Exists() && KeyboardDelegate::Instance().done();
}

bool WasKeyboardCanceled()
{
    return KeyboardDelegate::Exists() && KeyboardDelegate::Instance().canceled();
}

void SetKeyboardInputHidden(bool hidden)
{
    gHideInputRequest = hidden;
    gHideInputChanged = true;
    if (KeyboardDelegate::Exists() && KeyboardDelegate::Instance().active())
        KeyboardDelegate::Instance().updateInputHidden();
}

bool GetKeyboardSelection(int& anchor, int& focus)
{
    ios::TextSelection selection;
    if (!KeyboardDelegate::Exists() || !KeyboardDelegate::Instance().getSelection(selection))
        return false;
    anchor = selection.anchor;
    focus = selection.focus;
    return true;
}

void SetKeyboardSelection(int anchor, int focus)
{
    if (KeyboardDelegate::Exists())
        KeyboardDelegate::Instance().setSelection(anchor, focus);
}

bool WasKeyboardAdvanced()
{
    return KeyboardDelegate::Exists() && KeyboardDelegate::Instance().advanced();
}

int CurrentKeyboardRequest()
{
    return gKeyboardRequest;
}
bool WasKeyboardAdvancedBack()
{
    return KeyboardDelegate::Exists() && KeyboardDelegate::Instance().advanced() && KeyboardDelegate::Instance().wentBack();
}

KeyboardOnScreen::KeyboardOnScreen(const std::string& text, int keyboardType, bool autocorrection, bool multiline,
                                   bool secure, bool alert, const std::string& placeholder)
    : m_KeyboardType(keyboardType), m_Text(text), m_Placeholder(placeholder), m_Autocorrection(autocorrection),
      m_Multiline(multiline), m_Secure(secure), m_Alert(alert)
{
    OpenKeyboard(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, m_Text.c_str(), m_Placeholder.c_str());
    m_Request = CurrentKeyboardRequest();
    gShowDeferred = true;
}

void KeyboardOnScreen::setActive(bool active)
{
    if (!active)
    {
        HideKeyboard();
        return;
    }
    if (m_Request != CurrentKeyboardRequest())
    {
        OpenKeyboard(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, m_Text.c_str(), m_Placeholder.c_str());
        m_Request = CurrentKeyboardRequest();
    }
    ShowKeyboard();
}

void DeliverDeferredKeyboardShow()
{
    if (!gShowDeferred)
        return;
    gShowDeferred = false;
    ShowKeyboard();
}

bool IsKeyboardShowDeferred()
{
    return gShowDeferred;
}
