// The game sample's walk files (Tools/GameSample/walk/WalkSteps.h) read from any bytes: the reader either
// refuses them with an error naming the file (and the line of the fault) or reads a walk whose steps
// are named once each, each with its actions, every action on a line of its own below its heading.

#include "Tools/GameSample/walk/WalkSteps.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameWalk::WalkList walk;
    std::string error;
    if (!GameWalk::ParseWalk(text, "fuzz.walk", walk, error))
    {
        if (error.rfind("fuzz.walk", 0) != 0 || !walk.steps.empty())
            std::abort();
        return 0;
    }
    if (!error.empty() || walk.steps.empty())
        std::abort();
    std::set<std::string> names;
    int32_t line = 0;
    for (const GameWalk::WalkStep& step : walk.steps)
    {
        if (step.actions.empty() || !names.insert(step.name).second || step.line <= line ||
            walk.Find(step.name) != int32_t(&step - walk.steps.data()))
            std::abort();
        line = step.line;
        for (const GameWalk::WalkAction& action : step.actions)
        {
            if (action.line <= line || action.source.empty() || action.within < 0)
                std::abort();
            line = action.line;
        }
    }
    return 0;
}
