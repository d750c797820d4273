#include "Game/Text/GameUtilRecords.h"

namespace Game
{
using namespace System;

void GameUtil::RecordBytesDetail::PutText(uint8_t*& at, const Ref<String>& text, int32_t units)
{
    if (units <= 0)
        return;
    const int32_t have = text.Get() ? text->Length() : 0;
    const int32_t n = have < units ? have : units;
    if (n > 0)
        std::memcpy(at, text->Chars(), 2u * static_cast<size_t>(n));
    at += 2u * static_cast<size_t>(units);
}

Ref<String> GameUtil::RecordBytesDetail::TakeText(const uint8_t*& at, int32_t units)
{
    if (units <= 0)
        return String::Empty();
    // The units are copied one by one: the bytes need not be aligned for char16_t.
    int32_t n = 0;
    while (n < units && (at[2 * n] | at[2 * n + 1]) != 0)
        ++n;
    Ref<String> text = String::Allocate(n);
    if (n > 0)
        std::memcpy(text->MutableChars(), at, 2u * static_cast<size_t>(n));
    at += 2u * static_cast<size_t>(units);
    return text;
}
} // namespace Game
