#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardBatchManager.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace BillboardTesting
{
void BillboardSaved(Material& material, const char* name, float out[4])
{
    const auto& colors = material.GetSavedProperties().m_Colors;
    auto it = colors.find(PropertyNameToIndex(name));
    for (int i = 0; i < 4; ++i)
        out[i] = it != colors.end() ? it->second[size_t(i)] : -99.0f;
}

bool gBillboardFaceCamera = false;
bool BillboardTestFaceCamera()
{
    return gBillboardFaceCamera;
}
} // namespace BillboardTesting
using namespace BillboardTesting;

class BillboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartRendererTestEngine();
        InitPropertyNameRegistry();
        UpdateDirtyRenderers();
        gBillboardFaceCamera = false;
        SetBillboardFaceCameraQuery(&BillboardTestFaceCamera);
    }
    void TearDown() override
    {
        DestroyBillboardScene(m_Objects, m_Assets);
        SetBillboardFaceCameraQuery(nullptr);
    }
    Material* MakeMaterial(float tint)
    {
        Material* material = Material::CreateMaterialObject(4, kMemBaseObject);
        material->GetSavedProperties().m_Colors[PropertyNameToIndex("_Color")] = {tint, 0, 0, 1};
        m_Assets.push_back(material);
        return material;
    }
    // A quad outline with `pictures` rectangles.
    BillboardAsset* MakeAsset(Material* material, int pictures, float width = 2, float height = 4)
    {
        BillboardAsset* asset =
            static_cast<BillboardAsset*>(ProduceObject(ClassID_BillboardAsset, 0, kMemBaseObject, kCreateObjectDefault));
        asset->width = width;
        asset->height = height;
        asset->bottom = 0.5f;
        for (int i = 0; i < pictures; ++i)
        {
            asset->imageTexCoords.push_back(Vector4f(float(i) / 32, 0, 1.0f / 32, 1));
            asset->rotated.push_back(uint8_t(i % 2));
        }
        for (auto [x, y] : {std::pair{-0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {-0.5f, 1.0f}})
            asset->vertices.push_back(Vector2f(x, y));
        asset->indices = {0, 1, 2, 0, 2, 3};
        asset->material = PPtr<Material>(material);
        m_Assets.push_back(asset);
        return asset;
    }
    BillboardRenderer& MakeRenderer(BillboardAsset* asset)
    {
        Zorvo::GameObject& go = MakeRendererObject("Billboard", {ClassID_BillboardRenderer});
        m_Objects.push_back(&go);
        BillboardRenderer& renderer = GetComponentOf<BillboardRenderer>(go);
        renderer.SetBillboard(asset != nullptr ? asset->GetInstanceID() : 0);
        return renderer;
    }
    static void CameraHook()
    {
        GetBillboardBatchManager().OnCameraRender(Matrix4x4f(Matrix4x4f::kIdentity));
        BillboardRenderer::RefreshBatchMaterials();
    }

    std::vector<Zorvo::GameObject*> m_Objects;
    std::vector<Object*> m_Assets;
};

TEST_F(BillboardTest, StoredAssetFollowsItsByteLayout)
{
    BillboardAsset* asset = MakeAsset(MakeMaterial(1), 3);
    asset->vertices.resize(3);
    asset->indices = {0, 1, 2};
    const dynamic_array<uint8_t> bytes = WriteFields(*asset);
    // Name (4 + 0), three floats, 3 rectangles, 3 flags + 1 pad, 3 vertices, 3 indices + 2 pad, reference.
    const size_t expected = 4 + 12 + (4 + 48) + (4 + 3 + 1) + (4 + 24) + (4 + 6 + 2) + 12;
    ASSERT_EQ(bytes.size(), expected);
    float width = 0;
    std::memcpy(&width, bytes.data() + 4, 4);
    EXPECT_EQ(width, 2.0f);
    BillboardAsset* loaded = MakeAsset(nullptr, 0);
    ReadFields(*loaded, bytes);
    ASSERT_EQ(loaded->imageTexCoords.size(), 3u);
    EXPECT_EQ(loaded->rotated[1], 1);
    EXPECT_EQ(loaded->indices.size(), 3u);
    EXPECT_EQ(loaded->material.GetInstanceID(), asset->material.GetInstanceID());
}

