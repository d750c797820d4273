#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/ProceduralLinking.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/ProceduralPackage/ProceduralPackageFixture.h"

namespace
{
namespace LinkFixture = ProceduralPackageFixture;

// Material data records on one fixture package, linked without the procedural-material system.
class ProceduralLinkingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        package = ZORVO_NEW(SubstanceArchiveData, kMemSubstance)();
        const std::vector<uint8_t> bytes = LinkFixture::MakePackage();
        package->m_PackageData.assign(bytes.begin(), bytes.end());
    }
    void TearDown() override
    {
        materials.clear();
        package->Release(kMemSubstance);
    }

    // A material with the colour input and the given outputs (graph UIDs), stored as identified by
    // the package: index and identifier known.
    ProceduralMaterialData& AddMaterial(const char* prototype, std::vector<uint32_t> graphOutputs)
    {
        materials.emplace_back(new ProceduralMaterialData());
        ProceduralMaterialData& data = *materials.back();
        data.materialID = int32_t(materials.size());
        data.prototypeName = prototype;
        data.SetPackageData(package);
        SubstanceInput colour;
        colour.name = "colour";
        colour.internalType = 3;
        colour.internalIndex = 2;
        colour.internalIdentifier = LinkFixture::kColourInput;
        colour.value.scalar[0] = 0.2f;
        colour.value.scalar[1] = 0.4f;
        colour.value.scalar[2] = 0.6f;
        colour.value.scalar[3] = 0.8f;
        colour.alteredTexturesUID = {LinkFixture::kGradientOutput};
        data.inputs.push_back(colour);
        for (uint32_t uid : graphOutputs)
        {
            ProceduralTextureOutput output;
            output.textureID = 1000 + int32_t(uid);
            output.uploadFormat = kTexFormatRGBA32;
            output.substanceTextureUID = uint64_t(uid) << 32;
            data.outputs.push_back(output);
        }
        return data;
    }

    void Link()
    {
        std::vector<ProceduralMaterialData*> list;
        for (auto& material : materials)
            list.push_back(material.get());
        PackSubstances(list);
    }

    // The first pixel of a linked output, computed on the material's kit handle with its inputs.
    std::vector<uint8_t> FirstPixel(ProceduralMaterialData& data, size_t output)
    {
        KitSubstanceHandle& handle = *static_cast<KitSubstanceHandle*>(data.linkedData->record.handle);
        for (const SubstanceInput& input : data.inputs)
            if (input.internalIndex != ~0u)
            {
                EXPECT_EQ(handle.SetInput(0, input.internalIndex, uint32_t(input.internalType), input.value.scalar), 0);
            }
        const uint32_t uid = GetProceduralLinkedUID(data.outputs[output]);
        EXPECT_EQ(handle.PushOutputs(0x2, &uid, 1), 0);
        EXPECT_EQ(handle.Start(nullptr, nullptr), 0);
        if (handle.GetResults().empty())
            return {};
        return std::vector<uint8_t>(handle.GetResults()[0].pixels.begin(), handle.GetResults()[0].pixels.begin() + 4);
    }

    static uint32_t DescribedInputs(const ProceduralMaterialData& data)
    {
        KitSubstanceHandle& handle = *static_cast<KitSubstanceHandle*>(data.linkedData->record.handle);
        ProceduralKit::InputDesc desc;
        uint32_t count = 0;
        while (handle.GetInputDesc(count, desc) == 0)
            ++count;
        return count;
    }

    SubstanceArchiveData* package = nullptr;
    std::vector<std::unique_ptr<ProceduralMaterialData>> materials;
};
} // namespace

