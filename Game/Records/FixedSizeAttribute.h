#pragma once
// The size attribute of the game's record fields: the entry count of an array field or the width,
// in UTF-16 code units, of a text field.

#include "Platform/Managed/Enum.h"

#include <cstdint>

namespace Game
{
class FixedSizeAttribute final : public System::Attribute
{
    ZORVO_CLASS(FixedSizeAttribute, System::Attribute)

    int32_t size;

    void Ctor(int32_t n);
};

// The size a field declares: of its FixedSizeAttribute among all its attributes; 0 without one.
int32_t FixedSizeOf(const System::FieldDef* field);
} // namespace Game
