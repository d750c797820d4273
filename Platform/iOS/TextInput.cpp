#include "Platform/iOS/TextInput.h"

#include <unicode/ubrk.h>
#include <utf8.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "Platform/iOS/Screen.h"

namespace ios
{
namespace
{
TextInput* gFirstResponder = nullptr;

std::u16string ToUTF16(const std::string& text)
{
    std::u16string out;
    if (utf8::is_valid(text.begin(), text.end()))
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(out));
    else
    {
        std::string valid;
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
        utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
    }
    return out;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A lone surrogate (which no edit here leaves) becomes U+FFFD rather than failing the conversion.
std::string ToUTF8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]))
            c = 0xFFFD;
        utf8::append(char32_t(c), std::back_inserter(out));
    }
    return out;
}

// The places between the text's characters, as a person counts them (ICU's character breaks), from
// 0 to the text's length in UTF-16 units.
std::vector<int> CharacterBoundaries(const std::u16string& text)
{
    std::vector<int> out{0};
    if (text.empty())
        return out;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.data()),
                                       static_cast<int32_t>(text.size()), &status);
    if (U_SUCCESS(status) && breaks != nullptr)
    {
        for (int32_t at = ubrk_next(breaks); at != UBRK_DONE; at = ubrk_next(breaks))
            out.push_back(at);
        ubrk_close(breaks);
        return out;
    }
    // Without the break rules: code points.
    for (size_t i = 0; i < text.size();)
    {
        i += IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        out.push_back(static_cast<int>(i));
    }
    return out;
}

// The boundary at or before i.
int BoundaryAtOrBefore(const std::vector<int>& boundaries, int i)
{
    auto it = std::upper_bound(boundaries.begin(), boundaries.end(), i);
    return it == boundaries.begin() ? 0 : *(it - 1);
}

// The boundary before i (0 at the start) and the one after it (the end at the end).
int BoundaryBefore(const std::vector<int>& boundaries, int i)
{
    auto it = std::lower_bound(boundaries.begin(), boundaries.end(), i);
    return it == boundaries.begin() ? 0 : *(it - 1);
}

int BoundaryAfter(const std::vector<int>& boundaries, int i)
{
    auto it = std::upper_bound(boundaries.begin(), boundaries.end(), i);
    return it == boundaries.end() ? boundaries.back() : *it;
}

// The start of the line holding i (after the line feed before it) and the line's end (its line
// feed, or the text's end).
int LineStart(const std::u16string& text, int i)
{
    if (i <= 0)
        return 0;
    const size_t feed = text.rfind(u'\n', static_cast<size_t>(i - 1));
    return feed == std::u16string::npos ? 0 : static_cast<int>(feed) + 1;
}

int LineEnd(const std::u16string& text, int i)
{
    const size_t feed = text.find(u'\n', static_cast<size_t>(i));
    return feed == std::u16string::npos ? static_cast<int>(text.size()) : static_cast<int>(feed);
}

// The place `characters` characters after the start, at most the end.
int CharactersOn(const std::vector<int>& boundaries, int start, int end, int characters)
{
    int at = start;
    for (int n = 0; n < characters && at < end; ++n)
        at = BoundaryAfter(boundaries, at);
    return std::min(at, end);
}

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

TextSelection TextInput::Selection() const
{
    if (text != m_SelectionText)
    {
        const int end = static_cast<int>(ToUTF16(text).size());
        return {end, end};
    }
    return m_Selection;
}

void TextInput::SetSelection(int anchor, int focus)
{
    const std::vector<int> boundaries = CharacterBoundaries(ToUTF16(text));
    const int end = boundaries.back();
    m_Selection.anchor = BoundaryAtOrBefore(boundaries, std::clamp(anchor, 0, end));
    m_Selection.focus = BoundaryAtOrBefore(boundaries, std::clamp(focus, 0, end));
    m_SelectionText = text;
}

