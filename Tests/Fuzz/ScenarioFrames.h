#pragma once
// For the seed writers that take the test game server's scenarios: every frame a scenario sends.
#include "Tools/TestGameServer/Scenario.h"

#include <cstdio>
#include <string>
#include <vector>

namespace FuzzSeeds
{
// The scenario file's pushes, then each rule's replies in file order. False, with the reason on the
// error output, when the file cannot be read.
inline bool ScenarioFrames(const char* path, std::vector<Tools::ScenarioFrame>& frames)
{
    Tools::Scenario scenario;
    std::string error;
    if (!Tools::Scenario::Load(path, scenario, error))
    {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return false;
    }
    frames = scenario.pushes;
    for (const Tools::ScenarioRule& rule : scenario.rules)
        frames.insert(frames.end(), rule.replies.begin(), rule.replies.end());
    return true;
}
} // namespace FuzzSeeds
