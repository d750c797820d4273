// Writes the seeds of the module harnesses that pick their reply with the first byte from the test
// game server's scenarios: every reply and push of the option controller's (4,23)-(4,25), of module
// 18 and of module 5 becomes a seed of its harness (the pick, then the harness's state byte where it
// has one, then the payload as the scenario gives it).
//   ScenarioReplySeeds <folder> <scenario>...   (seeds in <folder>/<harness>/)
#include "Tests/Fuzz/Game/ReplyPicks.h"
#include "Tests/Fuzz/ScenarioFrames.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
template<size_t N>
int IndexOf(const uint8_t (&subs)[N], uint8_t sub)
{
    for (size_t i = 0; i < N; ++i)
        if (subs[i] == sub)
            return static_cast<int>(i);
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s FOLDER SCENARIO...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::map<std::string, int> written;
    for (int a = 2; a < argc; ++a)
    {
        std::vector<Tools::ScenarioFrame> frames;
        if (!FuzzSeeds::ScenarioFrames(argv[a], frames))
            return 1;
        const std::string stem = std::filesystem::path(argv[a]).stem().string();
        for (const Tools::ScenarioFrame& f : frames)
        {
            std::string harness;
            std::vector<uint8_t> seed;
            int pick = -1;
            if (f.main == 4 && (pick = IndexOf(FuzzPicks::kOptionSubs, f.sub)) >= 0)
                harness = "OptionRepliesFuzzer", seed = {uint8_t(pick)};
            else if (f.main == 18 && (pick = IndexOf(FuzzPicks::kModule18Subs, f.sub)) >= 0)
                harness = "Module18PayloadFuzzer", seed = {uint8_t(pick), 0};
            else if (f.main == 5 && (pick = IndexOf(FuzzPicks::kModule5Subs, f.sub)) >= 0)
                harness = "Module5PayloadFuzzer", seed = {uint8_t(pick), 1}; // the battle running
            else
                continue;
            seed.insert(seed.end(), f.payload.begin(), f.payload.end());
            std::filesystem::create_directories(root / harness);
            const std::string name = stem + "-" + std::to_string(f.main) + "-" + std::to_string(f.sub) + "-" +
                                     std::to_string(++written[harness]);
            std::ofstream out(root / harness / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
            if (!out)
                return 1;
        }
    }
    for (const char* harness : {"OptionRepliesFuzzer", "Module18PayloadFuzzer", "Module5PayloadFuzzer"})
        if (written[harness] == 0)
        {
            std::fprintf(stderr, "no scenario gives a seed of %s\n", harness);
            return 1;
        }
    return 0;
}
