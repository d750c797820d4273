#include <gtest/gtest.h>

#include "Runtime/Graphics/TextureResourceReload.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/ProceduralTexture.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Runtime/Graphics/TestDeviceInUse.h"

namespace
{
template<class T>
T* ProceduralTestMake()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// The oldest stored layout: one size for both sides, and no loading behaviour of its own.
struct ProceduralLegacyLayout
{
    DECLARE_SERIALIZE(ProceduralLegacyLayout)
    int32_t maximumSize = 10;
    uint32_t flags = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(maximumSize, "m_MaximumSize");
        transfer.Transfer(flags, "m_Flags");
    }
};
} // namespace

TEST(ProceduralMaterialTest, InputsStartWithTheirDefaults)
{
    const SubstanceInput input;
    EXPECT_EQ(input.type, 1);
    EXPECT_EQ(input.flags, 8u);
    EXPECT_EQ(input.minimum, std::numeric_limits<float>::lowest());
    EXPECT_EQ(input.maximum, std::numeric_limits<float>::max());
    const struct
    {
        int type, components;
        bool integer;
    } kinds[] = {{0, 1, false}, {3, 4, false}, {4, 1, true}, {5, 0, false}, {7, 0, false}, {8, 2, true}, {10, 4, true}};
    for (const auto& k : kinds)
    {
        EXPECT_EQ(GetSubstanceInputComponentCount(k.type), k.components) << k.type;
        EXPECT_EQ(IsSubstanceIntegerType(k.type), k.integer) << k.type;
    }
}

TEST(ProceduralMaterialTest, StoredFormRoundTripsWithTheLoadRules)
{
    ProceduralMaterial* material = ProceduralTestMake<ProceduralMaterial>();
    ProceduralMaterial* loaded = ProceduralTestMake<ProceduralMaterial>();
    ASSERT_NE(material, nullptr);
    material->SetName("Bricks");
    material->SetSize(512, 256);
    ProceduralMaterialData& data = material->GetData();
    data.flags = 0x20 | 0x80 | 0x20000;
    data.loadingBehavior = 4;
    data.animationUpdateRate = 30;
    data.hash.bytes[3] = 7;
    for (uint32_t flags : {0x13u, 0x4u})
    {
        SubstanceInput input;
        input.name = flags == 0x4u ? "$randomseed" : "tiles";
        input.internalType = 8;
        input.value.scalar[1] = 3;
        input.flags = flags;
        input.alteredTexturesUID = {9, 2, 5};
        input.componentLabels = {"x", "y"};
        input.enumValues.push_back(SubstanceEnumItem{2, "two"});
        data.inputs.push_back(input);
    }
    const dynamic_array<uint8_t> bytes = WriteFields(*material);
    EXPECT_EQ(data.flags & 0x20000u, 0u) << "writing clears the stale-cache mark in memory";
    EXPECT_EQ(data.prototypeName, "Bricks") << "an empty prototype name becomes the object's name";

    ReadFields(*loaded, bytes);
    const ProceduralMaterialData& read = loaded->GetData();
    EXPECT_EQ(loaded->GetWidth(), 512);
    EXPECT_EQ(loaded->GetHeight(), 256);
    EXPECT_EQ(read.flags, 0x20u | 0x80u);
    EXPECT_EQ(read.loadingBehavior, 4);
    EXPECT_EQ(read.animationUpdateRate, 30);
    EXPECT_EQ(read.hash.bytes[3], 7);
    EXPECT_EQ(read.prototypeName, "Bricks");
    ASSERT_EQ(read.inputs.size(), 2u);
    EXPECT_EQ(read.inputs[0].flags, 0x1Bu);
    EXPECT_EQ(read.inputs[1].flags, 0x8u);
    EXPECT_EQ(read.inputs[0].value.scalar[1], 3.0f);
    EXPECT_EQ(read.inputs[0].alteredTexturesUID, (std::set<uint32_t>{2, 5, 9}));
    EXPECT_EQ(read.inputs[0].enumValues[0].text, "two");
    EXPECT_EQ(read.inputs[1].componentLabels[1], "y");

    // The tolerant reader finds the same fields.
    ProceduralMaterial* tolerant = ProceduralTestMake<ProceduralMaterial>();
    StoredFields stored;
    TypeTreeBuildTransfer build(stored.tree, 0);
    material->VirtualTransferTypeTree(build);
    stored.bytes = WriteFields(*material);
    ReadFieldsTolerant(*tolerant, stored);
    EXPECT_EQ(tolerant->GetWidth(), 512);
    EXPECT_EQ(tolerant->GetData().inputs.size(), 2u);
    EXPECT_EQ(tolerant->GetData().inputs[0].flags, 0x1Bu);

    for (Object* object : {static_cast<Object*>(material), static_cast<Object*>(loaded), static_cast<Object*>(tolerant)})
        DeleteObject(object);
}

