#pragma once
// The procedural package the tests and sample content use: inputs "$outputsize" (log2 sides,
// default 2 x 2 = 4 x 4 pixels), "$randomseed" and "colour" (float4, default opaque red); outputs
// 1 (a constant of "colour"), 2 (a gradient from "colour" to white) and 3 (seeded noise).

#include <cstdint>
#include <vector>

namespace ProceduralPackageFixture
{
constexpr uint32_t kOutputSizeInput = 100;
constexpr uint32_t kRandomSeedInput = 101;
constexpr uint32_t kColourInput = 102;
constexpr uint32_t kConstantOutput = 1;
constexpr uint32_t kGradientOutput = 2;
constexpr uint32_t kNoiseOutput = 3;

std::vector<uint8_t> MakePackage();

// A package whose output 1 shows the pixels of its image input "picture" (identifier 101), with
// "$outputsize" (identifier 100, default 2 x 2 = 4 x 4 pixels).
constexpr uint32_t kPictureInput = 101;
constexpr uint32_t kPictureOutput = 1;
std::vector<uint8_t> MakeImagePackage();
} // namespace ProceduralPackageFixture
