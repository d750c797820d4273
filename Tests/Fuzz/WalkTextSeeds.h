#pragma once
// The seed writers of the harnesses that take typed text: the texts the game sample's walks type
// (read with the walk's own reader); TextRecords writes them as those harnesses read them and
// SeedFiles writes the seeds. Their command line is FOLDER WALK...
#include "Tests/Fuzz/SeedFiles.h"
#include "Tests/Fuzz/TextRecords.h"
#include "Tools/GameSample/WalkSteps.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace WalkTextSeeds
{
// Every text the walks named after the folder type, in their order. Answers the writer's exit
// status: 0, 2 for a wrong command line, 1 when a walk cannot be read or none of them types a text
// (each with its reason on the error output).
inline int TypedTexts(int argc, char** argv, std::vector<std::string>& texts)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s FOLDER WALK...\n", argv[0]);
        return 2;
    }
    for (int a = 2; a < argc; ++a)
    {
        std::ifstream in(argv[a], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        GameWalk::WalkList walk;
        std::string error;
        if (!GameWalk::ParseWalk(text, argv[a], walk, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        for (const GameWalk::WalkStep& step : walk.steps)
            for (const GameWalk::WalkAction& action : step.actions)
                if (action.action == GameWalk::Action::Type)
                    texts.push_back(action.text);
    }
    if (texts.empty())
    {
        std::fprintf(stderr, "the walks type nothing\n");
        return 1;
    }
    return 0;
}
} // namespace WalkTextSeeds