TEST(ProceduralMaterialTest, OldestLayoutTakesOneSizeAndTheLegacyLoadingBit)
{
    const struct
    {
        uint32_t storedFlags;
        int expectedBehaviour;
    } cases[] = {{0x20001u, 1}, {0x0u, 0}};
    for (const auto& c : cases)
    {
        ProceduralLegacyLayout legacy;
        legacy.flags = c.storedFlags;
        ProceduralMaterial* material = ProceduralTestMake<ProceduralMaterial>();
        ReadFieldsTolerant(*material, StoreFields(legacy));
        EXPECT_EQ(material->GetWidth(), 10);
        EXPECT_EQ(material->GetHeight(), 10);
        EXPECT_TRUE(material->GetGenerateMipmaps()) << "missing mip setting reads as true";
        EXPECT_EQ(material->GetData().loadingBehavior, c.expectedBehaviour);
        EXPECT_EQ(material->GetData().flags, 0u) << "the legacy bit and the stale-cache mark are cleared";
        DeleteObject(material);
    }
}

TEST(ProceduralMaterialTest, ArchiveStoresItsPackageAndSharesLinkedData)
{
    SubstanceArchive* archive = ProceduralTestMake<SubstanceArchive>();
    ASSERT_NE(archive, nullptr);
    archive->SetName("Pkg");
    const uint8_t package[5] = {1, 2, 3, 4, 5};
    archive->GetData().m_PackageData.assign(package, package + 5);
    const dynamic_array<uint8_t> bytes = WriteFields(*archive);
    // Name: count 3, "Pkg", one pad byte; then count 5, the bytes and three zero bytes.
    ASSERT_EQ(bytes.size(), 4u + 4 + 4 + 5 + 3);
    EXPECT_EQ(bytes[8], 5);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[16], 5);
    EXPECT_EQ(bytes[17] | bytes[18] | bytes[19], 0);

    SubstanceArchiveData& data = archive->GetData();
    const uint8_t linked[3] = {7, 8, 9};
    EXPECT_TRUE(data.SaveLinkedData("Bricks", linked, 3));
    {
        LogCapture log;
        const uint8_t other[1] = {1};
        EXPECT_FALSE(data.SaveLinkedData("Bricks", other, 1));
        EXPECT_TRUE(log.Contains("Trying to save linked substance data to a package that already has it"));
    }
    EXPECT_EQ(data.GetLinkedData("Bricks")[2], 9) << "the first block stays";

    // A holder keeps the bytes after the archive is gone.
    SubstanceArchiveData* held = archive->AcquireData();
    DeleteObject(archive);
    EXPECT_EQ(held->m_PackageData.size(), 5u);
    EXPECT_EQ(held->GetLinkedData("Bricks")[0], 7);
    held->Release(kMemSubstance);
}

