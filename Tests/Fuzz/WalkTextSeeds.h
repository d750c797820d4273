#pragma once
// The seed writers of the harnesses that take typed text: the texts the game sample's walks type
// (read with the walk's own reader); TextRecords writes them as those harnesses read them and
// SeedFiles writes the seeds. Their command line is FOLDER WALK...
#include "Tests/Fuzz/SeedFiles.h"
#include "Tests/Fuzz/TextRecords.h"
#include "Tools/GameSample/walk/WalkSteps.h"

#include <cstdint>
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

// The seeds of a writer whose command line is FOLDER WALK...: every typed text in `ways` ways, one
// file a text and way (named by `name` from the text's number and the way), and "all": every
// text's first way in one run. `make(text, way)` answers a seed. Answers the writer's exit status.
template<class Make, class Name>
int WriteTextSeeds(int argc, char** argv, int ways, Make make, Name name)
{
    std::vector<std::string> texts;
    if (const int status = TypedTexts(argc, argv, texts))
        return status;
    std::vector<uint8_t> all;
    for (size_t n = 0; n < texts.size(); ++n)
        for (int way = 0; way < ways; ++way)
        {
            const std::vector<uint8_t> seed = make(texts[n], way);
            if (!SeedFiles::Write(argv[1], name(n, way), seed))
                return 1;
            if (way == 0)
                all.insert(all.end(), seed.begin(), seed.end());
        }
    return SeedFiles::Write(argv[1], "all", all) ? 0 : 1;
}

// The seeds of a writer whose harness takes a text as UTF-8 or as UTF-16 units: every typed text
// both ways ("textN", "textN-units"), `make(text, units)` answering a seed.
template<class Make>
int WriteTextAndUnitsSeeds(int argc, char** argv, Make make)
{
    return WriteTextSeeds(
        argc, argv, 2, [&make](const std::string& text, int way) { return make(text, way == 1); },
        [](size_t n, int way) { return "text" + std::to_string(n) + (way == 1 ? "-units" : ""); });
}
} // namespace WalkTextSeeds
