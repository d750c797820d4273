// The lightmap settings as a scene file stores them, with the GI mapping's tables kept in a resource
// image beside the file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
class LightmapStorage : public CameraGLESTest
{
};

// Stored references name (file 0, path ID + 1000); instance ID 0 stays the null reference.
int LightmapStorageToInstanceID(int fileID, int64_t pathID)
{
    return fileID == 0 && pathID == 0 ? 0 : int(pathID - 1000);
}
void LightmapStorageToFilePathID(int instanceID, int& fileID, int64_t& pathID)
{
    fileID = 0;
    pathID = instanceID == 0 ? 0 : int64_t(instanceID) + 1000;
}

Hash128 LightmapStorageHash(uint8_t value)
{
    Hash128 hash;
    hash.bytes[0] = value;
    hash.bytes[9] = 0x3C;
    return hash;
}

LightmapSettings* LightmapStorageNewSettings()
{
    return static_cast<LightmapSettings*>(ProduceObject(ClassID_LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
}

// Two systems (renderers 40, 41 | 42), two atlases, one terrain of 2 x 1 chunks.
void LightmapStorageFill(LightmapSettings& settings)
{
    EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    const int32_t ids[3] = {40, 41, 42};
    for (int i = 0; i < 3; ++i)
    {
        EnlightenRendererInformation info;
        info.renderer.SetInstanceID(ids[i]);
        info.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, float(i), 0.125f);
        info.systemId = i < 2 ? 0 : 1;
        info.instanceHash = LightmapStorageHash(uint8_t(70 + i));
        mapping.GetRenderers().push_back(info);
    }
    for (int s = 0; s < 2; ++s)
    {
        EnlightenSystemInformation system;
        system.rendererIndex = s == 0 ? 0 : 2;
        system.rendererSize = s == 0 ? 2 : 1;
        system.atlasIndex = s;
        system.inputSystemHash = LightmapStorageHash(uint8_t(10 + s));
        system.radiositySystemHash = LightmapStorageHash(uint8_t(20 + s));
        mapping.GetSystems().push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 64 << s;
        atlas.atlasHash = LightmapStorageHash(uint8_t(30 + s));
        atlas.firstSystemId = s;
        mapping.GetSystemAtlases().push_back(atlas);
    }
    mapping.GetTerrainChunks().push_back(EnlightenTerrainChunksInformation{0, 2, 1});
    std::vector<LightmapData> lightmaps(2);
    settings.SetLightmaps(lightmaps.data(), lightmaps.size());
    settings.SetLightmapsMode(2);
    settings.GetGISettingsForEdit().m_AlbedoBoost = 3.5f;
}

// A stored record whose four mapping tables lie in an image: the record holds (count, offset) for
// each, the image the stored elements. `rendererCount` overrides the stored renderer count.
struct LightmapStorageImageForm
{
    dynamic_array<uint8_t> record{kMemTempAlloc};
    dynamic_array<uint8_t> image{kMemTempAlloc};
    size_t tableOffsets[4] = {0, 0, 0, 0};
};

template<class T>
void LightmapStorageAppend(dynamic_array<uint8_t>& bytes, const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

LightmapStorageImageForm LightmapStorageSplit(LightmapSettings& settings, int64_t rendererCount = -1)
{
    // The whole record, and the mapping alone (it is the record's first field).
    const dynamic_array<uint8_t> whole = WriteObjectFields(settings, kReadWriteFromSerializedFile);
    dynamic_array<uint8_t> mappingBytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(mappingBytes);
        WriteTransfer write(kReadWriteFromSerializedFile);
        write.GetCache().Init(&sink);
        write.Transfer(settings.GetEnlightenSceneMapping(), "m_EnlightenSceneMapping");
        write.GetCache().Finish();
    }
    // Stored element sizes: a renderer is a reference (4 + 8), 4 floats, an int and a hash.
    const size_t elementSizes[4] = {48, 52, 24, 12};
    LightmapStorageImageForm form;
    form.image.resize_initialized(16, 0xEE); // the tables do not start the image
    size_t at = 0;
    for (int table = 0; table < 4; ++table)
    {
        int32_t count;
        std::memcpy(&count, mappingBytes.data() + at, 4);
        at += 4;
        const size_t bytes = size_t(count) * elementSizes[table];
        form.tableOffsets[table] = form.image.size();
        form.image.insert(form.image.end(), mappingBytes.data() + at, mappingBytes.data() + at + bytes);
        at += bytes;
        LightmapStorageAppend(form.record, table == 0 && rendererCount >= 0 ? uint32_t(rendererCount) : uint32_t(count));
        LightmapStorageAppend(form.record, uint32_t(form.tableOffsets[table]));
    }
    EXPECT_EQ(at, mappingBytes.size());
    form.record.insert(form.record.end(), whole.data() + at, whole.data() + whole.size());
    return form;
}

// Reads a stored record; with an image, the reader is sent to it as the record begins.
void LightmapStorageRead(LightmapSettings& settings, const dynamic_array<uint8_t>& record, ResourceImage* image)
{
    MemoryCacheReader source(record);
    ReadTransfer read(kReadWriteFromSerializedFile);
    read.GetCache().Init(&source, 0, record.size());
    if (image != nullptr)
    {
        ResourceImage* images[kResourceImageCount] = {image, nullptr, nullptr};
        read.GetCache().SetResourceImages(images);
        read.SetResourceImagePending(true);
        read.GetCache().SetActiveResourceImage(image);
    }
    settings.VirtualTransferRead(read);
    EXPECT_EQ(read.GetCache().End(), record.size());
}
} // namespace