namespace
{
struct ProceduralUpload
{
    TextureID id;
    int width, height, format, mipCount;
    uint32_t flags;
    uint8_t first;
};

class ProceduralRecordingDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID id, TextureDimension, const uint8_t* data, int, int width, int height, int format,
                         int mipCount, uint32_t flags, int, int) override
    {
        uploads.push_back({id, width, height, format, mipCount, flags, data != nullptr ? data[0] : uint8_t(0)});
    }
    void DeleteTexture(TextureID id) override { deleted.push_back(id); }
    std::vector<ProceduralUpload> uploads;
    std::vector<TextureID> deleted;
};

class ProceduralTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseTestDevice(device);
    }
    void TearDown() override
    {
        for (Object* object : objects)
            DeleteObject(object);
        DropTestDevice();
    }
    template<class T>
    T* Make()
    {
        T* object = ProceduralTestMake<T>();
        objects.push_back(object);
        return object;
    }
    ProceduralRecordingDevice device;
    std::vector<Object*> objects;
};
} // namespace

TEST_F(ProceduralTextureTest, LoadShowsThePlaceholderOrTheBakedPixelsOnce)
{
    ProceduralTexture* plain = Make<ProceduralTexture>();
    plain->PostLoad(0);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 1);
    EXPECT_EQ(device.uploads[0].format, kTexFormatARGB32);
    EXPECT_EQ(device.uploads[0].first, 0xFF);
    EXPECT_EQ(plain->GetOutput().uploadState, kProceduralUploadPlaceholder);

    // Stored with baked pixels and an out-of-range format.
    ProceduralTexture* stored = Make<ProceduralTexture>();
    stored->GetOutput().format = 1;
    stored->GetBakedParameters() = TextureParameters{2, 2, 1, kTexFormatRGBA32};
    stored->GetBakedData().resize(16, uint8_t(0x40));
    dynamic_array<uint8_t> bytes = WriteFields(*stored);
    ProceduralTexture* loaded = Make<ProceduralTexture>();
    ReadFields(*loaded, bytes);
    EXPECT_EQ(loaded->GetBakedData().size(), 16u);
    device.uploads.clear();
    loaded->PostLoad(0);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 2);
    EXPECT_EQ(device.uploads[0].flags, 2u);
    EXPECT_EQ(loaded->GetOutput().uploadState, kProceduralUploadBaked);
    EXPECT_TRUE(loaded->GetBakedData().empty()) << "baked pixels are uploaded once";
    EXPECT_EQ(loaded->GetDataWidth(), 2);

    stored->GetOutput().format = 7;
    bytes = WriteFields(*stored);
    ProceduralTexture* odd = Make<ProceduralTexture>();
    ReadFields(*odd, bytes);
    odd->UpdateUploadFormat();
    EXPECT_EQ(odd->GetOutput().format, 0);
    EXPECT_EQ(odd->GetOutput().uploadFormat, kTexFormatPVRTC_RGBA4);
}

TEST_F(ProceduralTextureTest, GeneratedOutputsUpdateInPlaceAndAreReadableOnlyWhenKept)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>();
    material->SetName("Rock");
    ProceduralTexture* texture = Make<ProceduralTexture>();
    texture->GetOutput().format = 1;
    texture->SetOwner(material);
    texture->PostLoad(0);
    std::vector<uint8_t> pixels(8 * 8 * 4, 0x20);
    pixels[0] = 0x99;
    ProceduralOutputRecord record{pixels.data(), 4, 4, 1};
    device.uploads.clear();
    texture->UploadSubstanceOutput(record);
    texture->UploadSubstanceOutput(record);
    ProceduralOutputRecord larger{pixels.data(), 8, 8, 1};
    texture->UploadSubstanceOutput(larger);
    ASSERT_EQ(device.uploads.size(), 3u);
    EXPECT_EQ(device.uploads[0].flags, 2u) << "a new size creates the device texture";
    EXPECT_EQ(device.uploads[1].flags, 0u) << "the same size updates it in place";
    EXPECT_EQ(device.uploads[2].flags, 2u);
    EXPECT_EQ(texture->GetOutput().uploadState, kProceduralUploadGenerated);

    // Not readable: nothing kept, the read fails with the warning.
    std::vector<uint8_t> out(8 * 8 * 4, 0);
    ImageDescriptor image;
    image.format = kTexFormatRGBA32;
    image.width = image.height = 8;
    image.rowBytes = 32;
    image.data = out.data();
    {
        LogCapture log;
        EXPECT_FALSE(texture->ExtractImage(image));
        EXPECT_TRUE(log.Contains("The isReadable property of Substance Rock should be set to true in order to use GetPixels32 on its texture outputs."));
        EXPECT_TRUE(log.Contains("Texture data not accessible."));
    }
    material->GetData().flags |= kProceduralReadable;
    texture->UploadSubstanceOutput(larger);
    EXPECT_TRUE(texture->ExtractImage(image));
    EXPECT_EQ(out[0], 0x99);

    // A compressed output cannot be read back.
    texture->GetOutput().format = 0;
    LogCapture log;
    EXPECT_FALSE(texture->ExtractImage(image));
    EXPECT_TRUE(log.Contains("Substance Rock should be set to RAW in order to use GetPixels32 on its texture outputs."));
}

