#pragma once
// The seed writers of the harnesses that take typed text: the texts the game sample's walks type
// (read with the walk's own reader) and a text record as those harnesses read one; SeedFiles
// writes the seeds. Their command line is FOLDER WALK...
#include "Platform/Managed/String.h"
#include "Tests/Fuzz/SeedFiles.h"
#include "Tools/GameSample/WalkSteps.h"

#include <algorithm>
#include <cstddef>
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

// A text record: the operation byte, a length byte and the text, as UTF-16 units (low byte first,
// at most 127 of them) when bit 7 of the operation is set, else as UTF-8 (at most 255 bytes).
inline void PutText(std::vector<uint8_t>& out, uint8_t op, const std::string& utf8)
{
    out.push_back(op);
    if (op & 0x80)
    {
        const std::u16string units = System::Utf8ToUtf16(utf8);
        const size_t n = std::min<size_t>(units.size(), 127);
        out.push_back(static_cast<uint8_t>(2 * n));
        for (size_t i = 0; i < n; ++i)
        {
            out.push_back(static_cast<uint8_t>(units[i] & 0xFF));
            out.push_back(static_cast<uint8_t>(units[i] >> 8));
        }
        return;
    }
    const size_t n = std::min<size_t>(utf8.size(), 255);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(n));
}
} // namespace WalkTextSeeds
