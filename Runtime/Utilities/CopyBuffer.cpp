#include "Runtime/Utilities/CopyBuffer.h"

#include <mutex>

namespace
{
std::mutex gCopyBufferMutex;
std::string gCopyBuffer;
}

std::string GetSystemCopyBuffer()
{
    std::lock_guard<std::mutex> lock(gCopyBufferMutex);
    return gCopyBuffer;
}

void SetSystemCopyBuffer(const std::string& text)
{
    std::lock_guard<std::mutex> lock(gCopyBufferMutex);
    gCopyBuffer = text;
}