TEST_F(ProceduralTextureTest, CloneShowsThePlaceholderAndReplacesItsSource)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>();
    ProceduralTexture* texture = Make<ProceduralTexture>();
    texture->SetName("Albedo");
    texture->GetOutput().substanceTextureUID = 0x500000007ull;
    texture->PostLoad(0);
    ProceduralTexture* clone = texture->CloneForMaterial(material);
    ASSERT_NE(clone, nullptr);
    objects.push_back(clone);
    EXPECT_EQ(clone->GetOwner(), material);
    EXPECT_EQ(clone->GetSubstanceMaterialID(), material->GetInstanceID());
    EXPECT_STREQ(clone->GetName(), "Albedo");
    EXPECT_EQ(clone->GetOutput().substanceTextureUID, 0x500000007ull);
    EXPECT_EQ(clone->GetOutput().textureID, clone->GetInstanceID());
    EXPECT_EQ(clone->GetOutput().uploadState, kProceduralUploadPlaceholder);
    EXPECT_NE(clone->GetOutput().flags & kProceduralOutputReplaceSource, 0u);
    texture->ReleaseGpuTexture(false);
    EXPECT_EQ(texture->GetOutput().uploadState, kProceduralUploadNone);
    EXPECT_EQ(device.deleted.back(), texture->GetTextureID());
}

