#pragma once
// Small text and byte helpers of the game: MD5 digests as hexadecimal text, zero-padded numbers,
// text and byte conversions and the two parsers of at-sign tagged texts.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class MiscUtil
{
public:
    // The MD5 digest as 32 upper-case hexadecimal digits; null hashes as no bytes.
    static System::Ref<System::String> Md5Hex(const System::Ref<System::Array<uint8_t>>& bytes);
    // The digest of the text's UTF-8 bytes (no byte-order mark).
    static System::Ref<System::String> Md5OfText(const System::Ref<System::String>& text);

    // The decimal value padded on the left with 0 to the width; a longer text is returned whole.
    static System::Ref<System::String> ZeroPad(int32_t value, int32_t width);
    static System::Ref<System::String> AppendPadded5(const System::Ref<System::String>& prefix, int32_t value);

    // The platform's default encoding is UTF-8.
    static System::Ref<System::Array<uint8_t>> DefaultBytes(const System::Ref<System::String>& text);
    static System::Ref<System::Array<uint8_t>> Utf8Bytes(const System::Ref<System::String>& text);
    static System::Ref<System::String> DefaultText(const System::Ref<System::Array<uint8_t>>& bytes);

    static System::Ref<System::String> FirstEight(const System::Ref<System::String>& text);
    static System::Ref<System::String> LastChars(const System::Ref<System::String>& text, int32_t count);

    // "#42@x" gives 42: the first at-sign piece without its first character; 0 when there is no
    // at-sign or the rest is no number.
    static int32_t TagNumber(const System::Ref<System::String>& text);
    // The second at-sign piece in lower case; the empty text when there is no at-sign.
    static System::Ref<System::String> TagDomain(const System::Ref<System::String>& text);
};
} // namespace Game