namespace
{
// The four arrays of an asset, each read from the resource image (count and offset in the stream).
struct BillboardImageArrays
{
    BillboardAsset* asset = nullptr;
    DECLARE_SERIALIZE(BillboardImageArrays)
    template<class TF>
    void Transfer(TF& t)
    {
        auto fromImage = [&t](auto& array, const char* name) {
            t.SetResourceImagePending(true);
            t.GetCache().SetActiveResourceImage(t.GetCache().GetResourceImage(0));
            t.Transfer(array, name);
        };
        fromImage(asset->imageTexCoords, "imageTexCoords");
        fromImage(asset->rotated, "rotated");
        fromImage(asset->vertices, "vertices");
        fromImage(asset->indices, "indices");
    }
};
} // namespace

// Arrays kept in a resource image are used where they lie; reading the asset again or resetting it
// lets them go without writing into the image, and freeing the asset does not free the image.
TEST_F(BillboardTest, ResourceImageArraysAreBorrowedAndNeverWrittenThrough)
{
    // Image: 2 rectangles at 0, 2 flags at 32, 3 vertices at 36, 3 indices at 60.
    dynamic_array<uint8_t> image(kMemTempAlloc);
    image.resize_initialized(68, 0);
    const Vector4f rects[2] = {Vector4f(0, 0, 0.5f, 1), Vector4f(0.5f, 0, 0.5f, 1)};
    const uint8_t flags[2] = {0, 1};
    const Vector2f outline[3] = {Vector2f(-0.5f, 0), Vector2f(0.5f, 0), Vector2f(0, 1)};
    const uint16_t triangle[3] = {0, 1, 2};
    std::memcpy(image.data(), rects, sizeof(rects));
    std::memcpy(image.data() + 32, flags, sizeof(flags));
    std::memcpy(image.data() + 36, outline, sizeof(outline));
    std::memcpy(image.data() + 60, triangle, sizeof(triangle));
    const dynamic_array<uint8_t> imageBefore = image;

    ResourceImage resource;
    resource.data = image.data();
    resource.size = image.size();
    ResourceImage* images[kResourceImageCount] = {&resource, nullptr, nullptr};
    const dynamic_array<uint8_t> stream({2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 32, 0, 0, 0,
                                         3, 0, 0, 0, 36, 0, 0, 0, 3, 0, 0, 0, 60, 0, 0, 0}, kMemTempAlloc);
    MemoryCacheReader reader(stream);
    ReadTransfer transfer;
    transfer.GetCache().Init(&reader, 0, stream.size());
    transfer.GetCache().SetResourceImages(images);

    BillboardAsset* asset = MakeAsset(MakeMaterial(1), 0);
    asset->vertices.clear();
    asset->indices.clear();
    BillboardImageArrays arrays{asset};
    transfer.Transfer(arrays, "Base");
    const BillboardShape shape = asset->GetShape();
    EXPECT_EQ(static_cast<const void*>(shape.imageTexCoords), image.data());
    EXPECT_EQ(static_cast<const void*>(shape.rotated), image.data() + 32);
    EXPECT_EQ(static_cast<const void*>(shape.vertices), image.data() + 36);
    EXPECT_EQ(static_cast<const void*>(shape.indices), image.data() + 60);
    EXPECT_EQ(shape.imageCount, 2u);
    EXPECT_EQ(shape.vertexCount, 3u);
    EXPECT_EQ(shape.indexCount, 3u);
    for (bool owned : {asset->imageTexCoords.owns_data(), asset->rotated.owns_data(), asset->vertices.owns_data(),
                       asset->indices.owns_data()})
        EXPECT_FALSE(owned);
    EXPECT_EQ(asset->rotated[1], 1);

    // Reading a stored asset over the borrowed arrays: the stored values land in owned memory.
    BillboardAsset* stored = MakeAsset(MakeMaterial(1), 1);
    ReadFields(*asset, WriteFields(*stored));
    EXPECT_TRUE(asset->imageTexCoords.owns_data());
    EXPECT_TRUE(asset->indices.owns_data());
    ASSERT_EQ(asset->vertices.size(), 4u);
    EXPECT_EQ(asset->indices[5], 3);
    EXPECT_EQ(std::memcmp(image.data(), imageBefore.data(), image.size()), 0) << "the image was written through";

    // Reset, then grow: new elements go to owned memory, not into the image.
    BillboardAsset* again = MakeAsset(MakeMaterial(1), 0);
    again->vertices.clear();
    again->indices.clear();
    MemoryCacheReader reader2(stream);
    ReadTransfer transfer2;
    transfer2.GetCache().Init(&reader2, 0, stream.size());
    transfer2.GetCache().SetResourceImages(images);
    BillboardImageArrays arrays2{again};
    transfer2.Transfer(arrays2, "Base");
    ASSERT_FALSE(again->vertices.owns_data());
    again->ResetToDefaults();
    again->vertices.push_back(Vector2f(7, 7));
    again->imageTexCoords.push_back(Vector4f(7, 7, 7, 7));
    again->indices.push_back(7);
    again->rotated.push_back(7);
    EXPECT_EQ(std::memcmp(image.data(), imageBefore.data(), image.size()), 0) << "the image was written through";
    // The fixture destroys both assets: the image is not freed with them (it is not theirs).
}

