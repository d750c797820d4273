#include "Platform/iOS/TextInput.h"

#include <cstdio>

#include "Platform/iOS/Screen.h"

namespace ios
{
namespace
{
TextInput* gFirstResponder = nullptr;

Notification KeyboardNotification(const char* name, const Rect& frame)
{
    Notification n;
    n.name = name;
    char text[128];
    std::snprintf(text, sizeof(text), "%.17g %.17g %.17g %.17g", frame.x, frame.y, frame.width, frame.height);
    n.userInfo["UIKeyboardFrameEndUserInfoKey"] = text;
    return n;
}
}

TextInput::~TextInput()
{
    if (gFirstResponder == this)
        gFirstResponder = nullptr;
}

Rect DefaultKeyboardFrame()
{
    Rect screen = Screen::MainScreen()->Bounds();
    const double height = 216;
    return {0, screen.height - height, screen.width, height};
}

bool TextInput::BecomeFirstResponder()
{
    if (gFirstResponder == this)
        return true;
    if (gFirstResponder != nullptr)
        gFirstResponder->ResignFirstResponder();
    gFirstResponder = this;
    const Rect frame = DefaultKeyboardFrame();
    NotificationCenter::Post(KeyboardNotification(kKeyboardWillShowNotification, frame));
    NotificationCenter::Post(KeyboardNotification(kKeyboardDidShowNotification, frame));
    return true;
}

bool TextInput::ResignFirstResponder()
{
    if (gFirstResponder != this)
        return false;
    gFirstResponder = nullptr;
    Rect frame = DefaultKeyboardFrame();
    frame.y += frame.height;
    NotificationCenter::Post(KeyboardNotification(kKeyboardWillHideNotification, frame));
    NotificationCenter::Post(KeyboardNotification(kKeyboardDidHideNotification, frame));
    return true;
}

bool TextInput::IsFirstResponder() const
{
    return gFirstResponder == this;
}

bool Toolbar::Tap(int systemItem)
{
    for (const BarButtonItem& item : items)
        if (item.systemItem == systemItem && item.action)
        {
            auto action = item.action;
            action();
            return true;
        }
    return false;
}

TextInput* FirstResponder()
{
    return gFirstResponder;
}

bool KeyboardEndFrame(const Notification& notification, Rect& frame)
{
    auto it = notification.userInfo.find("UIKeyboardFrameEndUserInfoKey");
    if (it == notification.userInfo.end())
        return false;
    return std::sscanf(it->second.c_str(), "%lf %lf %lf %lf", &frame.x, &frame.y, &frame.width, &frame.height) == 4;
}

void TypeText(const std::string& text)
{
    if (gFirstResponder != nullptr)
        gFirstResponder->text += text;
}

void DeleteBackward()
{
    if (gFirstResponder == nullptr)
        return;
    std::string& t = gFirstResponder->text;
    // One UTF-8 character.
    while (!t.empty())
    {
        const unsigned char last = static_cast<unsigned char>(t.back());
        t.pop_back();
        if ((last & 0xC0) != 0x80)
            break;
    }
}

void PressReturn()
{
    TextInput* input = gFirstResponder;
    if (input == nullptr)
        return;
    if (input->IsTextField())
    {
        if (input->delegate != nullptr)
            input->delegate->TextFieldShouldReturn(static_cast<TextField&>(*input));
    }
    else
        input->text += "\n";
}

void SystemHideKeyboard()
{
    Rect frame = DefaultKeyboardFrame();
    frame.y += frame.height;
    NotificationCenter::Post(KeyboardNotification(kKeyboardWillHideNotification, frame));
    NotificationCenter::Post(KeyboardNotification(kKeyboardDidHideNotification, frame));
}

void MoveKeyboard(const Rect& frame)
{
    NotificationCenter::Post(KeyboardNotification(kKeyboardDidChangeFrameNotification, frame));
}

void ResetKeyboard()
{
    gFirstResponder = nullptr;
}
}
