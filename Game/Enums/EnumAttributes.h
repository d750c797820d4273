#pragma once
// The attributes that game enumerations put on their members: the sort key of the declared order
// and the display text. Both are made without arguments and then given their value.

#include "Platform/Managed/Enum.h"
#include "Platform/Managed/String.h"

namespace Game
{
class EnumValueAttribute final : public System::Attribute
{
    ZORVO_CLASS(EnumValueAttribute, System::Attribute)

#define GAME_ENUM_VALUE_ATTRIBUTE_FIELDS(F) F(int32_t, m_Value, Private)
    ZORVO_DECLARE_FIELDS(GAME_ENUM_VALUE_ATTRIBUTE_FIELDS)

    int32_t get_Value() const { return m_Value; }
    void set_Value(int32_t value) { m_Value = value; }
    // A new attribute with Value set.
    static System::Ref<System::Object> Make(int32_t value);
};

class EnumTextAttribute final : public System::Attribute
{
    ZORVO_CLASS(EnumTextAttribute, System::Attribute)

#define GAME_ENUM_TEXT_ATTRIBUTE_FIELDS(F) F(System::Ref<System::String>, m_Text, Private)
    ZORVO_DECLARE_FIELDS(GAME_ENUM_TEXT_ATTRIBUTE_FIELDS)

    System::Ref<System::String> get_Text() const { return m_Text; }
    void set_Text(const System::Ref<System::String>& text) { m_Text = text; }
    // A new attribute with Text set (UTF-8 in).
    static System::Ref<System::Object> Make(const char* text);
};
} // namespace Game

// A member of a described enumeration with its sort key and display text.
#define GAME_ENUM_MEMBER(Member, Key, Text)                                                      \
    ZORVO_ENUM_VALUE_WITH(Member, ::Game::EnumValueAttribute::Make(Key), ::Game::EnumTextAttribute::Make(Text))
