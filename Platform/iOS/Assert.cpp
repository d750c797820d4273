#include "Platform/iOS/Assert.h"

#include <cstdio>

#include "Runtime/Utilities/Log.h"

namespace ios
{
static AssertionHandler gHandler = nullptr;

void AssertionFailure(const char* message, const char* file, int line)
{
    if (gHandler != nullptr)
    {
        gHandler(message, file, line);
        return;
    }
    LogMessage(message, 0, file, line, kAssert, 0);
}

void SetAssertionHandler(AssertionHandler handler)
{
    gHandler = handler;
}

static SystemLogHook gSystemLogHook = nullptr;

void SystemLog(const char* line)
{
    if (gSystemLogHook != nullptr)
    {
        gSystemLogHook(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line);
}

void SetSystemLogHook(SystemLogHook hook)
{
    gSystemLogHook = hook;
}
}
