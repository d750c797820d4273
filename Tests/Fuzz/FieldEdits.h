#pragma once
// The editing keys the input-field harnesses press, and the check every one of them makes after a
// step: the caret and the selection stay inside the field's text.
#include "ScriptingAPI/UI/InputField.h"

#include <cstdint>

namespace FieldEdits
{
// The key's value modulo 7 picks: delete backward or forward, a move left or right (bit 7 with
// shift, bit 6 by words), select all, the end (bit 7 with shift), or a caret put at the key's
// signed value (in range or not).
inline void EditKey(ZorvoEngine::UI::InputField& field, uint8_t key)
{
    switch (key % 7)
    {
    case 0: field.DeleteBackward(); break;
    case 1: field.DeleteForward(); break;
    case 2: field.MoveLeft(key & 0x80, key & 0x40); break;
    case 3: field.MoveRight(key & 0x80, key & 0x40); break;
    case 4: field.SelectAll(); break;
    case 5: field.MoveToEnd(key & 0x80); break;
    default: field.set_caretPosition(int32_t(int8_t(key))); break;
    }
}

inline bool CaretInside(ZorvoEngine::UI::InputField& field)
{
    const System::Ref<System::String> text = field.get_text();
    const int32_t length = text ? text->get_Length() : 0;
    return field.get_caretAnchor() >= 0 && field.get_caretAnchor() <= length && field.get_caretFocus() >= 0 &&
           field.get_caretFocus() <= length;
}
} // namespace FieldEdits
