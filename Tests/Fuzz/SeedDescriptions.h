#pragma once
// The seed writers that draw their seeds from the game sample's descriptions: their arguments are
// FOLDER DESCRIPTION..., each description a JSON file (comments allowed).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

namespace SeedDescriptions
{
// Each description read and handed to `visit`. Answers 0 when all were read; 2, the usage said,
// without a description; 1, said, when one does not read as JSON.
template<class Visit>
int Read(int argc, char** argv, Visit visit)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s FOLDER DESCRIPTION...\n", argv[0]);
        return 2;
    }
    for (int a = 2; a < argc; ++a)
    {
        std::ifstream in(argv[a], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
        if (j.is_discarded())
        {
            std::fprintf(stderr, "%s does not read as JSON\n", argv[a]);
            return 1;
        }
        visit(j);
    }
    return 0;
}
} // namespace SeedDescriptions