TEST_F(BillboardTest, EntriesAreSharedAndReleasedAtTheNextHook)
{
    BillboardAsset* asset = MakeAsset(MakeMaterial(1), 4);
    BillboardBatchManager& manager = GetBillboardBatchManager();
    const int entry = manager.AddBillboard(asset->GetInstanceID());
    ASSERT_GE(entry, 0);
    EXPECT_EQ(manager.AddBillboard(asset->GetInstanceID()), entry);
    EXPECT_EQ(manager.GetEntryReferences(entry), 2);
    EXPECT_EQ(manager.AddBillboard(0), -1);
    manager.RemoveBillboard(entry);
    manager.RemoveBillboard(entry);
    EXPECT_EQ(manager.GetEntryAsset(entry), asset->GetInstanceID()) << "not released at once";
    CameraHook();
    EXPECT_EQ(manager.GetEntryAsset(entry), 0);
    EXPECT_EQ(manager.GetEntryBatch(entry), -1);
    // The freed index is handed out first.
    EXPECT_EQ(manager.AddBillboard(MakeAsset(MakeMaterial(1), 1)->GetInstanceID()), entry);
}

TEST_F(BillboardTest, BatchesHoldFourAlikeAssetsAndThirtyTwoPictures)
{
    BillboardBatchManager& manager = GetBillboardBatchManager();
    std::vector<int> entries;
    for (int i = 0; i < 5; ++i)
        entries.push_back(manager.AddBillboard(MakeAsset(MakeMaterial(0.5f), 2)->GetInstanceID()));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(manager.GetEntryBatch(entries[size_t(i)]), manager.GetEntryBatch(entries[0]));
    const int fifth = manager.GetEntryBatch(entries[4]);
    EXPECT_NE(fifth, manager.GetEntryBatch(entries[0])) << "a fifth alike asset opens a new batch";
    EXPECT_EQ(manager.GetBatchKey(fifth), manager.GetBatchKey(manager.GetEntryBatch(entries[0])));

    const int full = manager.AddBillboard(MakeAsset(MakeMaterial(0.5f), 32)->GetInstanceID());
    const int after = manager.AddBillboard(MakeAsset(MakeMaterial(0.5f), 1)->GetInstanceID());
    EXPECT_NE(manager.GetEntryBatch(full), manager.GetEntryBatch(entries[4])) << "32 pictures take a batch alone";
    EXPECT_NE(manager.GetEntryBatch(after), manager.GetEntryBatch(full));
    {
        LogCapture log;
        const int tooMany = manager.AddBillboard(MakeAsset(MakeMaterial(0.5f), 33)->GetInstanceID());
        EXPECT_TRUE(log.Contains("Tree has too many billboard images (max 32)."));
        EXPECT_EQ(manager.GetEntryBatch(tooMany), -1);
        EXPECT_EQ(manager.GetRendererMaterial(tooMany), nullptr);
        manager.RemoveBillboard(tooMany);
    }
    const int unlike = manager.AddBillboard(MakeAsset(MakeMaterial(0.75f), 2)->GetInstanceID());
    EXPECT_NE(manager.GetBatchKey(manager.GetEntryBatch(unlike)), manager.GetBatchKey(fifth));
    const int bare = manager.AddBillboard(MakeAsset(nullptr, 2)->GetInstanceID());
    EXPECT_EQ(manager.GetEntryBatch(bare), -1) << "no material, no batch";
    for (int e : entries)
        manager.RemoveBillboard(e);
    for (int e : {full, after, unlike, bare})
        manager.RemoveBillboard(e);
}