TEST_F(ProceduralLinkingTest, ABatchSharesOneLinkAndPushesAPackageAgainOnlyForARepeatedPrototype)
{
    struct Case
    {
        const char* first;
        const char* second;
        uint32_t described; // inputs of the linked data: one graph copy has three
    } cases[] = {{"Bricks", "Tiles", 3}, {"Bricks", "Bricks", 6}};
    for (const Case& c : cases)
    {
        materials.clear();
        ProceduralMaterialData& first = AddMaterial(c.first, {LinkFixture::kConstantOutput});
        ProceduralMaterialData& second = AddMaterial(c.second, {LinkFixture::kConstantOutput});
        second.inputs[0].value.scalar[0] = 1.0f;
        Link();
        ASSERT_NE(first.linkedData, nullptr) << c.second;
        EXPECT_EQ(first.linkedData, second.linkedData) << c.second;
        EXPECT_EQ(first.linkedData->users.load(), 2);
        EXPECT_EQ(first.linkedData->refCount.load(), 2);
        EXPECT_NE(first.flags & kProceduralLinkedNow, 0u);
        EXPECT_NE(second.flags & kProceduralLinkedNow, 0u);
        EXPECT_EQ(DescribedInputs(first), c.described) << c.second;
        EXPECT_FALSE(package->pushed) << "the batch leaves the package unpushed";
        EXPECT_TRUE(package->pushedNames.empty());
        if (c.described == 6)
        {
            // The second copy's identifiers were renamed: its inputs and outputs follow.
            EXPECT_NE(second.inputs[0].linkedIdentifier, second.inputs[0].internalIdentifier);
            EXPECT_EQ(second.inputs[0].internalIndex, 5u);
            EXPECT_EQ(FirstPixel(second, 0), (std::vector<uint8_t>{255, 102, 153, 204}));
        }
        EXPECT_EQ(FirstPixel(first, 0), (std::vector<uint8_t>{51, 102, 153, 204}));
    }
}

TEST_F(ProceduralLinkingTest, OutputChannelsFollowTheTextureLayout)
{
    // Colour (51, 102, 153, 204); the gradient starts at the colour, so its pixel 0 is the same.
    struct Case
    {
        const char* what;
        int usageMode;
        int uploadFormat;
        int alphaSource;
        bool grayscale;
        bool inverted;
        std::vector<uint8_t> pixel;
    } cases[] = {
        {"plain copy", 0, kTexFormatRGBA32, 0, true, false, {51, 102, 153, 204}},
        {"normal map, mode 4", 4, kTexFormatRGBA32, 0, true, false, {51, 153, 153, 204}},
        {"normal map, mode 3", 3, kTexFormatRGBA32, 0, true, false, {153, 153, 153, 51}},
        {"ARGB order", 0, kTexFormatARGB32, 0, true, false, {204, 51, 102, 153}},
        {"grey alpha source", 0, kTexFormatRGBA32, 7, true, false, {51, 102, 153, 51}},
        {"alpha source's alpha, inverted", 0, kTexFormatRGBA32, 7, false, true, {51, 102, 153, 51}},
    };
    for (const Case& c : cases)
    {
        materials.clear();
        ProceduralMaterialData& data = AddMaterial("Bricks", {LinkFixture::kConstantOutput});
        ProceduralTextureOutput& output = data.outputs[0];
        output.usageMode = c.usageMode;
        output.uploadFormat = c.uploadFormat;
        output.alphaSource = c.alphaSource;
        output.alphaSourceIsGrayscale = c.grayscale;
        output.alphaSourceIsInverted = c.inverted;
        if (c.alphaSource != 0)
            output.alphaSourceUID = uint64_t(LinkFixture::kGradientOutput) << 32;
        Link();
        ASSERT_NE(data.linkedData, nullptr) << c.what;
        EXPECT_EQ(output.shuffleSource, LinkFixture::kConstantOutput) << c.what;
        EXPECT_NE(GetProceduralLinkedUID(output), LinkFixture::kConstantOutput) << c.what;
        EXPECT_EQ(FirstPixel(data, 0), c.pixel) << c.what;
        // An input that alters the alpha source alters the output as well.
        EXPECT_EQ(data.inputs[0].alteredTexturesUID.count(LinkFixture::kConstantOutput), c.alphaSource != 0 ? 1u : 0u)
            << c.what;
    }
}

