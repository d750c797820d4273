#include "Runtime/Utilities/StringFormat.h"

#include <cstdio>

namespace
{
const int kFormatBufferSize = 10240;
}

std::string FormatStringV(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    int written = vsnprintf(buffer, sizeof(buffer), format, args);
    if (written < 0)
        return std::string();
    if (written >= kFormatBufferSize)
        written = kFormatBufferSize - 1;
    return std::string(buffer, static_cast<size_t>(written));
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}