TEST_F(BillboardTest, BatchMaterialCarriesEveryBillboardOfItsBatch)
{
    BillboardBatchManager& manager = GetBillboardBatchManager();
    Material* source = MakeMaterial(0.25f);
    BillboardAsset* first = MakeAsset(source, 2, 3, 5);
    BillboardAsset* second = MakeAsset(source, 3);
    const int a = manager.AddBillboard(first->GetInstanceID());
    const int b = manager.AddBillboard(second->GetInstanceID());
    Material* material = manager.GetRendererMaterial(a);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, manager.GetRendererMaterial(b));
    EXPECT_NE(material, manager.GetTreeMaterial(a)) << "two materials per batch";
    EXPECT_STREQ(material->GetName(), "BillboardBatchManager Material");
    EXPECT_EQ(material->GetHideFlags(), 61);
    float value[4];
    BillboardSaved(*material, "_TreeInfo1", value);
    EXPECT_EQ(value[0], 3.0f);
    EXPECT_FLOAT_EQ(value[1], 3.0f / 6.2831855f);
    EXPECT_EQ(value[2], 2.0f) << "the second slot's pictures start after the first's";
    BillboardSaved(*material, "_TreeSize0", value);
    EXPECT_EQ(value[0], 3.0f);
    EXPECT_EQ(value[1], 5.0f);
    EXPECT_EQ(value[2], 0.5f);
    BillboardSaved(*material, "_ImageTexCoords1", value);
    EXPECT_EQ(value[2], -1.0f / 32) << "rotated pictures carry negated sizes";
    BillboardSaved(*material, "_Color", value);
    EXPECT_EQ(value[0], 0.25f);

    // Changing a rectangle changes the hash and rebuilds; changing only the outline changes neither.
    const uint32_t hash = manager.GetEntryHash(a);
    first->vertices[0] = Vector2f(-1, 0);
    CameraHook();
    EXPECT_EQ(manager.GetEntryHash(a), hash);
    EXPECT_EQ(manager.GetEntryData(a).vertices[0].x, -0.5f) << "the entry keeps its copy";
    first->imageTexCoords[0].x = 0.5f;
    CameraHook();
    EXPECT_NE(manager.GetEntryHash(a), hash);
    EXPECT_EQ(manager.GetEntryData(a).vertices[0].x, -1.0f);
    material = manager.GetRendererMaterial(a);
    BillboardSaved(*material, "_ImageTexCoords0", value);
    EXPECT_EQ(value[0], 0.5f);

    // The quality switch rebuilds with the keyword.
    gBillboardFaceCamera = true;
    CameraHook();
    material = manager.GetRendererMaterial(a);
    const std::vector<std::string> keywords = material->GetShaderKeywordNames();
    EXPECT_NE(std::find(keywords.begin(), keywords.end(), "BILLBOARD_FACE_CAMERA_POS"), keywords.end());
    manager.RemoveBillboard(a);
    manager.RemoveBillboard(b);
}

TEST_F(BillboardTest, CameraPropertiesFaceTheCameraAboutTheVerticalAxis)
{
    BillboardBatchManager& manager = GetBillboardBatchManager();
    const struct
    {
        Vector3f eulerDegrees;
        float expectedAngle;
    } cases[] = {
        {{0, 0, 0}, 1.5707964f},
        {{0, 90, 0}, 0.0f},
        {{0, -90, 0}, 3.1415927f},
        {{90, 0, 0}, 4.712389f}, // looking straight down: the right axis stands in
    };
    for (const auto& c : cases)
    {
        Matrix4x4f cameraToWorld;
        const Vector3f radians = c.eulerDegrees * (3.14159265f / 180.0f);
        QuaternionToMatrix(EulerToQuaternion(radians), cameraToWorld);
        manager.SetCameraProperties(cameraToWorld);
        const MaterialPropertyBlock& block = manager.GetCameraProperties();
        const float* angle = block.GetFloat(PropertyNameToIndex("_CameraXZAngle"));
        ASSERT_NE(angle, nullptr);
        EXPECT_GE(*angle, 0.0f);
        EXPECT_LT(*angle, 6.2831855f);
        EXPECT_NEAR(*angle, c.expectedAngle, 1e-4f) << c.eulerDegrees.x << " " << c.eulerDegrees.y;
    }
}