TEST(ProceduralMaterialTest, SettingInputsClampsRoundsAndMarksChanges)
{
    ProceduralMaterial* m = ProceduralTestMake<ProceduralMaterial>();
    auto addInput = [&](const char* name, int type, int internalType, uint32_t flags, float lo, float hi) {
        SubstanceInput input;
        input.name = name;
        input.type = type;
        input.internalType = internalType;
        input.flags = flags;
        input.minimum = lo;
        input.maximum = hi;
        m->GetData().inputs.push_back(input);
    };
    addInput("count", 1, 4, kSubstanceInputClamp, -5.7f, 5.7f);     // integer, clamped
    addInput("steps", 1, 8, 0, 0, 0);                                 // integer2, not clamped
    addInput("gain", 1, 1, kSubstanceInputClamp, 0.0f, 1.0f);        // float2, clamped
    addInput("mode", kSubstanceInputEnum, 4, kSubstanceInputClamp, 0, 1);
    addInput("picture", kSubstanceInputTexture, 5, 0, 0, 0);
    SubstanceEnumItem a, b;
    a.value = 3;
    b.value = 7;
    m->GetData().inputs[3].enumValues = {a, b};

    const struct
    {
        const char* input;
        float given[2];
        float expected[2];
    } cases[] = {
        {"count", {2.5f, 0}, {3, 0}},   {"count", {-2.5f, 0}, {-2, 0}}, {"count", {9.0f, 0}, {5, 0}},
        {"count", {-9.0f, 0}, {-5, 0}}, {"count", {-5.0f, 0}, {-5, 0}}, {"steps", {2.5f, -2.5f}, {3, -2}},
        {"steps", {99.4f, 0}, {99, 0}}, {"steps", {-4.0f, -2.9f}, {-4, -3}}, // whole negatives stay whole
        {"gain", {-0.5f, 0.25f}, {0, 0.25f}}, {"gain", {1.5f, 2.5f}, {1, 1}},
        {"mode", {7.9f, 0}, {7.9f, 0}}, // a matching item keeps the value as given
        {"mode", {5.0f, 0}, {3, 0}},    // no match: the first item's value
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.input) + " " + std::to_string(c.given[0]));
        SubstanceInput* input = m->FindInput(c.input);
        ASSERT_NE(input, nullptr);
        input->flags &= ~uint32_t(kSubstanceInputChanged);
        SubstanceValue v;
        v.scalar[0] = c.given[0];
        v.scalar[1] = c.given[1];
        m->SetInputValueByName(c.input, v);
        EXPECT_EQ(input->value.scalar[0], c.expected[0]);
        if (GetSubstanceInputComponentCount(input->internalType) > 1)
        {
            EXPECT_EQ(input->value.scalar[1], c.expected[1]);
        }
    }

    // The same value again changes nothing; a texture input is marked changed every time.
    SubstanceInput* count = m->FindInput("count");
    count->flags &= ~uint32_t(kSubstanceInputChanged);
    SubstanceValue same;
    same.scalar[0] = -5.0f;
    m->SetInputValue(count, same);
    EXPECT_EQ(count->flags & kSubstanceInputChanged, 0u);
    SubstanceInput* picture = m->FindInput("picture");
    m->SetInputValue(picture, SubstanceValue());
    EXPECT_NE(picture->flags & kSubstanceInputChanged, 0u);
    EXPECT_EQ(m->GetData().flags & kProceduralCacheStale, 0u); // loading behaviour 1 uses no cache

    // With the disk cache in use a change makes the cache stale; unknown names and null inputs are ignored.
    m->GetData().loadingBehavior = 4;
    same.scalar[0] = 1.0f;
    m->SetInputValueByName("count", same);
    EXPECT_NE(m->GetData().flags & kProceduralCacheStale, 0u);
    m->SetInputValueByName("nothing", same);
    m->SetInputValue(nullptr, same);

    // An unusable material takes no value by name.
    m->GetData().flags |= kProceduralBroken;
    same.scalar[0] = 2.0f;
    m->SetInputValueByName("count", same);
    EXPECT_EQ(count->value.scalar[0], 1.0f);
    DeleteObject(m);
}

TEST(ProceduralMaterialTest, BuiltInSizeOrSeedAsksForANewLinkAndTimeFollowsTheUpdateRate)
{
    ProceduralMaterial* m = ProceduralTestMake<ProceduralMaterial>();
    for (const char* name : {"$outputsize", "$randomseed", "$time", "tint"})
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = name[0] == '$' && name[1] != 't' ? 9 : 0;
        input.flags = 0;
        m->GetData().inputs.push_back(input);
    }
    m->GetData().flags = kProceduralConstSizeAndSeed;
    SubstanceValue size;
    size.scalar[0] = size.scalar[1] = 0; // unchanged value: still relinked
    m->SetInputValueByName("$outputsize", size);
    EXPECT_EQ(m->GetData().flags & kProceduralConstSizeAndSeed, 0u);
    for (const SubstanceInput& input : m->GetData().inputs)
        EXPECT_NE(input.flags & kSubstanceInputPush, 0u) << input.name;

    // "$time" at most once per 42 ms of game time; going back in time pushes at once.
    const struct
    {
        float time;
        bool pushed;
    } times[] = {{0.01f, false}, {0.05f, true}, {0.08f, false}, {0.1f, true}, {0.02f, true}};
    int rebuilds = m->GetPendingGenerations();
    for (const auto& t : times)
    {
        SCOPED_TRACE(t.time);
        m->UpdateAnimation(t.time);
        EXPECT_EQ(m->GetPendingGenerations() - rebuilds, t.pushed ? 1 : 0);
        rebuilds = m->GetPendingGenerations();
        if (t.pushed)
        {
            EXPECT_EQ(m->FindInput("$time")->value.scalar[0], t.time);
            EXPECT_EQ(m->GetLastAnimationTime(), t.time);
        }
    }
    m->GetData().animationUpdateRate = 0;
    m->UpdateAnimation(5.0f);
    EXPECT_EQ(m->GetPendingGenerations(), rebuilds);
    DeleteObject(m);
}

