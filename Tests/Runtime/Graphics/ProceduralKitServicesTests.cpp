#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/ProceduralCache.h"
#include "Runtime/Textures/ProceduralKitServices.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/ProceduralTexture.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/ProceduralPackage/ProceduralPackageFixture.h"

namespace
{
namespace KitFixture = ProceduralPackageFixture;

// Keeps the last pixels uploaded into each texture.
class KitServicesRecordingDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID id, TextureDimension, const uint8_t* data, int, int width, int height, int,
                         int, uint32_t, int, int) override
    {
        if (data != nullptr)
            uploads[id] = std::vector<uint8_t>(data, data + size_t(width) * size_t(height) * 4);
    }
    std::map<uint32_t, std::vector<uint8_t>> uploads;
};

template<class T>
T* KitServicesMake()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

class ProceduralKitServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        gGraphicsCaps.maxTextureSize = 4096;
        SetGfxDevice(&device);
        InstallProceduralKitServices();
        SubstanceSystem::Create();
        system = GetSubstanceSystem();
        ASSERT_NE(system, nullptr);

        archive = KitServicesMake<SubstanceArchive>();
        const std::vector<uint8_t> package = KitFixture::MakePackage();
        archive->GetData().m_PackageData.assign(package.begin(), package.end());
        for (uint32_t uid : {KitFixture::kConstantOutput, KitFixture::kGradientOutput})
        {
            ProceduralTexture* texture = KitServicesMake<ProceduralTexture>();
            texture->GetOutput().format = 1; // raw
            texture->GetOutput().substanceTextureUID = uid;
            texture->PostLoadThreaded();
            texture->PostLoad(kPostLoadCreated);
            textures.push_back(texture);
        }
        material = KitServicesMake<ProceduralMaterial>();
        material->SetSubstancePackageID(archive->GetInstanceID());
        for (ProceduralTexture* texture : textures)
            material->GetTextures().push_back(PPtr<ProceduralTextureReference>(texture->GetInstanceID()));
    }
    void TearDown() override
    {
        if (system != nullptr)
            system->WaitForCompletion(nullptr);
        for (Object* object : std::vector<Object*>{material, textures[0], textures[1], archive})
            if (object != nullptr)
                DeleteObject(object);
        SubstanceSystem::Destroy();
        UninstallProceduralKitServices();
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
    }

    void AddInput(const char* name, int internalType, std::vector<float> value)
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = internalType;
        for (size_t i = 0; i < value.size(); ++i)
            input.value.scalar[i] = value[i];
        input.alteredTexturesUID = {KitFixture::kConstantOutput, KitFixture::kGradientOutput};
        material->GetData().inputs.push_back(input);
    }

    std::vector<uint8_t> ReadBack(ProceduralTexture* texture)
    {
        std::vector<uint8_t> out(size_t(texture->GetDataWidth() * texture->GetDataHeight() * 4));
        ImageDescriptor image;
        image.format = kTexFormatRGBA32;
        image.width = texture->GetDataWidth();
        image.height = texture->GetDataHeight();
        image.rowBytes = image.width * 4;
        image.data = out.data();
        EXPECT_TRUE(texture->ExtractImage(image));
        return out;
    }

    KitServicesRecordingDevice device;
    SubstanceSystem* system = nullptr;
    SubstanceArchive* archive = nullptr;
    std::vector<ProceduralTexture*> textures;
    ProceduralMaterial* material = nullptr;
};
} // namespace

