#include "Platform/Managed/Exception.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/GUIContainers.h"
#include "ScriptingAPI/Bindings/GUILayoutUtility.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/KeyboardAndMovieBindings.h"
#include "ScriptingAPI/Bindings/TextFieldEditor.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "ScriptingAPI/Bindings/KeyCode.h"

#include <string>

namespace ZorvoEngine
{
using System::Ref;

namespace
{
bool TextFieldContains(const Rect& r, Vector2 p)
{
    return r.m_XMin <= p.x && p.x < r.m_XMin + r.m_Width && r.m_YMin <= p.y && p.y < r.m_YMin + r.m_Height;
}

// The content's text cut to the maximum length (none when negative).
void TextFieldClamp(GUIContent* content, int32_t maxLength)
{
    if (maxLength < 0)
        return;
    Ref<System::String> text = content->get_text();
    if (text.Get() == nullptr)
        System::ThrowNullReferenceException();
    if (text->Length() > maxLength)
        content->set_text(System::String::New(text->Chars(), maxLength));
}

Ref<TextFieldEditor> TextFieldEditorOf(int32_t id)
{
    return System::As<TextFieldEditor>(GUIUtility::FetchStateObject(TextFieldEditor::StaticClass(), id));
}
} // namespace

Ref<System::String> GUI::MaskPassword(System::String* text, char16_t maskChar)
{
    const int32_t type = Event::get_current()->get_type();
    if (type != kEventMouseDown && type != kEventRepaint)
        return Ref<System::String>(text);
    if (text == nullptr)
        System::ThrowNullReferenceException();
    const std::u16string masked(size_t(text->Length()), maskChar);
    return System::String::New(masked.c_str(), int32_t(masked.size()));
}

void GUI::DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength, GUIStyle* style,
                      System::String* secureText, char16_t maskChar)
{
    if (content == nullptr)
        System::ThrowNullReferenceException();
    TextFieldClamp(content, maxLength);
    GUIUtility::CheckInsideGUI();
    Ref<TextFieldEditor> editor = TextFieldEditorOf(id);
    editor->content->set_text(content->get_text());
    editor->SaveBackup();
    editor->set_position(position);
    editor->style = style;
    editor->multiline = multiline;
    editor->controlID = id;
    editor->CheckFocusChange();
    if (TouchScreenKeyboard::get_isSupported())
        HandleTextFieldTouch(position, id, content, multiline, maxLength, style, secureText, maskChar, editor.Get());
    else
        HandleTextFieldDesktop(position, id, content, multiline, maxLength, style, editor.Get());
    editor->UpdateScrollOffsetIfNeeded();
}

void GUI::HandleTextFieldTouch(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                               GUIStyle* style, System::String* secureText, char16_t maskChar, TextFieldEditor* editor)
{
    Ref<Event> current = Event::get_current();
    const int32_t type = current->get_type();
    if (type == kEventMouseDown)
    {
        if (!TextFieldContains(position, current->get_mousePosition()))
            return;
        GUIUtility::set_hotControl(id);
        if (s_HotTextField != -1 && s_HotTextField != id)
            TextFieldEditorOf(s_HotTextField)->onScreenKeyboard = nullptr;
        s_HotTextField = id;
        if (GUIUtility::get_keyboardControl() != id)
            GUIUtility::set_keyboardControl(id);
        Ref<System::String> shown = secureText != nullptr ? Ref<System::String>(secureText) : content->get_text();
        editor->onScreenKeyboard = TouchScreenKeyboard::OpenKeyboard(shown, 0, true, multiline, secureText != nullptr);
        current->Use();
    }
    else if (type == kEventRepaint)
    {
        if (Ref<TouchScreenKeyboard> keyboard = System::As<TouchScreenKeyboard>(editor->onScreenKeyboard); keyboard.Get() != nullptr)
        {
            content->set_text(keyboard->get_text());
            TextFieldClamp(content, maxLength);
            if (keyboard->get_done())
            {
                editor->onScreenKeyboard = nullptr;
                set_changed(true);
            }
        }
        Ref<System::String> kept = content->get_text();
        if (secureText != nullptr)
            content->set_text(MaskPassword(kept.Get(), maskChar));
        if (style == nullptr)
            System::ThrowNullReferenceException();
        style->Draw(position, content, id, false);
        content->set_text(kept);
    }
}