TEST(ProceduralMaterialTest, SetupBindsTexturesAndMarksWhatCannotBeGenerated)
{
    SubstanceArchive* archive = ProceduralTestMake<SubstanceArchive>();
    ProceduralTexture* diffuse = ProceduralTestMake<ProceduralTexture>();
    ProceduralTexture* normal = ProceduralTestMake<ProceduralTexture>();
    Texture2D* picture = ProceduralTestMake<Texture2D>();
    diffuse->GetOutput().type = 2;
    diffuse->GetOutput().substanceTextureUID = 0x0000000500000001ull;
    normal->GetOutput().alphaSource = 2;
    normal->GetOutput().alphaSourceUID = 0x7;

    ProceduralMaterial* m = ProceduralTestMake<ProceduralMaterial>();
    m->SetSubstancePackageID(archive->GetInstanceID());
    m->GetTextures() = {PPtr<ProceduralTextureReference>(diffuse->GetInstanceID()),
                        PPtr<ProceduralTextureReference>(normal->GetInstanceID())};
    for (int id : {picture->GetInstanceID(), 987654})
    {
        SubstanceInput image;
        image.internalType = 5;
        image.value.texture = PPtr<Texture2D>(id);
        m->GetData().inputs.push_back(image);
    }
    m->PostLoad(kPostLoadCreated);
    const ProceduralMaterialData& data = m->GetData();
    EXPECT_EQ(data.flags & kProceduralBroken, 0u);
    EXPECT_EQ(data.materialID, m->GetInstanceID());
    ASSERT_EQ(data.outputs.size(), 2u);
    EXPECT_EQ(data.outputs[0].substanceTextureUID, 0x0000000500000001ull);
    EXPECT_EQ(data.outputs[1].alphaSourceUID, 0x0000000500000007ull); // graph half from the type-2 output
    EXPECT_EQ(diffuse->GetOwner(), m);
    ASSERT_EQ(data.textureInputs.size(), 2u);
    EXPECT_EQ(data.textureInputs[0].textureID, picture->GetInstanceID());
    EXPECT_EQ(data.textureInputs[1].textureID, 0); // a dangling reference is cleared
    EXPECT_EQ(data.inputs[1].value.texture.GetInstanceID(), 0);
    EXPECT_EQ(m->GetPendingGenerations(), 1); // loading behaviour 1 generates at load

    // An output texture gone: its entry is cleared and the material cannot be generated again.
    DeleteObject(normal);
    m->SetupSubstanceData();
    EXPECT_NE(m->GetData().flags & kProceduralBroken, 0u);
    EXPECT_EQ(m->GetTextures()[1].GetInstanceID(), 0);
    m->SetupSubstanceData();
    EXPECT_NE(m->GetData().flags & kProceduralBroken, 0u);

    // No textures, or no package unless the textures are baked (loading behaviour 3).
    const struct
    {
        bool textures;
        bool package;
        int loading;
        bool broken;
    } cases[] = {{false, true, 1, true}, {true, false, 1, true}, {true, false, 3, false}, {true, true, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.textures) + std::to_string(c.package) + std::to_string(c.loading));
        ProceduralMaterial* other = ProceduralTestMake<ProceduralMaterial>();
        if (c.textures)
            other->GetTextures() = {PPtr<ProceduralTextureReference>(diffuse->GetInstanceID())};
        if (c.package)
            other->SetSubstancePackageID(archive->GetInstanceID());
        other->GetData().loadingBehavior = c.loading;
        other->PostLoad(kPostLoadCreated);
        EXPECT_EQ((other->GetData().flags & kProceduralBroken) != 0, c.broken);
        EXPECT_EQ(other->GetPendingGenerations(), c.loading == 0 ? 0 : 1);
        DeleteObject(other);
    }
    DeleteObject(m);
    DeleteObject(diffuse);
    DeleteObject(picture);
    DeleteObject(archive);
}

