#pragma once
// The text records of the harnesses that take typed text: an operation byte, a length byte and
// the text, as UTF-16 units (low byte first) when bit 7 of the operation is set, else as UTF-8.
#include "Platform/Managed/String.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TextRecords
{
// The text of a record's `length` bytes (an odd last byte of UTF-16 units left out).
inline System::Ref<System::String> TextOf(bool units, const uint8_t* bytes, size_t length)
{
    if (units)
    {
        std::u16string text(length / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        return System::String::New(std::u16string_view(text));
    }
    return System::String::New(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

// The text of the record whose length byte is at `at` (the text cut at the input's end; none past
// it); `at` moves past the text.
inline System::Ref<System::String> TakeText(bool units, const uint8_t* data, size_t size, size_t& at)
{
    size_t length = 0;
    if (at < size)
    {
        length = data[at];
        ++at;
        length = std::min(length, size - at);
    }
    const System::Ref<System::String> text = TextOf(units, data + at, length);
    at += length;
    return text;
}

// The record of the text for the seed writers (at most 127 UTF-16 units or 255 UTF-8 bytes).
inline void PutText(std::vector<uint8_t>& out, uint8_t op, const std::string& utf8)
{
    out.push_back(op);
    if (op & 0x80)
    {
        const std::u16string units = System::Utf8ToUtf16(utf8);
        const size_t n = std::min<size_t>(units.size(), 127);
        out.push_back(static_cast<uint8_t>(2 * n));
        for (size_t i = 0; i < n; ++i)
        {
            out.push_back(static_cast<uint8_t>(units[i] & 0xFF));
            out.push_back(static_cast<uint8_t>(units[i] >> 8));
        }
        return;
    }
    const size_t n = std::min<size_t>(utf8.size(), 255);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(n));
}
} // namespace TextRecords