TEST_F(BillboardTest, RendererFollowsPositionAndScaleButTurnsOnlyAboutTheVertical)
{
    Material* material = MakeMaterial(1);
    BillboardAsset* asset = MakeAsset(material, 4);
    BillboardRenderer& renderer = MakeRenderer(asset);
    EXPECT_FALSE(renderer.IsRegistered()) << "registers when it enters the scene";
    UpdateDirtyRenderers();
    ASSERT_TRUE(renderer.IsRegistered());
    EXPECT_EQ(GetBillboardBatchManager().GetEntryReferences(renderer.GetEntry()), 1);
    EXPECT_NE(renderer.GetMaterial(0), nullptr) << "the refresh hands out the batch material";
    EXPECT_EQ(renderer.GetMaterialCount(), 1);

    Transform& transform = *static_cast<Transform*>(renderer.GetGameObject().GetTransform());
    transform.SetLocalPosition(Vector3f(1, 2, 3));
    transform.SetLocalScale(Vector3f(2, 3, 5));
    transform.SetLocalEulerAngles(Vector3f(30, -90, 0));
    const TransformInfo& info = renderer.GetTransformInfo();
    EXPECT_FLOAT_EQ(info.worldMatrix.m_Data[0], 2.0f);
    EXPECT_FLOAT_EQ(info.worldMatrix.m_Data[5], 3.0f);
    EXPECT_FLOAT_EQ(info.worldMatrix.m_Data[10], 2.0f) << "depth follows the x scale";
    EXPECT_FLOAT_EQ(info.worldMatrix.m_Data[1], 0.0f) << "no tilt";
    EXPECT_FLOAT_EQ(info.worldMatrix.m_Data[12], 1.0f);
    EXPECT_NEAR(renderer.GetAngle(), 4.712389f, 1e-4f) << "-90 degrees is stored as 3 pi / 2";
    // Local box: centre (0, bottom + height / 2, 0), extent (width / 2, height / 2, width / 2).
    EXPECT_FLOAT_EQ(info.localAABB.m_Center.y, 2.5f);
    EXPECT_FLOAT_EQ(info.localAABB.m_Extent.z, 1.0f);

    // Deleting the asset leaves the renderer without one; its entry stays referenced until it leaves.
    const int entry = renderer.GetEntry();
    DestroyObjectChecked(asset, true);
    m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), static_cast<Object*>(asset)));
    EXPECT_EQ(renderer.GetAsset(), nullptr);
    EXPECT_EQ(GetBillboardBatchManager().GetEntryReferences(entry), 1);
    renderer.SetEnabled(false);
    UpdateDirtyRenderers();
    EXPECT_FALSE(renderer.IsRegistered());
    EXPECT_EQ(GetBillboardBatchManager().GetEntryReferences(entry), 0);
}

TEST_F(BillboardTest, OutlinesNamingMissingVerticesAreNotDrawn)
{
    BillboardAsset* asset = MakeAsset(MakeMaterial(1), 1);
    asset->indices = {0, 1, 9, 0, 1};
    LogCapture log;
    BillboardBatchManager& manager = GetBillboardBatchManager();
    const int entry = manager.AddBillboard(asset->GetInstanceID());
    EXPECT_TRUE(log.Contains("Billboard asset has indices beyond its vertices; it is not drawn"));
    EXPECT_EQ(manager.GetEntryData(entry).indexCount, 0u);
    asset->indices = {0, 1, 2, 0, 2};
    asset->imageTexCoords[0].x = 0.75f; // a new hash: the copy is taken again
    CameraHook();
    EXPECT_EQ(manager.GetEntryData(entry).indexCount, 3u) << "whole triangles only";
    manager.RemoveBillboard(entry);
}
