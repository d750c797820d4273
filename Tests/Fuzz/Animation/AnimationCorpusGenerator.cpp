// Writes the seeds of the animation harnesses: AnimationCorpusGenerator CONTROLLER_DIR AVATAR_DIR [CLIP_DIR].
#include <cstdio>
#include <fstream>
#include <string>

#include "Tests/Fuzz/Animation/AnimationFuzzShared.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "usage: %s CONTROLLER_DIR AVATAR_DIR [CLIP_DIR]\n", argv[0]);
        return 2;
    }
    AnimationFuzz::StartEngine();
    int written = 0;
    auto write = [&](const std::string& folder, const std::vector<std::vector<uint8_t>>& seeds) {
        for (size_t i = 0; i < seeds.size(); ++i)
        {
            std::ofstream out(folder + "/seed-" + std::to_string(i), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[i].data()), std::streamsize(seeds[i].size()));
            written += out ? 1 : 0;
        }
    };
    write(argv[1], AnimationFuzz::ControllerSeeds());
    write(argv[2], AnimationFuzz::AvatarSeeds());
    if (argc == 4)
        write(argv[3], AnimationFuzz::ClipSeeds());
    std::printf("%d seeds written\n", written);
    return 0;
}
