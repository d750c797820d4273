// The skeleton pose byte reader: any input either reads whole or is refused; what reads must write
// back to bytes that read again to the same bytes.

#include "Game/Characters/ModelAssets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ZorvoEngine::SkeletonBone> skeleton, nodes;
    std::string error;
    if (!Game::PoseBytes::Read(data, size, skeleton, nodes, error))
    {
        if (!skeleton.empty() || !nodes.empty() || error.empty())
            std::abort();
        return 0;
    }
    std::vector<uint8_t> once, twice;
    Game::PoseBytes::Write(skeleton, nodes, once);
    std::vector<ZorvoEngine::SkeletonBone> s2, n2;
    if (!Game::PoseBytes::Read(once.data(), once.size(), s2, n2, error) || s2.size() != skeleton.size() ||
        n2.size() != nodes.size())
        std::abort();
    Game::PoseBytes::Write(s2, n2, twice);
    if (once != twice)
        std::abort();
    return 0;
}