TEST_F(ProceduralLinkingTest, ALinkKeptInThePackageIsReusedAndStaysThePackages)
{
    ProceduralMaterialData& data = AddMaterial("Bricks", {LinkFixture::kConstantOutput});
    data.flags |= kProceduralLinkedInPackage;
    Link();
    ASSERT_NE(data.linkedData, nullptr);
    ASSERT_TRUE(package->HasLinkedData("Bricks"));
    EXPECT_EQ(data.linkedData->data, package->GetLinkedData("Bricks"));
    EXPECT_TRUE(data.linkedData->ownedByPackage);

    // The next material of the prototype links on the stored data without linking again.
    ProceduralMaterialData& again = AddMaterial("Bricks", {LinkFixture::kConstantOutput});
    again.flags |= kProceduralLinkedInPackage;
    std::vector<ProceduralMaterialData*> list = {&again};
    LogCapture log;
    PackSubstances(list);
    ASSERT_NE(again.linkedData, nullptr);
    EXPECT_NE(again.linkedData, data.linkedData);
    EXPECT_EQ(again.linkedData->data, package->GetLinkedData("Bricks"));
    EXPECT_FALSE(log.Contains("Trying to save linked substance data"));
    EXPECT_EQ(FirstPixel(again, 0), (std::vector<uint8_t>{51, 102, 153, 204}));
    materials.clear(); // the holders go; the package's block stays
    EXPECT_EQ(package->GetLinkedData("Bricks")[0], 'Z');

    // In a batch of two the link is the holder's own copy, whatever the flags say.
    AddMaterial("Bricks", {LinkFixture::kConstantOutput}).flags |= kProceduralLinkedInPackage;
    AddMaterial("Tiles", {LinkFixture::kGradientOutput});
    Link();
    ASSERT_NE(materials[0]->linkedData, nullptr);
    EXPECT_FALSE(materials[0]->linkedData->ownedByPackage);
    EXPECT_NE(materials[0]->linkedData->data, package->GetLinkedData("Bricks"));
}

TEST_F(ProceduralLinkingTest, FailuresMarkOnlyTheMaterialThatFailed)
{
    ProceduralMaterialData& good = AddMaterial("Bricks", {LinkFixture::kConstantOutput});
    ProceduralMaterialData& unknownOutput = AddMaterial("Bricks", {77});
    ProceduralMaterialData& unknownInput = AddMaterial("Tiles", {LinkFixture::kGradientOutput});
    unknownInput.inputs[0].internalIdentifier = 999;
    ProceduralMaterialData& baked = AddMaterial("Baked", {LinkFixture::kConstantOutput});
    baked.loadingBehavior = 3;
    LogCapture log;
    Link();
    EXPECT_TRUE(log.Contains("Failed to pack substance (ShuffleOutputs, 2)"));
    EXPECT_TRUE(log.Contains("Failed to pack substances (SubstanceInputDesc)"));
    EXPECT_NE(good.linkedData, nullptr);
    EXPECT_EQ(good.flags & kProceduralBroken, 0u);
    for (ProceduralMaterialData* failed : {&unknownOutput, &unknownInput})
    {
        EXPECT_EQ(failed->linkedData, nullptr);
        EXPECT_NE(failed->flags & kProceduralBroken, 0u);
        EXPECT_EQ(failed->flags & kProceduralLinkedNow, 0u);
    }
    EXPECT_EQ(baked.linkedData, nullptr) << "baked materials are never linked";
    EXPECT_EQ(baked.flags & kProceduralBroken, 0u);
    EXPECT_EQ(good.linkedData->users.load(), 1);
}

TEST_F(ProceduralLinkingTest, InputsNotYetIdentifiedAreFoundByTheirIndexInThePackage)
{
    ProceduralMaterialData& data = AddMaterial("Bricks", {LinkFixture::kConstantOutput});
    SubstanceInput size;
    size.name = "$outputsize";
    size.internalType = 8;
    size.internalIndex = 0;
    data.inputs.insert(data.inputs.begin(), size);
    data.inputs[1].internalIdentifier = 0;
    Link();
    ASSERT_NE(data.linkedData, nullptr);
    EXPECT_EQ(data.inputs[0].internalIdentifier, LinkFixture::kOutputSizeInput);
    EXPECT_EQ(data.inputs[1].internalIdentifier, LinkFixture::kColourInput);
    EXPECT_EQ(data.inputs[1].internalIndex, 2u);
}