TEST(ProceduralMaterialTest, ClonesRebuildWithPrivateTexturesAndWorkerCopiesMergeBack)
{
    SubstanceArchive* archive = ProceduralTestMake<SubstanceArchive>();
    ProceduralTexture* shared = ProceduralTestMake<ProceduralTexture>();
    ProceduralMaterial* source = ProceduralTestMake<ProceduralMaterial>();
    source->SetSubstancePackageID(archive->GetInstanceID());
    source->GetTextures() = {PPtr<ProceduralTextureReference>(shared->GetInstanceID())};
    source->SetSize(256, 128);
    SubstanceInput tint;
    tint.name = "tint";
    tint.internalType = 0;
    tint.value.scalar[0] = 0.25f;
    tint.flags = 0;
    source->GetData().inputs.push_back(tint);
    source->GetData().flags = kProceduralConstSizeAndSeed | 0x4u;
    source->GetData().prototypeName = "Bricks";
    source->PostLoad(kPostLoadCreated);

    ProceduralMaterial* clone = source->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetWidth(), 256);
    EXPECT_EQ(clone->GetData().prototypeName, "Bricks");
    // The source's flags without the built-in size, with relinking in the package and new textures.
    EXPECT_EQ(clone->GetData().flags, 0x4u | kProceduralLinkedInPackage | kProceduralRecreateTextures);
    EXPECT_EQ(clone->GetTextures()[0].GetInstanceID(), shared->GetInstanceID());

    // The first rebuild makes private textures; every input is pushed again.
    clone->RebuildTextures();
    EXPECT_EQ(clone->GetData().flags & kProceduralRecreateTextures, 0u);
    const int privateID = clone->GetTextures()[0].GetInstanceID();
    EXPECT_NE(privateID, shared->GetInstanceID());
    EXPECT_NE(privateID, 0);
    EXPECT_EQ(clone->GetData().outputs[0].textureID, privateID);
    EXPECT_NE(clone->GetData().inputs[0].flags & kSubstanceInputPush, 0u);

    // A worker copy merges back: input values set meanwhile stay, the rest comes from the copy.
    ProceduralMaterialData copy = source->GetData();
    copy.inputs[0].value.scalar[0] = 0.9f;
    copy.inputs[0].flags = kSubstanceInputChanged;
    copy.flags |= kProceduralLinkedNow;
    copy.outputs[0].mipmaps = 5;
    SubstanceValue newer;
    newer.scalar[0] = 0.5f;
    source->SetInputValueByName("tint", newer);
    source->GetData().loadingBehavior = 4;
    source->GetData().flags |= kProceduralCacheStale; // an input changed while the copy was away
    source->IntegrateSubstanceData(copy);
    EXPECT_NE(source->GetData().flags & kProceduralCacheStale, 0u) << "the cache stays out";
    EXPECT_EQ(source->GetData().inputs[0].value.scalar[0], 0.5f);
    EXPECT_EQ(source->GetData().inputs[0].flags, uint32_t(kSubstanceInputChanged));
    EXPECT_NE(source->GetData().flags & kProceduralLinkedNow, 0u);
    EXPECT_EQ(shared->GetOutput().mipmaps, 5);
    EXPECT_FALSE(source->GetData().outputs[0].generated);

    DeleteObject(PPtr<ProceduralTexture>(privateID));
    DeleteObject(clone);
    DeleteObject(source);
    DeleteObject(shared);
    DeleteObject(archive);
}

