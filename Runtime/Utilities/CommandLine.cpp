#include "Runtime/Utilities/CommandLine.h"

#include <cstring>

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Written once on the main thread before any other engine thread starts; read-only afterwards.
int gArgc = 0;
const char** gArgv = nullptr;
bool gBatchMode = false;
bool gAutomated = false;
bool gUnitTests = false;
}

void SetCommandLine(int argc, const char** argv)
{
    gArgc = argv != nullptr && argc > 0 ? argc : 0;
    gArgv = argv;
    gBatchMode = HasArgument("batchmode");
    gAutomated = HasArgument("automated");
    gUnitTests = HasArgument("runUnitTests");

    if (HasArgument("stackTraceLogType"))
    {
        std::string type = GetFirstArgumentValue("stackTraceLogType");
        if (type == "None")
            SetStackTraceLogType(kStackTraceLogNone);
        else if (type == "ScriptOnly")
            SetStackTraceLogType(kStackTraceLogScriptOnly);
        else if (type == "Full")
            SetStackTraceLogType(kStackTraceLogFull);
    }
}

bool HasArgument(const std::string& name)
{
    std::string flag = "-" + name;
    for (int i = 0; i < gArgc; ++i)
    {
        if (gArgv[i] != nullptr && StrICmp(gArgv[i], flag.c_str()) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> GetArgumentValues(const std::string& name)
{
    std::vector<std::string> values;
    values.reserve(static_cast<size_t>(gArgc));
    std::string flag = "-" + name;
    bool matched = false;
    for (int i = 0; i < gArgc; ++i)
    {
        const char* argument = gArgv[i] != nullptr ? gArgv[i] : "";
        if (!matched)
        {
            matched = StrICmp(argument, flag.c_str()) == 0;
            continue;
        }
        if (argument[0] == '-')
            break;
        values.emplace_back(argument);
    }
    return values;
}

std::string GetFirstArgumentValue(const std::string& name)
{
    std::vector<std::string> values = GetArgumentValues(name);
    return values.empty() ? std::string() : values.front();
}

bool IsHumanControllingUs()
{
    return !(gBatchMode || gAutomated);
}

bool IsUnitTestRun()
{
    return gUnitTests;
}