void TextInput::InsertText(const std::string& typed)
{
    const TextSelection selection = Selection();
    std::u16string edited = ToUTF16(text);
    const std::u16string inserted = ToUTF16(typed);
    const int from = std::min(selection.anchor, selection.focus), to = std::max(selection.anchor, selection.focus);
    edited.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), inserted);
    text = ToUTF8(edited);
    const int caret = from + static_cast<int>(inserted.size());
    SetSelection(caret, caret);
}

void TextInput::DeleteBackward()
{
    const TextSelection selection = Selection();
    std::u16string edited = ToUTF16(text);
    int from = std::min(selection.anchor, selection.focus);
    const int to = std::max(selection.anchor, selection.focus);
    if (from == to)
    {
        if (from == 0)
            return;
        from = BoundaryBefore(CharacterBoundaries(edited), from);
    }
    edited.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    text = ToUTF8(edited);
    SetSelection(from, from);
}

void TextInput::DeleteForward()
{
    const TextSelection selection = Selection();
    std::u16string edited = ToUTF16(text);
    const int from = std::min(selection.anchor, selection.focus);
    int to = std::max(selection.anchor, selection.focus);
    if (from == to)
    {
        if (to >= static_cast<int>(edited.size()))
            return;
        to = BoundaryAfter(CharacterBoundaries(edited), to);
    }
    edited.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    text = ToUTF8(edited);
    SetSelection(from, from);
}

void TextInput::Move(EditKey key, bool extend)
{
    const std::u16string current = ToUTF16(text);
    const std::vector<int> boundaries = CharacterBoundaries(current);
    const int end = boundaries.back();
    TextSelection selection = Selection();
    const int start = std::min(selection.anchor, selection.focus), last = std::max(selection.anchor, selection.focus);
    const bool collapse = !extend && start != last;
    int target = selection.focus;
    switch (key)
    {
    case EditKey::Home: target = 0; break;
    case EditKey::End: target = end; break;
    case EditKey::Left: target = collapse ? start : BoundaryBefore(boundaries, selection.focus); break;
    case EditKey::Right: target = collapse ? last : BoundaryAfter(boundaries, selection.focus); break;
    case EditKey::Up:
    case EditKey::Down:
    {
        const bool up = key == EditKey::Up;
        if (IsTextField())
        {
            target = up ? 0 : end;
            break;
        }
        const int from = collapse ? (up ? start : last) : selection.focus;
        const int lineStart = LineStart(current, from);
        int column = 0;
        for (int at = lineStart; at < from; at = BoundaryAfter(boundaries, at))
            ++column;
        if (up)
            target = lineStart == 0 ? 0 : CharactersOn(boundaries, LineStart(current, lineStart - 1), lineStart - 1, column);
        else
        {
            const int lineEnd = LineEnd(current, from);
            target = lineEnd >= end ? end : CharactersOn(boundaries, lineEnd + 1, LineEnd(current, lineEnd + 1), column);
        }
        break;
    }
    default: return;
    }
    if (!extend)
        selection.anchor = target;
    selection.focus = target;
    SetSelection(selection.anchor, selection.focus);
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
        gFirstResponder->InsertText(text);
}

void DeleteBackward()
{
    if (gFirstResponder != nullptr)
        gFirstResponder->DeleteBackward();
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
        input->InsertText("\n");
}

void PressKey(EditKey key, bool shift)
{
    TextInput* input = gFirstResponder;
    if (input == nullptr)
        return;
    switch (key)
    {
    case EditKey::Backspace: input->DeleteBackward(); break;
    case EditKey::Delete: input->DeleteForward(); break;
    case EditKey::Return: PressReturn(); break;
    case EditKey::Tab:
        if (input->delegate == nullptr)
            break;
        if (shift)
            input->delegate->TextInputShouldGoBack(*input);
        else
            input->delegate->TextInputShouldAdvance(*input);
        break;
    default: input->Move(key, shift); break;
    }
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
