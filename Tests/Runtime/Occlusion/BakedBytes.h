#pragma once
// The occlusion data the baker makes of a scene, for the occlusion tests; a bake that fails fails the
// test with the baker's words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/OcclusionBake/OcclusionBaker.h"

inline std::vector<uint8_t> BakedBytes(const OcclusionBakeScene& scene)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BakeOcclusionData(scene, bytes, error)) << error;
    return bytes;
}
