#include <gtest/gtest.h>

#include <array>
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

namespace
{
std::vector<std::array<uint32_t, 3>> gKitTestRenames;
void KitTestRecordRename(uint32_t kind, uint32_t previous, uint32_t renamed)
{
    gKitTestRenames.push_back({kind, previous, renamed});
}

Package KitTestReadLinked(Linker& linker)
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(linker.Link(&data, &size), kErrorNone);
    Package linked;
    std::string error;
    EXPECT_TRUE(ReadPackage(data, size, linked, &error)) << error;
    EXPECT_EQ(linked.version, 2u);
    return linked;
}
} // namespace

TEST(ProceduralKitTest, ASecondPushOfAGraphRenamesItsIdentifiersAndKeepsItsOwnSizeInput)
{
    const std::vector<uint8_t> bytes = Fixture::MakePackage();
    gKitTestRenames.clear();
    Linker linker(&KitTestRecordRename);
    ASSERT_EQ(linker.PushPackage(bytes.data(), bytes.size()), kErrorNone);
    EXPECT_TRUE(gKitTestRenames.empty());
    ASSERT_EQ(linker.PushPackage(bytes.data(), bytes.size()), kErrorNone);
    // Inputs first (kind 1), then outputs (kind 0), each to the next free identifier.
    const std::vector<std::array<uint32_t, 3>> expected = {
        {1, Fixture::kOutputSizeInput, 103}, {1, Fixture::kRandomSeedInput, 104}, {1, Fixture::kColourInput, 105},
        {0, Fixture::kConstantOutput, 106},  {0, Fixture::kGradientOutput, 107},  {0, Fixture::kNoiseOutput, 108}};
    EXPECT_EQ(gKitTestRenames, expected);

    for (uint32_t output : {Fixture::kConstantOutput, 106u})
        ASSERT_EQ(linker.SelectOutputs(1, output), kErrorNone);
    const Package linked = KitTestReadLinked(linker);
    ASSERT_EQ(linked.outputs.size(), 2u) << "only the selected outputs are linked";
    EXPECT_EQ(linked.outputs[1].colourInput, 105u);
    EXPECT_EQ(linked.outputs[1].sizeInput, 103u);

    // Each copy of the graph takes its size and colour from its own inputs.
    Instance instance(linked);
    const int32_t small[4] = {0, 1, 0, 0};
    const float green[4] = {0, 1, 0, 1};
    ASSERT_TRUE(instance.SetInputIntegers(103, small));
    ASSERT_TRUE(instance.SetInput(105, green));
    int width = 0, height = 0;
    instance.GetOutputSize(106, width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);
    instance.GetOutputSize(Fixture::kConstantOutput, width, height);
    EXPECT_EQ(width, 4);
    std::vector<uint8_t> pixel(4);
    ASSERT_TRUE(instance.ComputeOutput(106, 1, 1, pixel.data()));
    EXPECT_EQ(pixel, (std::vector<uint8_t>{0, 255, 0, 255}));
    ASSERT_TRUE(instance.ComputeOutput(Fixture::kConstantOutput, 1, 1, pixel.data()));
    EXPECT_EQ(pixel, (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(ProceduralKitTest, ShufflesFixedInputsAndSelectionMakeTheLinkedData)
{
    const std::vector<uint8_t> bytes = Fixture::MakePackage();
    Linker linker(nullptr);
    ASSERT_EQ(linker.PushPackage(bytes.data(), bytes.size()), kErrorNone);
    // Blue, red and green of the constant, alpha from the gradient's red inverted.
    ShuffleDesc shuffle;
    shuffle.channels[0] = {Fixture::kConstantOutput, 2, 0, 1};
    shuffle.channels[1] = {Fixture::kConstantOutput, 0, 0, 1};
    shuffle.channels[2] = {Fixture::kConstantOutput, 1, 0, 1};
    shuffle.channels[3] = {Fixture::kGradientOutput, 0, 1, 0};
    shuffle.useRanges = 1;
    uint32_t made = 0;
    ASSERT_EQ(linker.ShuffleOutput(&made, 7, 0, shuffle), kErrorNone);
    EXPECT_EQ(made, 103u);
    const int32_t size[4] = {1, 0, 0, 0};
    ASSERT_EQ(linker.FixInput(Fixture::kOutputSizeInput, size), kErrorNone);
    EXPECT_EQ(linker.FixInput(999, size), kErrorUnknownIdentifier);

    // Selecting the constant brings the shuffle made of it and the gradient it reads.
    EXPECT_EQ(linker.SelectOutputs(1, 999), kErrorUnknownIdentifier);
    EXPECT_EQ(linker.SelectOutputs(3, 0), kErrorBadArgument);
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    EXPECT_EQ(linker.Link(&data, &dataSize), kErrorNothingSelected);
    ASSERT_EQ(linker.SelectOutputs(1, Fixture::kConstantOutput), kErrorNone);
    const Package linked = KitTestReadLinked(linker);
    std::vector<uint32_t> outputs;
    for (const OutputDesc& output : linked.outputs)
        outputs.push_back(output.identifier);
    EXPECT_EQ(outputs, (std::vector<uint32_t>{Fixture::kConstantOutput, Fixture::kGradientOutput, 103u}));

    Handle handle(linked);
    InputDesc desc;
    std::vector<uint32_t> described;
    for (uint32_t n = 0; handle.GetInputDesc(n, desc) == kErrorNone; ++n)
        described.push_back(desc.identifier);
    EXPECT_EQ(described, (std::vector<uint32_t>{Fixture::kRandomSeedInput, Fixture::kColourInput}))
        << "a fixed input is not described";
    const float colour[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    EXPECT_EQ(handle.SetInput(0, 1, kInputFloat3, colour), kErrorBadArgument) << "the type must be the input's";
    ASSERT_EQ(handle.SetInput(0, 1, kInputFloat4, colour), kErrorNone);
    ASSERT_EQ(handle.SetInput(Handle::kHintFlag, 0, kInputInteger, nullptr), kErrorNone);
    EXPECT_EQ(handle.GetHintedInputs(), (KitArray<uint32_t>{Fixture::kRandomSeedInput}));
    const uint32_t pushed[] = {103};
    ASSERT_EQ(handle.PushOutputs(0x2, pushed, 1), kErrorNone);
    ASSERT_EQ(handle.PushOutputs(0x802, pushed, 1), kErrorNone);
    std::vector<uint32_t> completed;
    ASSERT_EQ(handle.Start([](void* user, uint32_t index) { static_cast<std::vector<uint32_t>*>(user)->push_back(index); },
                           &completed),
              kErrorNone);
    EXPECT_EQ(completed, (std::vector<uint32_t>{0})) << "a hinted output is not computed";
    const Handle::Result& result = handle.GetResults()[0];
    EXPECT_EQ(result.width, 2) << "the fixed size";
    EXPECT_EQ(result.height, 1);
    // Constant (51, 102, 153, 204) as B, R, G; the gradient starts at the colour: alpha 255 - 51.
    EXPECT_EQ(std::vector<uint8_t>(result.pixels.begin(), result.pixels.begin() + 4),
              (std::vector<uint8_t>{153, 51, 102, 204}));
    handle.Flush();
    EXPECT_TRUE(handle.GetHintedInputs().empty());
    EXPECT_EQ(handle.Start(nullptr, nullptr), kErrorNone);
    EXPECT_TRUE(handle.GetResults().empty()) << "pushed outputs are computed once";
}

TEST(ProceduralKitTest, LinkedDataNamingWhatItDoesNotHoldIsRefused)
{
    const std::vector<uint8_t> bytes = Fixture::MakePackage();
    Linker linker(nullptr);
    ASSERT_EQ(linker.PushPackage(bytes.data(), bytes.size()), kErrorNone);
    ShuffleDesc shuffle;
    for (ShuffleChannel& channel : shuffle.channels)
        channel.source = Fixture::kConstantOutput;
    uint32_t made = 0;
    ASSERT_EQ(linker.ShuffleOutput(&made, 0, 1, shuffle), kErrorNone);
    shuffle.channels[2].source = made;
    EXPECT_EQ(linker.ShuffleOutput(&made, 0, 1, shuffle), kErrorBadArgument) << "shuffles read plain outputs";
    shuffle.channels[2].source = 77;
    EXPECT_EQ(linker.ShuffleOutput(&made, 0, 1, shuffle), kErrorUnknownIdentifier);
    ASSERT_EQ(linker.SelectOutputs(1, Fixture::kConstantOutput), kErrorNone);
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(linker.Link(&data, &size), kErrorNone);
    const std::vector<uint8_t> good(data, data + size);

    // Offsets from the end: the shuffle is the last output (4 channels of 16 bytes and the flag).
    struct Case
    {
        const char* what;
        size_t fromEnd;
        uint8_t value;
    } cases[] = {{"shuffle source unknown", 4 + 4 * 16, 77},
                 {"shuffle channel above 3", 4 + 4 * 16 - 4, 4},
                 {"shuffle source is a shuffle", 4 + 4 * 16, 103}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = good;
        bad[bad.size() - c.fromEnd] = c.value;
        Package package;
        std::string error;
        EXPECT_FALSE(ReadPackage(bad.data(), bad.size(), package, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The first input's flags (after "ZPKG", version, count, name, type, identifier, value).
    std::vector<uint8_t> flags = good;
    flags[4 + 4 + 4 + 2 + 11 + 4 + 4 + 16] = 2;
    Package package;
    EXPECT_FALSE(ReadPackage(flags.data(), flags.size(), package, nullptr)) << "unknown input flags";
}