// Renderer records cannot point into the image (a stored reference is a file and path ID, one in
// memory an instance ID): they are converted into owned records while the other tables borrow the
// image. Reading plain stored data into the settings afterwards leaves the image as it was.
TEST_F(LightmapStorage, GITablesFromAResourceImage)
{
    SetPersistentIDConversion(&LightmapStorageToInstanceID, &LightmapStorageToFilePathID);
    LightmapSettings* source = LightmapStorageNewSettings();
    LightmapStorageFill(*source);
    LightmapStorageImageForm form = LightmapStorageSplit(*source);
    ResourceImage image;
    image.data = form.image.data();
    image.size = form.image.size();
    image.path = "scene.resS";

    LightmapSettings* read = LightmapStorageNewSettings();
    LightmapStorageRead(*read, form.record, &image);
    EnlightenSceneMapping& mapping = read->GetEnlightenSceneMapping();
    ASSERT_EQ(mapping.GetRenderers().size(), 3u);
    EXPECT_TRUE(mapping.GetRenderers().owns_data());
    const EnlightenRendererInformation* second = mapping.FindRendererInformation(41);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, &mapping.GetRenderers()[1]);
    EXPECT_EQ(second->dynamicLightmapSTInSystem, Vector4f(0.5f, 0.25f, 1.0f, 0.125f));
    EXPECT_EQ(second->instanceHash, LightmapStorageHash(71));
    EXPECT_EQ(mapping.GetInputSystemHashOfRenderer(42), LightmapStorageHash(11));
    EXPECT_EQ(mapping.GetInstanceHash(40), LightmapStorageHash(70));
    EXPECT_EQ(mapping.FindRendererInformation(43), nullptr);
    int firstSystem = -1, chunksX = 0;
    EXPECT_TRUE(mapping.FindTerrainChunks(40, firstSystem, &chunksX));
    EXPECT_EQ(chunksX, 2);

    // The other tables point into the image.
    EXPECT_FALSE(mapping.GetSystems().owns_data());
    EXPECT_EQ(static_cast<const void*>(mapping.GetSystems().data()), form.image.data() + form.tableOffsets[1]);
    EXPECT_FALSE(mapping.GetSystemAtlases().owns_data());
    EXPECT_EQ(static_cast<const void*>(mapping.GetSystemAtlases().data()), form.image.data() + form.tableOffsets[2]);
    EXPECT_FALSE(mapping.GetTerrainChunks().owns_data());
    EXPECT_EQ(static_cast<const void*>(mapping.GetTerrainChunks().data()), form.image.data() + form.tableOffsets[3]);
    EXPECT_EQ(mapping.FindAtlasOfSystem(LightmapStorageHash(11))->atlasSize, 128);
    // The fields after the mapping are read from the record.
    EXPECT_EQ(read->GetLightmaps().size(), 2u);
    EXPECT_EQ(read->GetLightmapsMode(), 2);
    EXPECT_EQ(read->GetGISettings().m_AlbedoBoost, 3.5f);

    // Plain stored data read over the borrowed tables replaces them without writing into the image.
    const dynamic_array<uint8_t> imageBefore(form.image);
    source->GetEnlightenSceneMapping().GetSystems()[0].atlasOffsetX = 77;
    dynamic_array<uint8_t> plain = WriteObjectFields(*source, kReadWriteFromSerializedFile);
    LightmapStorageRead(*read, plain, nullptr);
    EXPECT_TRUE(mapping.GetSystems().owns_data());
    EXPECT_EQ(mapping.GetSystems()[0].atlasOffsetX, 77);
    EXPECT_TRUE(mapping.GetSystemAtlases().owns_data());
    EXPECT_EQ(std::memcmp(imageBefore.data(), form.image.data(), form.image.size()), 0);

    SetPersistentIDConversion(nullptr, nullptr);
    DeleteObject(read);
    DeleteObject(source);
}

