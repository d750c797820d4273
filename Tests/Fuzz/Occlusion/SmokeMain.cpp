// Runs the occlusion data harness over baked scenes and their damaged copies (ordinary builds,
// under ctest): every byte of each scene overwritten in turn, the copies cut short, and random
// bytes. The same inputs every run.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/OcclusionBake/OcclusionBaker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main()
{
    int count = 0;
    std::vector<std::vector<uint8_t>> scenes;
    for (const OcclusionBakeScene& scene : {MakeTwoRoomsOcclusionScene(), MakeCorridorOcclusionScene(5)})
    {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!BakeOcclusionData(scene, bytes, error))
        {
            std::printf("bake failed: %s\n", error.c_str());
            return 1;
        }
        scenes.push_back(bytes);
    }
    for (const std::vector<uint8_t>& scene : scenes)
    {
        LLVMFuzzerTestOneInput(scene.data(), scene.size());
        ++count;
        for (size_t i = 0; i < scene.size(); ++i)
            for (uint8_t value : {uint8_t(0x00), uint8_t(0x01), uint8_t(0x7F), uint8_t(0xFF)})
            {
                std::vector<uint8_t> bytes = scene;
                bytes[i] = value;
                LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
                ++count;
            }
        for (size_t length = 0; length < scene.size(); length += 7)
        {
            LLVMFuzzerTestOneInput(scene.data(), length);
            ++count;
        }
    }
    uint32_t state = 42;
    for (size_t length = 0; length < 600; length += 5)
    {
        std::vector<uint8_t> bytes(length);
        for (uint8_t& b : bytes)
        {
            state = state * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(state >> 24);
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++count;
    }
    std::printf("%d inputs\n", count);
    return 0;
}
