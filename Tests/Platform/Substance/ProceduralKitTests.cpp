#include <gtest/gtest.h>

#include <limits>

#include "Platform/Substance/ProceduralKit.h"
#include "Tools/ProceduralPackage/ProceduralPackageFixture.h"

namespace
{
using namespace ProceduralKit;
namespace Fixture = ProceduralPackageFixture;

Package KitTestLoadFixture()
{
    const std::vector<uint8_t> bytes = Fixture::MakePackage();
    Package package;
    std::string error;
    EXPECT_TRUE(ReadPackage(bytes.data(), bytes.size(), package, &error)) << error;
    return package;
}
} // namespace

TEST(ProceduralKitTest, FixturePackageReadsBackWithItsInputsAndOutputs)
{
    const Package package = KitTestLoadFixture();
    ASSERT_EQ(package.inputs.size(), 3u);
    EXPECT_EQ(package.inputs[0].name, "$outputsize");
    EXPECT_EQ(package.inputs[2].identifier, Fixture::kColourInput);
    EXPECT_EQ(package.inputs[2].type, uint32_t(kInputFloat4));
    ASSERT_EQ(package.outputs.size(), 3u);
    EXPECT_EQ(package.outputs[1].kind, uint32_t(kOutputGradient));
    EXPECT_EQ(WritePackage(package), Fixture::MakePackage());
}

TEST(ProceduralKitTest, OutputsFollowTheirColourInputAndSize)
{
    Instance instance(KitTestLoadFixture());
    int width = 0, height = 0;
    instance.GetOutputSize(width, height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);

    std::vector<uint8_t> pixels(size_t(width * height * 4));
    ASSERT_TRUE(instance.ComputeOutput(Fixture::kConstantOutput, width, height, pixels.data()));
    for (int i = 0; i < width * height; ++i)
        ASSERT_EQ(std::vector<uint8_t>(pixels.begin() + 4 * i, pixels.begin() + 4 * i + 4),
                  (std::vector<uint8_t>{255, 0, 0, 255}));

    const float blue[4] = {0, 0, 1, 1};
    ASSERT_TRUE(instance.SetInput(Fixture::kColourInput, blue));
    ASSERT_TRUE(instance.ComputeOutput(Fixture::kConstantOutput, width, height, pixels.data()));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));

    // The gradient runs from the colour at the left edge to white at the right edge.
    ASSERT_TRUE(instance.ComputeOutput(Fixture::kGradientOutput, width, height, pixels.data()));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 12, pixels.begin() + 16),
              (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(pixels[4], 85); // one third of the way

    const int32_t size[4] = {3, 1, 0, 0};
    ASSERT_TRUE(instance.SetInputIntegers(Fixture::kOutputSizeInput, size));
    instance.GetOutputSize(width, height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 2);

    // Sizes out of any range clamp to 1 .. 4096 pixels a side.
    const float extreme[4] = {-1.7e38f, std::numeric_limits<float>::quiet_NaN(), 0, 0};
    ASSERT_TRUE(instance.SetInput(Fixture::kOutputSizeInput, extreme));
    instance.GetOutputSize(width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    const float huge[4] = {1e30f, 12.5f, 0, 0};
    ASSERT_TRUE(instance.SetInput(Fixture::kOutputSizeInput, huge));
    instance.GetOutputSize(width, height);
    EXPECT_EQ(width, 4096);
    EXPECT_EQ(height, 4096);
    const float seed[4] = {3e9f, 0, 0, 0};
    ASSERT_TRUE(instance.SetInput(Fixture::kRandomSeedInput, seed));
    EXPECT_TRUE(instance.ComputeOutput(Fixture::kNoiseOutput, 2, 2, pixels.data()));

    EXPECT_FALSE(instance.SetInput(999, blue));
    EXPECT_FALSE(instance.ComputeOutput(999, 4, 4, pixels.data()));
    EXPECT_FALSE(instance.ComputeOutput(Fixture::kConstantOutput, 0, 4, pixels.data()));
}

TEST(ProceduralKitTest, NoiseDependsOnTheSeed)
{
    Instance instance(KitTestLoadFixture());
    std::vector<uint8_t> first(16 * 4), again(16 * 4), reseeded(16 * 4);
    ASSERT_TRUE(instance.ComputeOutput(Fixture::kNoiseOutput, 4, 4, first.data()));
    ASSERT_TRUE(instance.ComputeOutput(Fixture::kNoiseOutput, 4, 4, again.data()));
    EXPECT_EQ(first, again);
    const int32_t seed[4] = {7, 0, 0, 0};
    ASSERT_TRUE(instance.SetInputIntegers(Fixture::kRandomSeedInput, seed));
    ASSERT_TRUE(instance.ComputeOutput(Fixture::kNoiseOutput, 4, 4, reseeded.data()));
    EXPECT_NE(first, reseeded);
}

TEST(ProceduralKitTest, MalformedPackagesAreRefused)
{
    const std::vector<uint8_t> good = Fixture::MakePackage();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"wrong magic", {'X', 'P', 'K', 'G', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    cases.push_back({"version 3", {'Z', 'P', 'K', 'G', 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    cases.push_back({"huge input count", {'Z', 'P', 'K', 'G', 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}});
    for (size_t cut : {size_t(9), size_t(20), good.size() / 2, good.size() - 1})
        cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut))});
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    cases.push_back({"trailing byte", trailing});
    std::vector<uint8_t> badKind = good;
    badKind[badKind.size() - 8 - 4 - 4] = 9; // kind of the last output
    cases.push_back({"unknown output kind", badKind});

    for (const Case& c : cases)
    {
        Package package;
        std::string error;
        EXPECT_FALSE(ReadPackage(c.bytes.data(), c.bytes.size(), package, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