// Renderer records that the image cannot hold give an empty table, logged; the other tables and the
// rest of the record are read all the same.
TEST_F(LightmapStorage, RendererRecordsBeyondTheImageAreRefused)
{
    SetPersistentIDConversion(&LightmapStorageToInstanceID, &LightmapStorageToFilePathID);
    LightmapSettings* source = LightmapStorageNewSettings();
    LightmapStorageFill(*source);
    struct Case
    {
        int64_t count;
        const char* log;
    } cases[] = {
        // More records than bytes left in the image.
        {100000, "Resource image for 'MemoryStream' couldn't be loaded!"},
        // Records that fit by count but run past the image's end.
        {40, nullptr},
    };
    for (const Case& c : cases)
    {
        LightmapStorageImageForm form = LightmapStorageSplit(*source, c.count);
        ResourceImage image;
        image.data = form.image.data();
        image.size = form.image.size();
        LightmapSettings* read = LightmapStorageNewSettings();
        LogCapture log;
        LightmapStorageRead(*read, form.record, &image);
        EnlightenSceneMapping& mapping = read->GetEnlightenSceneMapping();
        EXPECT_TRUE(mapping.GetRenderers().empty()) << c.count;
        EXPECT_EQ(mapping.FindRendererInformation(40), nullptr) << c.count;
        EXPECT_GT(log.Size(), 0u) << c.count;
        if (c.log != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.log)) << c.count;
        }
        EXPECT_EQ(mapping.GetSystems().size(), 2u) << c.count;
        EXPECT_EQ(read->GetGISettings().m_AlbedoBoost, 3.5f) << c.count;
        DeleteObject(read);
    }
    SetPersistentIDConversion(nullptr, nullptr);
    DeleteObject(source);
}

namespace
{
class LightmapStorageBatchedRenderer : public BaseRenderer
{
public:
    LightmapStorageBatchedRenderer() : BaseRenderer(kRendererMesh) {}
    void UpdateTransformInfo() override {}
    void Render(int, const Quillon::ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    Material* GetMaterial(int) const override { return nullptr; }
    int GetLayer() const override { return 0; }
    int GetStaticBatchIndex() const override { return staticBatch; }
    int staticBatch = 0;
};
} // namespace

// Within its system a renderer keeps the record's scale and offset unless it is statically batched;
// then its own realtime lightmap tiling is taken out.
TEST(LightmapStorageST, RendererScaleAndOffsetWithinItsSystem)
{
    EnlightenRendererInformation info;
    info.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0.1f, 0.2f);
    LightmapStorageBatchedRenderer renderer;
    renderer.SetLightmapST(Vector4f(2, 2, 0.5f, 0), 1);
    EXPECT_EQ(GetRendererSTInSystem(nullptr, info), info.dynamicLightmapSTInSystem);
    EXPECT_EQ(GetRendererSTInSystem(&renderer, info), info.dynamicLightmapSTInSystem);
    renderer.staticBatch = 7;
    const Vector4f st = GetRendererSTInSystem(&renderer, info);
    EXPECT_FLOAT_EQ(st.x, 0.25f);
    EXPECT_FLOAT_EQ(st.y, 0.25f);
    EXPECT_FLOAT_EQ(st.z, -0.025f);
    EXPECT_FLOAT_EQ(st.w, 0.2f);
}

// A mapping whose indices leave its tables is dropped when the settings are loaded.
TEST_F(LightmapStorage, InconsistentMappingIsDroppedOnLoad)
{
    LightmapSettings* settings = LightmapStorageNewSettings();
    LightmapStorageFill(*settings);
    settings->PostLoad(kPostLoadLoadedFromFile);
    EXPECT_EQ(settings->GetEnlightenSceneMapping().GetSystems().size(), 2u);
    settings->GetEnlightenSceneMapping().GetSystems()[1].atlasIndex = 9;
    {
        LogCapture log;
        settings->PostLoad(kPostLoadLoadedFromFile);
        EXPECT_TRUE(log.Contains("The realtime GI scene mapping of the lightmap settings is inconsistent and is not used."));
    }
    EXPECT_TRUE(settings->GetEnlightenSceneMapping().GetSystems().empty());
    EXPECT_TRUE(settings->GetEnlightenSceneMapping().GetRenderers().empty());
    EXPECT_EQ(settings->GetLightmaps().size(), 2u) << "the baked lightmaps stay";
    DeleteObject(settings);
}