TEST(ProceduralMaterialTest, ARenderersOwnCopyOfAProceduralMaterialIsAProceduralClone)
{
    SubstanceArchive* archive = ProceduralTestMake<SubstanceArchive>();
    ProceduralTexture* shared = ProceduralTestMake<ProceduralTexture>();
    ProceduralMaterial* source = ProceduralTestMake<ProceduralMaterial>();
    source->SetName("Bricks");
    source->SetSubstancePackageID(archive->GetInstanceID());
    source->GetTextures() = {PPtr<ProceduralTextureReference>(shared->GetInstanceID())};
    source->GetData().prototypeName = "Bricks";
    source->PostLoad(kPostLoadCreated);

    Material* instance = Material::GetInstantiatedMaterial(source, 77);
    ProceduralMaterial* clone = dynamic_cast<ProceduralMaterial*>(instance);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, source);
    EXPECT_STREQ(clone->GetName(), "Bricks (Instance)");
    EXPECT_EQ(clone->GetShader(), source->GetShader());
    EXPECT_EQ(clone->GetData().flags & (kProceduralLinkedInPackage | kProceduralRecreateTextures),
              uint32_t(kProceduralLinkedInPackage | kProceduralRecreateTextures));
    EXPECT_EQ(clone->GetData().flags & kProceduralBroken, 0u) << "the clone is usable";
    EXPECT_EQ(Material::GetInstantiatedMaterial(clone, 77), clone) << "already the renderer's own";

    // A plain material still gets a plain copy.
    Material* plain = ProceduralTestMake<Material>();
    Material* plainInstance = Material::GetInstantiatedMaterial(plain, 77);
    EXPECT_EQ(dynamic_cast<ProceduralMaterial*>(plainInstance), nullptr);
    EXPECT_NE(plainInstance, plain);

    for (Object* object : std::vector<Object*>{plainInstance, plain, clone, source, shared, archive})
        DeleteObject(object);
}

TEST(ProceduralMaterialTest, ReloadAllRegeneratesWhatItCanAndMarksEveryMaterial)
{
    SubstanceArchive* archive = ProceduralTestMake<SubstanceArchive>();
    auto make = [&](int loading, int textureState) {
        ProceduralTexture* texture = ProceduralTestMake<ProceduralTexture>();
        texture->GetOutput().uploadState = textureState;
        ProceduralMaterial* m = ProceduralTestMake<ProceduralMaterial>();
        m->SetSubstancePackageID(archive->GetInstanceID());
        m->GetTextures() = {PPtr<ProceduralTextureReference>(texture->GetInstanceID())};
        m->GetData().loadingBehavior = loading;
        SubstanceInput input;
        input.flags = 0;
        m->GetData().inputs.push_back(input);
        m->PostLoad(kPostLoadCreated);
        return std::make_pair(m, texture);
    };
    auto generated = make(1, kProceduralUploadGenerated);
    auto baked = make(3, kProceduralUploadBaked);
    auto placeholder = make(1, kProceduralUploadPlaceholder);
    const int before[3] = {generated.first->GetPendingGenerations(), baked.first->GetPendingGenerations(),
                           placeholder.first->GetPendingGenerations()};
    // The device's resource reload drops and restores every texture, procedural outputs included.
    ReloadGraphicsResources(kReloadTextures);
    // A generated output is regenerated with every input pushed again.
    EXPECT_EQ(generated.first->GetPendingGenerations(), before[0] + 1);
    EXPECT_NE(generated.first->GetData().inputs[0].flags & kSubstanceInputPush, 0u);
    // Baked textures come back from their data: no computation.
    EXPECT_EQ(baked.first->GetPendingGenerations(), before[1]);
    // A texture in another state cancels the regeneration of its material.
    EXPECT_EQ(placeholder.first->GetPendingGenerations(), before[2]);
    for (auto pair : {generated, baked, placeholder})
    {
        EXPECT_NE(pair.first->GetData().flags & kProceduralReloaded, 0u);
        DeleteObject(pair.first);
        DeleteObject(pair.second);
    }
    DeleteObject(archive);
}
