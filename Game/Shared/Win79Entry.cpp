#include "Game/Shared/Win79Entry.h"

#include "Game/Text/TextArgs.h"

namespace Game
{
using namespace System;

void Win79Entry::Init()
{
    text0 = text1 = text2 = text3 = String::Empty();
    id = valueA = valueB = 0xFFFF;
    limit = used = 0xFFFF;
    extra = 0;
}

Ref<String> Win79Entry::GetLimitText() const
{
    if (limit == 0)
        return GameText::GetText(38164);
    if (limit == 1)
        return String::Empty();
    return TextArgs::Text(38163, static_cast<int32_t>(limit) - static_cast<int32_t>(used));
}
} // namespace Game