void GUI::HandleTextFieldDesktop(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                 GUIStyle* style, TextFieldEditor* editor)
{
    Ref<Event> current = Event::get_current();
    bool changed = false;
    switch (current->get_type())
    {
    case kEventMouseDown:
        if (TextFieldContains(position, current->get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            GUIUtility::set_keyboardControl(id);
            editor->hasFocus = true;
            editor->MoveCaretToPoint(current->get_mousePosition());
            Ref<GUISettings> settings = s_Skin.Get() != nullptr ? s_Skin->get_settings() : Ref<GUISettings>();
            const int32_t clicks = current->get_clickCount();
            if (clicks == 2 && settings.Get() != nullptr && settings->get_doubleClickSelectsWord())
            {
                editor->SelectWordAtCaret();
                editor->set_dragUnit(0);
                editor->set_dragByWholeUnits(true);
            }
            else if (clicks == 3 && settings.Get() != nullptr && settings->get_tripleClickSelectsLine())
            {
                editor->SelectParagraphAtCaret();
                editor->set_dragByWholeUnits(true);
                editor->set_dragUnit(1);
            }
            current->Use();
        }
        break;
    case kEventMouseUp:
        if (GUIUtility::get_hotControl() == id)
        {
            editor->set_dragByWholeUnits(false);
            GUIUtility::set_hotControl(0);
            current->Use();
        }
        break;
    case kEventMouseDrag:
        if (GUIUtility::get_hotControl() == id)
        {
            if (current->get_shift())
                editor->MoveCaretToPoint(current->get_mousePosition());
            else
                editor->SelectToPoint(current->get_mousePosition());
            current->Use();
        }
        break;
    case kEventKeyDown:
    {
        if (GUIUtility::get_keyboardControl() != id)
            return;
        if (editor->HandleKeyEvent(current.Get()))
        {
            current->Use();
            changed = true;
            content->set_text(editor->get_text());
            break;
        }
        const char16_t c = current->get_character();
        if (current->get_keyCode() == int32_t(KeyCode::Tab) || c == KeyChar::Tab)
            return;
        if (c == u'\n' && !multiline && !current->get_alt())
            return;
        // The style's font, else the skin's; with neither there is nothing to check a glyph against.
        Ref<Font> font = System::As<Font>(style != nullptr ? style->get_font() : Ref<ZorvoEngine::Object>());
        if ((font.Get() == nullptr || !font->IsAliveForEquality()) && s_Skin.Get() != nullptr)
            font = s_Skin->get_font();
        const bool hasFont = font.Get() != nullptr && font->IsAliveForEquality();
        if (c != 0 && (!hasFont || font->HasCharacter(c) || c == u'\n'))
        {
            editor->InsertCharacter(c);
            changed = true;
        }
        else if (c == 0)
        {
            Ref<System::String> composition = Input::get_compositionString();
            if (composition.Get() != nullptr && composition->Length() > 0)
            {
                editor->ReplaceSelection(System::String::New(u"").Get());
                changed = true;
            }
            current->Use();
        }
        break;
    }
    case kEventRepaint:
        if (style == nullptr)
            System::ThrowNullReferenceException();
        if (GUIUtility::get_keyboardControl() != id)
            style->Draw(position, content, id, false);
        else
            editor->DrawWithCaret(content->get_text().Get());
        break;
    default:
        break;
    }
    if (GUIUtility::get_keyboardControl() == id)
        GUIUtility::set_textFieldInput(true);
    if (changed)
    {
        set_changed(true);
        content->set_text(editor->get_text());
        TextFieldClamp(content, maxLength);
        current->Use();
    }
}

// ---- Automatic layout ----

namespace
{
Ref<System::String> LayoutTextField(const Ref<System::String>& text, bool multiline, GUIStyle* style, GUILayoutConstraints* options)
{
    const int32_t id = GUIUtility::GetControlID(0, int32_t(FocusType::Keyboard));
    Ref<GUIContent> content;
    if (GUIUtility::get_keyboardControl() == id)
        content = GUIContent::Temp(System::String::Concat(text, Input::get_compositionString()));
    else
        content = GUIContent::Temp(text);
    const Rect r = GUILayoutUtility::ReserveRect(content.Get(), style, options);
    if (GUIUtility::get_keyboardControl() == id)
        content = GUIContent::Temp(text);
    GUI::DoTextField(r, id, content.Get(), multiline, -1, style);
    return content->get_text();
}
} // namespace

Ref<System::String> GUILayout::TextField(const Ref<System::String>& text, GUIStyle* style, GUILayoutConstraints* options)
{
    return LayoutTextField(text, false, style, options);
}
Ref<System::String> GUILayout::TextArea(const Ref<System::String>& text, GUIStyle* style, GUILayoutConstraints* options)
{
    return LayoutTextField(text, true, style, options);
}
} // namespace ZorvoEngine
