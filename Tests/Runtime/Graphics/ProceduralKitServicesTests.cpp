#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"
#include "Runtime/Textures/Image/TextureDecompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/ProceduralCache.h"
#include "Runtime/Textures/ProceduralKitServices.h"
#include "Runtime/Textures/ProceduralLinking.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/ProceduralTexture.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/ProceduralPackage/ProceduralPackageFixture.h"
#include "Tests/Support/TestFolders.h"
#include "Tests/Runtime/Graphics/TestDeviceInUse.h"

namespace
{
namespace KitFixture = ProceduralPackageFixture;

// Keeps the last pixels uploaded into each texture (its first level) and their format.
class KitServicesRecordingDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID id, TextureDimension, const uint8_t* data, int, int width, int height, int format,
                         int, uint32_t, int, int) override
    {
        if (data != nullptr)
            uploads[id] = std::vector<uint8_t>(data, data + size_t(ComputeImageSize(width, height, TextureFormat(format))));
        uploadFormats[id] = format;
    }
    std::map<uint32_t, std::vector<uint8_t>> uploads;
    std::map<uint32_t, int> uploadFormats;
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
        UseTestDevice(device);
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
            texture->GetOutput().substanceTextureUID = uint64_t(uid) << 32 | uid;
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
        DropTestDevice();
    }

    // The kit index of an input of the fixture package (an unknown name gets one past its inputs).
    static uint32_t FixtureIndex(const std::string& name)
    {
        return name == "$outputsize" ? 0u : name == "$randomseed" ? 1u : name == "colour" ? 2u : 3u;
    }

    void AddInput(const char* name, int internalType, std::vector<float> value)
    {
        SubstanceInput input;
        input.name = name;
        input.internalIndex = FixtureIndex(name);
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
    // Linked on first use; the first outputs integrated give the link's user back.
    ASSERT_NE(material->GetData().linkedData, nullptr);
    EXPECT_NE(material->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(system->GetArchiveMaterials(material->GetSubstanceHandle()), std::set<int>{material->GetInstanceID()});
    EXPECT_EQ(material->GetData().flags & kProceduralLinkedNow, 0u);
    EXPECT_EQ(material->GetData().linkedData->users.load(), 0);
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
    // Inputs not yet identified are looked up in the package first; identified ones go straight to
    // the push.
    struct Case
    {
        uint32_t identifier;
        const char* message;
    } cases[] = {{0, "Failed to initialize substance linker"},
                 {KitFixture::kColourInput, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"}};
    archive->GetData().m_PackageData.resize(5);
    AddInput("colour", 3, {1, 0, 0, 1});
    for (const Case& c : cases)
    {
        ProceduralMaterial* broken = KitServicesMake<ProceduralMaterial>();
        broken->SetSubstancePackageID(archive->GetInstanceID());
        broken->GetTextures() = material->GetTextures();
        broken->GetData().inputs = material->GetData().inputs;
        broken->GetData().inputs[0].internalIdentifier = c.identifier;
        LogCapture log;
        broken->PostLoad(kPostLoadCreated);
        system->WaitForCompletion(nullptr);
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_NE(broken->GetData().flags & kProceduralBroken, 0u);
        EXPECT_EQ(broken->GetData().linkedData, nullptr);
        EXPECT_NE(textures[0]->GetOutput().uploadState, kProceduralUploadGenerated);
        DeleteObject(broken);
    }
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
// A disk cache under the test's temporary folder: the index of each folder is kept in memory, Reserve
// answers what the test says and counts the bytes asked for.
class KitServicesDiskCache final : public ProceduralDiskCache
{
public:
    std::string root = TestRunFolder() + "/procedural_kit_cache/";
    std::map<std::string, std::vector<std::string>> indices;
    std::map<std::string, int> touches;
    std::vector<std::string> notBackedUp;
    uint64_t reserved = 0;
    bool roomForMore = true;

    std::string GetFolder(const std::string& name, bool create) override
    {
        const std::string folder = root + name;
        if (create)
            std::filesystem::create_directories(folder);
        return std::filesystem::is_directory(folder) ? folder : std::string();
    }
    bool ReadFolderIndex(const std::string& folder, uint64_t* time, std::vector<std::string>* names) override
    {
        auto found = indices.find(folder);
        if (found == indices.end())
            return false;
        *time = 0;
        *names = found->second;
        return true;
    }
    size_t WriteFolderIndex(const std::string& folder, const std::vector<std::string>& names) override
    {
        indices[folder] = names;
        return 1;
    }
    void Touch(const std::string& folder, uint64_t) override { ++touches[folder]; }
    bool Reserve(uint64_t bytes) override
    {
        reserved += bytes;
        return roomForMore;
    }
    void UpdateFolderSize(const std::string&) override {}
    void ExcludeFromBackup(const std::string& path) override { notBackedUp.push_back(path); }
    void DeleteFolder(const std::string& folder) override
    {
        std::filesystem::remove_all(folder);
        indices.erase(folder);
    }
    uint64_t Now() override { return 1; }
};
} // namespace

TEST_F(ProceduralKitServicesTest, CachedOutputsAreUsedUntilAnInputChanges)
{
    KitServicesDiskCache cache;
    std::filesystem::remove_all(cache.root);
    SetProceduralDiskCache(&cache);
    AddInput("$outputsize", 8, {2, 1});
    AddInput("colour", 3, {1, 0, 0, 1});
    ProceduralMaterialData& data = material->GetData();
    data.flags |= kProceduralReadable;
    data.loadingBehavior = 4;
    data.hash.bytes[0] = 1;
    data.hash.bytes[2] = 255;
    material->PostLoad(kPostLoadCreated);
    system->WaitForCompletion(nullptr);

    const std::string folder = cache.GetFolder("001000255" + std::string(39, '0'), false);
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(material->GetData().flags & kProceduralCacheWritten, 0u);
    EXPECT_EQ(cache.indices[folder], (std::vector<std::string>{"1.cache", "2.cache"}));
    // Outputs carry their full mip chain: 4 x 2, 2 x 1 and 1 x 1.
    const size_t chain = (8 + 2 + 1) * 4;
    EXPECT_EQ(cache.reserved, 2u * (chain + 12)) << "room is made for each file and its header";
    EXPECT_EQ(cache.notBackedUp, (std::vector<std::string>{folder + "/1.cache", folder + "/2.cache"}));
    const std::string constantFile = folder + "/1.cache", gradientFile = folder + "/2.cache";
    ProceduralCacheEntry entry;
    ASSERT_TRUE(ReadProceduralCacheFile(constantFile, entry));
    EXPECT_EQ(entry.width, 4);
    EXPECT_EQ(entry.height, 2);
    EXPECT_EQ(entry.mipCount, 3);
    ASSERT_EQ(entry.pixels.size(), chain);
    EXPECT_EQ(std::vector<uint8_t>(entry.pixels.begin(), entry.pixels.begin() + 32), ReadBack(textures[0]));
    EXPECT_EQ(std::vector<uint8_t>(entry.pixels.end() - 4, entry.pixels.end()), (std::vector<uint8_t>{255, 0, 0, 255}));
    ProceduralCacheEntry gradientEntry;
    ASSERT_TRUE(ReadProceduralCacheFile(folder + "/2.cache", gradientEntry));
    // Red to white over four texels: the 1 x 1 level is the mean of each row's mean.
    EXPECT_EQ(std::vector<uint8_t>(gradientEntry.pixels.end() - 4, gradientEntry.pixels.end()),
              (std::vector<uint8_t>{255, 128, 128, 255}));

    // A hand-made blue constant is taken from the cache; the gradient's file is a byte short, so it
    // is deleted, dropped from the index and generated.
    entry.pixels.assign(entry.pixels.size(), 0);
    for (size_t i = 2; i < entry.pixels.size(); i += 4)
        entry.pixels[i] = entry.pixels[i + 1] = 255;
    ASSERT_TRUE(WriteProceduralCacheFile(constantFile, entry));
    std::filesystem::resize_file(gradientFile, std::filesystem::file_size(gradientFile) - 1);
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(ReadBack(textures[0]), std::vector<uint8_t>(entry.pixels.begin(), entry.pixels.begin() + 32));
    const std::vector<uint8_t> gradient = ReadBack(textures[1]);
    EXPECT_EQ(std::vector<uint8_t>(gradient.begin(), gradient.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_FALSE(std::filesystem::exists(gradientFile));
    EXPECT_EQ(cache.indices[folder], (std::vector<std::string>{"1.cache"}));
    EXPECT_EQ(cache.touches[folder], 1);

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
    EXPECT_EQ(cache.touches[folder], 1);
    SetProceduralDiskCache(nullptr);
    std::filesystem::remove_all(cache.root);
}

// An output linked for a block format is encoded on the worker: the disk cache holds it in its upload
// format (kit code 7 for PVRTC) and gives it back to the texture as such.
TEST_F(ProceduralKitServicesTest, BlockFormatOutputsAreCachedInTheirUploadFormat)
{
    KitServicesDiskCache cache;
    std::filesystem::remove_all(cache.root);
    SetProceduralDiskCache(&cache);
    textures[0]->GetOutput().format = 0;
    textures[0]->PostLoadThreaded();
    AddInput("$outputsize", 8, {2, 1});
    AddInput("colour", 3, {0, 0, 1, 1});
    ProceduralMaterialData& data = material->GetData();
    data.loadingBehavior = 4;
    data.hash.bytes[0] = 2;
    material->PostLoad(kPostLoadCreated);
    system->WaitForCompletion(nullptr);

    const std::string folder = cache.GetFolder("002" + std::string(45, '0'), false);
    ASSERT_FALSE(folder.empty());
    ProceduralCacheEntry entry;
    ASSERT_TRUE(ReadProceduralCacheFile(folder + "/1.cache", entry));
    EXPECT_EQ(entry.pixelFormat, 7);
    EXPECT_EQ(entry.pixels.size(), size_t(ComputeMipChainSize(4, 2, kTexFormatPVRTC_RGBA4, 3)));
    const uint32_t id = textures[0]->GetTextureID();
    EXPECT_EQ(device.uploadFormats[id], kTexFormatPVRTC_RGBA4);
    EXPECT_EQ(device.uploads[id], std::vector<uint8_t>(entry.pixels.begin(), entry.pixels.begin() + 32))
        << "the first level uploaded is the one cached";

    // Generated again from the cache: the same blocks reach the texture.
    device.uploads.clear();
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(device.uploadFormats[id], kTexFormatPVRTC_RGBA4);
    ASSERT_EQ(device.uploads[id].size(), 32u);
    std::vector<uint8_t> pixels(4 * 2 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 4, 2, device.uploads[id].data(), 32, 4, 2,
                                              pixels.data()));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    SetProceduralDiskCache(nullptr);
    std::filesystem::remove_all(cache.root);
}

TEST_F(ProceduralKitServicesTest, ACacheWithoutRoomKeepsNoFileAndNoFolder)
{
    KitServicesDiskCache cache;
    std::filesystem::remove_all(cache.root);
    cache.roomForMore = false;
    SetProceduralDiskCache(&cache);
    AddInput("colour", 3, {1, 0, 0, 1});
    material->GetData().loadingBehavior = 4;
    material->PostLoad(kPostLoadCreated);
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(textures[0]->GetOutput().uploadState, kProceduralUploadGenerated);
    EXPECT_EQ(material->GetData().flags & kProceduralCacheWritten, 0u);
    EXPECT_TRUE(cache.GetFolder(std::string(48, '0'), false).empty());
    EXPECT_TRUE(cache.indices.empty());
    SetProceduralDiskCache(nullptr);
    std::filesystem::remove_all(cache.root);
}

TEST_F(ProceduralKitServicesTest, IntegerInputsAreTruncatedAndABuiltInSizeIsFixedByTheLink)
{
    // "$outputsize" holds log2 sides: 2.9 x 1.9 pushes 2 x 1 (4 x 2 pixels); with the size built into
    // the link it is never pushed: the linked data holds it as a constant (1 x 1: 2 x 2 pixels), and
    // the input has no place among the linked inputs.
    AddInput("$outputsize", 8, {2.9f, 1.9f});
    AddInput("colour", 3, {1, 0, 0, 1});
    material->PostLoad(kPostLoadCreated);
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(textures[0]->GetDataWidth(), 4);
    EXPECT_EQ(textures[0]->GetDataHeight(), 2);

    ProceduralMaterial* builtIn = KitServicesMake<ProceduralMaterial>();
    ProceduralTexture* output = KitServicesMake<ProceduralTexture>();
    output->GetOutput().format = 1;
    output->GetOutput().substanceTextureUID = uint64_t(KitFixture::kConstantOutput) << 32;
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
    EXPECT_EQ(builtIn->GetData().flags & kProceduralBroken, 0u);
    EXPECT_EQ(builtIn->GetData().inputs[0].internalIndex, ~0u);
    EXPECT_EQ(output->GetDataWidth(), 2);
    EXPECT_EQ(output->GetDataHeight(), 2);
    DeleteObject(builtIn);
    DeleteObject(output);
}

namespace
{
// A readable 4 x 4 RGBA32 texture whose pixel i is (i * 16, 255 - i * 16, 7, 255), or one colour.
Texture2D* KitServicesPicture(const uint8_t* colour = nullptr)
{
    Texture2D* picture = KitServicesMake<Texture2D>();
    EXPECT_TRUE(picture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    uint8_t* pixels = picture->GetRawImageData();
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t own[4] = {uint8_t(i * 16), uint8_t(255 - i * 16), 7, 255};
        std::memcpy(pixels + i * 4, colour != nullptr ? colour : own, 4);
    }
    return picture;
}
} // namespace

TEST_F(ProceduralKitServicesTest, ImageInputsTakeTheTexturesPixelsAtEveryComputation)
{
    const std::vector<uint8_t> package = KitFixture::MakeImagePackage();
    archive->GetData().m_PackageData.assign(package.begin(), package.end());
    Texture2D* picture = KitServicesPicture();
    Texture2D* hidden = KitServicesPicture();
    hidden->SetIsReadable(false);
    struct Case
    {
        const char* what;
        Texture2D* texture;
        const char* error;
    } cases[] = {{"readable texture", picture, nullptr},
                 {"no texture", nullptr, nullptr},
                 {"texture kept only on the device", hidden, "Texture input is not in RAM"}};
    for (const Case& c : cases)
    {
        ProceduralMaterial* imaged = KitServicesMake<ProceduralMaterial>();
        imaged->SetSubstancePackageID(archive->GetInstanceID());
        imaged->GetTextures().push_back(PPtr<ProceduralTextureReference>(textures[0]->GetInstanceID()));
        SubstanceInput input;
        input.name = "picture";
        input.internalType = 5;
        input.type = kSubstanceInputTexture;
        input.internalIndex = 1;
        input.value.texture = PPtr<Texture2D>(c.texture != nullptr ? c.texture->GetInstanceID() : 0);
        input.alteredTexturesUID = {KitFixture::kPictureOutput};
        imaged->GetData().inputs.push_back(input);
        textures[0]->ResetUploadedSize();
        textures[0]->GetOutput().generated = false;
        LogCapture log;
        imaged->PostLoad(kPostLoadCreated);
        system->WaitForCompletion(nullptr);
        ASSERT_EQ(textures[0]->GetOutput().uploadState, kProceduralUploadGenerated) << c.what;
        const std::vector<uint8_t>& uploaded = device.uploads[textures[0]->GetTextureID()];
        ASSERT_EQ(uploaded.size(), 64u) << c.what;
        for (int i = 0; i < 16; ++i)
        {
            std::vector<uint8_t> expected = {0, 0, 0, 0};
            if (c.texture == picture)
                expected = {uint8_t(i * 16), uint8_t(255 - i * 16), 7, 255};
            else if (c.texture == hidden)
                expected = {255, 0, 0, 255};
            ASSERT_EQ(std::vector<uint8_t>(uploaded.begin() + i * 4, uploaded.begin() + i * 4 + 4), expected)
                << c.what << " pixel " << i;
        }
        EXPECT_EQ(c.error != nullptr && log.ContainsSubstring(c.error), c.error != nullptr) << c.what;
        // Back at its idle budget after the link batch, the handle keeps no staging image.
        ASSERT_NE(imaged->GetSubstanceHandle(), nullptr) << c.what;
        EXPECT_TRUE(static_cast<KitSubstanceHandle*>(imaged->GetSubstanceHandle())->staging.empty()) << c.what;

        if (c.texture == picture)
        {
            // Nothing changed on the material, yet the new pixels of its image are taken.
            std::memset(picture->GetRawImageData(), 9, 64);
            imaged->RebuildTextures();
            system->WaitForCompletion(nullptr);
            EXPECT_EQ(device.uploads[textures[0]->GetTextureID()], std::vector<uint8_t>(64, 9));
        }
        DeleteObject(imaged);
    }
    DeleteObject(picture);
    DeleteObject(hidden);
}

TEST_F(ProceduralKitServicesTest, ImageInputRequestsAreConvertedToTheLayoutTheKitAsksFor)
{
    const std::vector<uint8_t> bytes = KitFixture::MakeImagePackage();
    ProceduralKit::Package package;
    ASSERT_TRUE(ProceduralKit::ReadPackage(bytes.data(), bytes.size(), package, nullptr));
    KitSubstanceHandle* handle = ZORVO_NEW(KitSubstanceHandle, kMemSubstance)(package);
    const uint8_t white[4] = {255, 255, 255, 255}, grey[4] = {30, 60, 91, 255};
    Texture2D* whitePicture = KitServicesPicture(white);
    Texture2D* greyPicture = KitServicesPicture(grey);
    ProceduralMaterialData data;
    data.materialID = material->GetInstanceID();
    SubstanceInput input;
    input.name = "picture";
    input.internalType = 5;
    input.internalIndex = 1;
    data.inputs.push_back(input);
    data.textureInputs.resize(1);

    // The request runs on a thread of its own: it waits for the main thread to read the texture.
    const auto request = [&](uint8_t format, Texture2D* texture) {
        data.textureInputs[0].textureID = texture != nullptr ? texture->GetInstanceID() : 0;
        SubstanceInputImageRequest asked;
        std::memset(&asked, 0, sizeof(asked));
        asked.width = 2;
        asked.height = 1;
        asked.pixelFormat = format;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            ApplyTextureInput(data, handle, 1, asked);
            done = true;
        });
        while (!done)
            system->Update(true);
        worker.join();
        return asked.texture;
    };
    struct Case
    {
        uint8_t format;
        Texture2D* texture;
        std::vector<uint8_t> first; // the bytes of the first pixel
    } cases[] = {
        {0, whitePicture, {255, 255, 255, 255}},
        {8, greyPicture, {30, 60, 91}},
        {12, greyPicture, {60}},              // (30 + 60 + 91) / 3
        {28, whitePicture, {0x00, 0xFF}},     // 765 * 256 / 3 = 65280, little-endian
        {24, whitePicture, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {16, nullptr, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const SubstanceKitTextureRecord record = request(c.format, c.texture);
        ASSERT_NE(record.pixels, nullptr) << int(c.format);
        EXPECT_EQ(record.width, 2);
        EXPECT_EQ(record.height, 1);
        EXPECT_EQ(record.pixelFormat, c.format);
        const uint8_t* pixels = static_cast<const uint8_t*>(record.pixels);
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + c.first.size()), c.first) << int(c.format);
    }
    LogCapture log;
    const SubstanceKitTextureRecord refused = request(4, whitePicture);
    EXPECT_TRUE(log.Contains("Failed to push Substance texture input : unsupported format 4 for input picture"));
    EXPECT_EQ(refused.pixels, nullptr);
    request(0, whitePicture);
    const SubstanceKitTextureRecord unknown = [&] {
        data.inputs[0].internalIndex = 5;
        return request(0, whitePicture);
    }();
    system->WaitForCompletion(nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Failed to push Substance texture input : unexpected error Material("));
    EXPECT_EQ(unknown.pixels, nullptr);
    ZORVO_DELETE(handle, kMemSubstance);
    DeleteObject(whitePicture);
    DeleteObject(greyPicture);
}

TEST_F(ProceduralKitServicesTest, HintsAnnounceInputsUnlessTheInputNeverAnnouncesAndFailedPushesAreReported)
{
    // "colour" declared with three floats where the package has four: the kit refuses both its value
    // and its hint. An input of a string type is never pushed.
    struct Case
    {
        uint32_t flags;
        bool hintReported;
    } cases[] = {{kSubstanceInputAnnounce | kSubstanceInputPush, true},
                 {kSubstanceInputNeverAnnounce | kSubstanceInputAnnounce | kSubstanceInputPush, false}};
    for (const Case& c : cases)
    {
        ProceduralMaterial* announced = KitServicesMake<ProceduralMaterial>();
        announced->SetSubstancePackageID(archive->GetInstanceID());
        announced->GetTextures() = material->GetTextures();
        SubstanceInput colour;
        colour.name = "colour";
        colour.internalType = 2;
        colour.internalIndex = 2;
        colour.alteredTexturesUID = {KitFixture::kConstantOutput};
        SubstanceInput text = colour;
        text.name = "$randomseed";
        text.internalType = 6;
        text.internalIndex = 1;
        colour.flags = c.flags;
        announced->GetData().inputs = {colour, text};
        textures[0]->GetOutput().generated = false;
        LogCapture log;
        announced->PostLoad(kPostLoadCreated);
        system->WaitForCompletion(nullptr);
        EXPECT_TRUE(log.ContainsSubstring("Failed to apply substance input Material(")) << c.flags;
        EXPECT_TRUE(log.ContainsSubstring("Unsupported substance input type Material(")) << c.flags;
        EXPECT_EQ(log.ContainsSubstring("Failed to apply substance input as hint Material("), c.hintReported) << c.flags;
        EXPECT_EQ(textures[0]->GetOutput().uploadState, kProceduralUploadGenerated) << "the kit still ran";
        // The hint pass leaves the announcement and clears what was pushed.
        EXPECT_EQ(announced->GetData().inputs[0].flags, c.flags & ~uint32_t(kSubstanceInputPush)) << c.flags;
        const ProceduralMaterial* destroyed = announced;
        DeleteObject(announced);
        EXPECT_NE(textures[0]->GetOwner(), destroyed) << "a destroyed material lets go of the textures it owned";
    }
}

TEST_F(ProceduralKitServicesTest, OutputsAskedForInABlockFormatAreUploadedInIt)
{
    // Format 0 uploads as PVRTC with alpha, format 2 without: the kit computes RGBA, which the
    // textures encode before they upload it.
    for (const int format : {0, 2})
    {
        SCOPED_TRACE(format);
        textures[0]->GetOutput().format = format;
        textures[0]->PostLoadThreaded();
        const int expected = format == 0 ? kTexFormatPVRTC_RGBA4 : kTexFormatPVRTC_RGB4;
        ASSERT_EQ(textures[0]->GetOutput().uploadFormat, expected);
        material->GetData().inputs.clear();
        AddInput("colour", 3, {0, 0, 1, 1});
        InitializeLogMessagesOnce();
        ClearLogMessagesOnce();
        LogCapture log;
        textures[0]->GetOutput().generated = false;
        material->PostLoad(kPostLoadCreated);
        system->WaitForCompletion(nullptr);
        EXPECT_EQ(textures[0]->GetOutput().uploadState, kProceduralUploadGenerated);
        EXPECT_EQ(textures[0]->GetUploadedFormat(), expected);
        const uint32_t id = textures[0]->GetTextureID();
        EXPECT_EQ(device.uploadFormats[id], expected);
        const auto decodedFirstPixel = [&] {
            const std::vector<uint8_t>& uploaded = device.uploads[id];
            EXPECT_EQ(uploaded.size(), size_t(ComputeImageSize(4, 4, TextureFormat(expected))));
            std::vector<uint8_t> pixels(4 * 4 * 4);
            EXPECT_TRUE(DecompressNativeTextureFormat(TextureFormat(expected), 4, 4, uploaded.data(), uploaded.size(), 4, 4,
                                                      pixels.data()));
            return std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4);
        };
        EXPECT_EQ(decodedFirstPixel(), (std::vector<uint8_t>{0, 0, 255, 255}));

        SubstanceValue green;
        green.scalar[1] = green.scalar[3] = 1;
        material->SetInputValueByName("colour", green);
        material->RebuildTextures();
        system->WaitForCompletion(nullptr);
        EXPECT_EQ(decodedFirstPixel(), (std::vector<uint8_t>{0, 255, 0, 255}));
        EXPECT_FALSE(log.ContainsSubstring("has no encoder here")) << "PVRTC is encoded";
    }
}
