#include "Runtime/Utilities/UTFConversion.h"

#include <utf8.h>

#include <string>

void ConvertUTF8toUTF16(const char* source, size_t byteCount, uint16_t* destination, int& unitCount)
{
    // Every code point takes at most as many UTF-16 units as it took bytes, and a malformed
    // sequence of one or more bytes becomes a single unit, so byteCount units always suffice.
    std::string valid;
    const char* begin = source;
    const char* end = source + byteCount;
    if (utf8::find_invalid(begin, end) != end)
    {
        valid = utf8::replace_invalid(std::string(begin, end));
        begin = valid.data();
        end = valid.data() + valid.size();
    }
    uint16_t* written = utf8::unchecked::utf8to16(begin, end, destination);
    unitCount = static_cast<int>(written - destination);
}