TEST_F(ProceduralKitServicesTest, LoadGeneratesAndAnInputChangeRegenerates)
{
    AddInput("$outputsize", 8, {2, 1});
    AddInput("colour", 3, {1, 0, 0, 1});
    material->GetData().flags |= kProceduralReadable;
    material->PostLoad(kPostLoadCreated);
    system->WaitForCompletion(nullptr);

    EXPECT_EQ(material->GetPendingGenerations(), 0);
    ASSERT_EQ(textures[0]->GetDataWidth(), 4);
    ASSERT_EQ(textures[0]->GetDataHeight(), 2);
    EXPECT_EQ(textures[0]->GetOutput().uploadState, kProceduralUploadGenerated);
    const std::vector<uint8_t> red = {255, 0, 0, 255};
    std::vector<uint8_t> constant = ReadBack(textures[0]);
    for (size_t i = 0; i < constant.size(); i += 4)
        ASSERT_EQ(std::vector<uint8_t>(constant.begin() + std::ptrdiff_t(i), constant.begin() + std::ptrdiff_t(i) + 4), red) << i;
    EXPECT_EQ(device.uploads[textures[0]->GetTextureID()], constant);
    std::vector<uint8_t> gradient = ReadBack(textures[1]);
    EXPECT_EQ(std::vector<uint8_t>(gradient.begin(), gradient.begin() + 4), red);
    EXPECT_EQ(std::vector<uint8_t>(gradient.begin() + 12, gradient.begin() + 16), (std::vector<uint8_t>{255, 255, 255, 255}));

    SubstanceValue green;
    green.scalar[1] = green.scalar[3] = 1;
    material->SetInputValueByName("colour", green);
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    constant = ReadBack(textures[0]);
    EXPECT_EQ(std::vector<uint8_t>(constant.begin(), constant.begin() + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(device.uploads[textures[0]->GetTextureID()], constant);
    gradient = ReadBack(textures[1]);
    EXPECT_EQ(std::vector<uint8_t>(gradient.begin(), gradient.begin() + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(ProceduralKitServicesTest, AMaterialWhosePackageDoesNotReadCannotBeGenerated)
{
    archive->GetData().m_PackageData.resize(5);
    AddInput("colour", 3, {1, 0, 0, 1});
    LogCapture log;
    material->PostLoad(kPostLoadCreated);
    system->WaitForCompletion(nullptr);
    EXPECT_TRUE(log.Contains("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"));
    EXPECT_NE(material->GetData().flags & kProceduralBroken, 0u);
    EXPECT_NE(textures[0]->GetOutput().uploadState, kProceduralUploadGenerated);
}

TEST_F(ProceduralKitServicesTest, AnInputTheKitDoesNotKnowFailsTheLink)
{
    AddInput("roughness", 0, {0.5f});
    LogCapture log;
    material->PostLoad(kPostLoadCreated);
    system->WaitForCompletion(nullptr);
    EXPECT_TRUE(log.Contains("Failed to pack substances (SubstanceInputDesc)"));
    EXPECT_NE(material->GetData().flags & kProceduralBroken, 0u);
}

namespace
{
std::string KitServicesCacheFolder(const std::string& name, bool create)
{
    const std::string folder = testing::TempDir() + "procedural_kit_cache/" + name;
    if (create)
        std::filesystem::create_directories(folder);
    return std::filesystem::is_directory(folder) ? folder : std::string();
}
} // namespace

TEST_F(ProceduralKitServicesTest, CachedOutputsAreUsedUntilAnInputChanges)
{
    std::filesystem::remove_all(testing::TempDir() + "procedural_kit_cache");
    SetProceduralCacheFolderProvider(&KitServicesCacheFolder);
    AddInput("$outputsize", 8, {2, 1});
    AddInput("colour", 3, {1, 0, 0, 1});
    ProceduralMaterialData& data = material->GetData();
    data.flags |= kProceduralReadable;
    data.loadingBehavior = 4;
    data.hash.bytes[0] = 1;
    data.hash.bytes[2] = 255;
    material->PostLoad(kPostLoadCreated);
    system->WaitForCompletion(nullptr);

    const std::string folder = KitServicesCacheFolder("001000255" + std::string(39, '0'), false);
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(material->GetData().flags & kProceduralCacheWritten, 0u);
    const std::string constantFile = folder + "/1.cache", gradientFile = folder + "/2.cache";
    ProceduralCacheEntry entry;
    ASSERT_TRUE(ReadProceduralCacheFile(constantFile, entry));
    EXPECT_EQ(entry.width, 4);
    EXPECT_EQ(entry.height, 2);
    EXPECT_EQ(entry.pixels, ReadBack(textures[0]));

    // A hand-made blue constant is taken from the cache; the gradient's file is a byte short, so it
    // is deleted and generated.
    entry.pixels.assign(entry.pixels.size(), 0);
    for (size_t i = 2; i < entry.pixels.size(); i += 4)
        entry.pixels[i] = entry.pixels[i + 1] = 255;
    ASSERT_TRUE(WriteProceduralCacheFile(constantFile, entry));
    std::filesystem::resize_file(gradientFile, std::filesystem::file_size(gradientFile) - 1);
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(ReadBack(textures[0]), entry.pixels);
    const std::vector<uint8_t> gradient = ReadBack(textures[1]);
    EXPECT_EQ(std::vector<uint8_t>(gradient.begin(), gradient.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_FALSE(std::filesystem::exists(gradientFile));

    // An input changed: the cache is neither read nor written.
    SubstanceValue red;
    red.scalar[0] = red.scalar[3] = 1;
    red.scalar[1] = 0.5f;
    material->SetInputValueByName("colour", red);
    EXPECT_NE(material->GetData().flags & kProceduralCacheStale, 0u);
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    const std::vector<uint8_t> constant = ReadBack(textures[0]);
    EXPECT_EQ(std::vector<uint8_t>(constant.begin(), constant.begin() + 4), (std::vector<uint8_t>{255, 128, 0, 255}));
    EXPECT_FALSE(std::filesystem::exists(gradientFile));
    SetProceduralCacheFolderProvider(nullptr);
    std::filesystem::remove_all(testing::TempDir() + "procedural_kit_cache");
}

TEST_F(ProceduralKitServicesTest, IntegerInputsAreTruncatedAndBuiltInSizeIsNotPushed)
{
    // "$outputsize" holds log2 sides: 2.9 x 1.9 pushes 2 x 1 (4 x 2 pixels); with the size built into
    // the link it is not pushed and the package's 2 x 2 (4 x 4 pixels) stays.
    AddInput("$outputsize", 8, {2.9f, 1.9f});
    AddInput("colour", 3, {1, 0, 0, 1});
    material->PostLoad(kPostLoadCreated);
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(textures[0]->GetDataWidth(), 4);
    EXPECT_EQ(textures[0]->GetDataHeight(), 2);

    ProceduralMaterial* builtIn = KitServicesMake<ProceduralMaterial>();
    ProceduralTexture* output = KitServicesMake<ProceduralTexture>();
    output->GetOutput().format = 1;
    output->GetOutput().substanceTextureUID = KitFixture::kConstantOutput;
    output->PostLoadThreaded();
    output->PostLoad(kPostLoadCreated);
    builtIn->SetSubstancePackageID(archive->GetInstanceID());
    builtIn->GetTextures().push_back(PPtr<ProceduralTextureReference>(output->GetInstanceID()));
    SubstanceInput size;
    size.name = "$outputsize";
    size.internalType = 8;
    size.value.scalar[0] = size.value.scalar[1] = 1;
    builtIn->GetData().inputs.push_back(size);
    builtIn->GetData().flags |= kProceduralConstSizeAndSeed;
    builtIn->PostLoad(kPostLoadCreated);
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(output->GetDataWidth(), 4);
    EXPECT_EQ(output->GetDataHeight(), 4);
    DeleteObject(builtIn);
    DeleteObject(output);
}
