// The reflection probe component and manager: box, texture by mode, repair of stored values,
// registration while enabled, and the per-object choice of two probes with their blend factor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/Serialization/StoredObject.h"

namespace
{
class ReflectionProbeTest : public ::testing::Test
{
protected:
    void SetUp() override { StartCameraTestEngine(); }
    void TearDown() override
    {
        for (Zorvo::GameObject* go : m_Objects)
            DestroyTestObject(*go);
    }
    ReflectionProbe& NewProbe(const Vector3f& position, const Vector3f& size, int importance = 1)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Probe", "Transform", "ReflectionProbe", nullptr);
        m_Objects.push_back(go);
        static_cast<Transform*>(go->GetTransform())->SetPosition(position);
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(go->GetComponentExactClassID(ClassID_ReflectionProbe));
        probe.SetBoxSize(size);
        probe.SetImportance(importance);
        return probe;
    }
    std::vector<Zorvo::GameObject*> m_Objects;
};
} // namespace

TEST_F(ReflectionProbeTest, BoxTextureAndRegistration)
{
    ReflectionProbe& probe = NewProbe(Vector3f(1, 2, 3), Vector3f(-4, 2, 0));
    probe.SetBoxOffset(Vector3f(0, 1, 0));
    // A rotated probe keeps its box in world axes.
    static_cast<Transform*>(probe.GetGameObjectPtr()->GetTransform())
        ->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
    EXPECT_EQ(probe.GetExtents(), Vector3f(2, 1, 0));
    EXPECT_TRUE(CompareApproximately(probe.GetCenter(), Vector3f(1, 3, 3)));

    const dynamic_array<ReflectionProbe*>& list = GetReflectionProbes().GetProbes();
    auto listed = [&list](const ReflectionProbe* p) { return std::find(list.begin(), list.end(), p) != list.end(); };
    EXPECT_TRUE(listed(&probe));
    probe.GetGameObjectPtr()->SetActive(false);
    EXPECT_FALSE(listed(&probe));
    probe.GetGameObjectPtr()->SetActive(true);
    EXPECT_TRUE(listed(&probe));

    // Without textures: baked and custom show none, with the plain decode values; an unknown mode is
    // reported and shows none.
    EXPECT_EQ(probe.GetTexture(), nullptr);
    EXPECT_EQ(probe.GetHDRDecodeValues().x, 1.0f);
    probe.SetMode(3);
    LogCapture log;
    EXPECT_EQ(probe.GetTexture(), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Unknown probe mode: 3"));
}

namespace
{
using StoredReflectionProbe = StoredObject<ReflectionProbe, "ReflectionProbe">;
} // namespace

TEST_F(ReflectionProbeTest, StoredFieldsInOrderAndARoundTrip)
{
    ReflectionProbe& probe = NewProbe(Vector3f(0, 0, 0), Vector3f(1, 2, 3), 4);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    StoredReflectionProbe stored{probe};
    build.Transfer(stored, "Base");
    std::vector<std::string> names;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
        names.push_back(i.Name());
    const std::vector<std::string> expected = {
        "m_GameObject", "m_Enabled", "m_Type", "m_Mode", "m_RefreshMode", "m_TimeSlicingMode", "m_Resolution", "m_UpdateFrequency",
        "m_Importance", "m_BoxSize", "m_BoxOffset", "m_NearClip", "m_FarClip", "m_ShadowDistance", "m_ClearFlags", "m_BackGroundColor",
        "m_CullingMask", "m_IntensityMultiplier", "m_BlendDistance", "m_HDR", "m_BoxProjection", "m_RenderDynamicObjects",
        "m_UseOcclusionCulling", "m_CustomBakedTexture", "m_BakedTexture"};
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_CullingMask").Type(), "BitField");

    probe.SetBlendDistance(2.5f);
    probe.SetBoxProjection(true);
    dynamic_array<uint8_t> bytes = WriteFields(probe);
    probe.SetBlendDistance(0);
    probe.SetBoxProjection(false);
    probe.SetImportance(0);
    probe.SetBoxSize(Vector3f(0, 0, 0));
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.GetCache().Init(&source, 0, bytes.size());
    probe.Transfer(read);
    EXPECT_EQ(probe.GetBlendDistance(), 2.5f);
    EXPECT_TRUE(probe.GetBoxProjection());
    EXPECT_EQ(probe.GetImportance(), 4);
    EXPECT_EQ(probe.GetBoxSize(), Vector3f(1, 2, 3));
}

// Version-1 data stored the intensity in linear space; reading it converts to gamma space.
TEST_F(ReflectionProbeTest, VersionOneIntensityIsConverted)
{
    ReflectionProbe& probe = NewProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const float cases[][2] = {{1.0f, 1.0f}, {0.5f, 0.7354f}, {0.002f, 0.02584f}, {-1.0f, 0.0f}};
    for (int version : {1, 2})
        for (const auto& c : cases)
        {
            probe.SetIntensityMultiplier(c[0]);
            StoredReflectionProbe data{probe};
            StoredFields stored = StoreFields(data);
            stored.tree.Nodes()[0].m_Version = int16_t(version);
            probe.SetIntensityMultiplier(123.0f);
            ReadFieldsTolerant(probe, stored);
            EXPECT_NEAR(probe.GetIntensityMultiplier(), version == 1 ? c[1] : c[0], 1e-4f) << "version " << version << " " << c[0];
        }
}

TEST_F(ReflectionProbeTest, RepairOfStoredValues)
{
    ReflectionProbe& probe = NewProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        int resolution;
        float nearClip, farClip, intensity, blend;
        int wantResolution;
        float wantNear, wantFar, wantIntensity, wantBlend;
    } cases[] = {
        {0, 0.3f, 1000, 1, 1, 2, 0.3f, 1000, 1, 1},
        {1, 0.3f, 1000, -1, -2, 2, 0.3f, 1000, 0, 0},
        {3, 0.01f, 0.01f, 0.5f, 0, 3, 0.01f, 0.01f + 0.00001f, 0.5f, 0},  // a near plane of exactly 0.01 stays
        {128, 0.001f, 5, 1, 1, 128, 0.01f, 5, 1, 1},
        {128, 2, 2, 1, 1, 128, 2, 2 + 0.00001f, 1, 1},                      // far equal to near moves beyond it
    };
    for (const Case& c : cases)
    {
        probe.SetResolution(c.resolution);
        probe.SetNearClip(c.nearClip);
        probe.SetFarClip(c.farClip);
        probe.SetIntensityMultiplier(c.intensity);
        probe.SetBlendDistance(c.blend);
        probe.CheckConsistency();
        EXPECT_EQ(probe.GetResolution(), c.wantResolution) << c.resolution;
        EXPECT_FLOAT_EQ(probe.GetNearClip(), c.wantNear) << c.nearClip;
        EXPECT_FLOAT_EQ(probe.GetFarClip(), c.wantFar) << c.farClip;
        EXPECT_EQ(probe.GetIntensityMultiplier(), c.wantIntensity);
        EXPECT_EQ(probe.GetBlendDistance(), c.wantBlend);
    }
}

TEST_F(ReflectionProbeTest, ObjectProbeSelection)
{
    const float inf = std::numeric_limits<float>::infinity();
    ReflectionProbeBlend blend;
    dynamic_array<ReflectionProbe*> probes{kMemTempAlloc};
    const AABB object(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); // volume 8

    // No probe: both sources are the default reflection with infinite boxes, factor 0.
    ComputeObjectReflectionProbes(probes, object, blend);
    EXPECT_EQ(blend.blend, 0.0f);
    EXPECT_EQ(blend.probes[0].extents.x, inf);
    EXPECT_EQ(blend.probes[1].extents.x, inf);

    // One probe half covering the object (x from 0): factor 1, second source the default.
    ReflectionProbe& half = NewProbe(Vector3f(5, 0, 0), Vector3f(10, 10, 10));
    probes.push_back(&half);
    ComputeObjectReflectionProbes(probes, object, blend);
    EXPECT_EQ(blend.blend, 1.0f);
    EXPECT_EQ(blend.probes[0].center, Vector3f(5, 0, 0));
    EXPECT_EQ(blend.probes[1].extents.x, inf);

    // Usage 2 fades the one probe into the default by the share of the object inside its box; usage
    // 3 takes the probe alone.
    ComputeObjectReflectionProbes(probes, object, blend, nullptr, 2);
    EXPECT_NEAR(blend.blend, 0.5f, 1e-6f);
    ComputeObjectReflectionProbes(probes, object, blend, nullptr, 3);
    EXPECT_EQ(blend.blend, 1.0f);

    // A more important probe wins slot 0 whatever the volumes; factor = its share of the object.
    ReflectionProbe& important = NewProbe(Vector3f(-1, 0, 0), Vector3f(1, 2, 2), 2); // x -1.5..-0.5: volume 0.5*2*2
    probes.push_back(&important);
    ComputeObjectReflectionProbes(probes, object, blend);
    EXPECT_EQ(blend.probes[0].center, Vector3f(-1, 0, 0));
    EXPECT_EQ(blend.probes[1].center, Vector3f(5, 0, 0));
    EXPECT_NEAR(blend.blend, 2.0f / 8.0f, 1e-6f);
    ComputeObjectReflectionProbes(probes, object, blend, nullptr, 3);
    EXPECT_EQ(blend.blend, 1.0f) << "usage 3: the first probe alone";

    // Equal importance, neither box inside the other: w0 / (w0 + w1).
    important.SetImportance(1);
    ComputeObjectReflectionProbes(probes, object, blend);
    EXPECT_EQ(blend.probes[0].center, Vector3f(5, 0, 0)) << "larger shared volume first";
    EXPECT_NEAR(blend.blend, 4.0f / 6.0f, 1e-6f);

    // A box that only touches the object still counts, with the smallest weight.
    important.SetBoxOffset(Vector3f(-0.5f, 0, 0)); // x -2..-1
    ComputeObjectReflectionProbes(probes, object, blend);
    EXPECT_NEAR(blend.blend, 4.0f / (4.0f + 0.00001f), 1e-6f);

    // A box-projected probe grows to contain the object.
    half.SetBoxProjection(true);
    ComputeObjectReflectionProbes(probes, object, blend);
    EXPECT_EQ(blend.probes[0].position.w, 1.0f);
    EXPECT_EQ(blend.probes[0].center, Vector3f(4.5f, 0, 0));
    EXPECT_EQ(blend.probes[0].extents, Vector3f(5.5f, 5, 5));
}

// The frame's records: one per enabled cube probe in list order, with the transform's position, the
// box-projection flag, the importance and the black cube standing in for a missing texture.
TEST_F(ReflectionProbeTest, RecordsOfTheFrame)
{
    const bool ownBuiltins = !BuiltinTextures::IsInitialized();
    if (ownBuiltins)
        BuiltinTextures::Init();
    ReflectionProbes& manager = GetReflectionProbes();
    const int32_t black = int32_t(BuiltinTextures::GetBlackCube()->GetTextureID());
    ReflectionProbe& a = NewProbe(Vector3f(1, 2, 3), Vector3f(2, 2, 2), 3);
    a.SetBoxOffset(Vector3f(0, 1, 0));
    a.SetBoxProjection(true);
    ReflectionProbe& card = NewProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    card.SetType(1);
    ReflectionProbe& b = NewProbe(Vector3f(-4, 0, 0), Vector3f(1, 1, 1));
    manager.UpdateProbeRecords();
    ASSERT_EQ(manager.GetRecordCount(), 2u);
    EXPECT_EQ(a.GetRecordSlot(), 0);
    EXPECT_EQ(card.GetRecordSlot(), -1);
    EXPECT_EQ(b.GetRecordSlot(), 1);
    const ProbeCubeRecord& record = manager.GetRecord(0);
    EXPECT_EQ(record.textureID, black);
    EXPECT_EQ(record.position, Vector3f(1, 2, 3)) << "the transform's position, not the box centre";
    EXPECT_EQ(record.boxProjection, 1.0f);
    EXPECT_EQ(record.importance, 3);
    EXPECT_EQ(manager.GetRecordBox(0).m_Center, Vector3f(1, 3, 3));
    EXPECT_EQ(manager.GetRecordBox(0).m_Extent, Vector3f(1, 1, 1));
    EXPECT_EQ(manager.GetRecord(1).boxProjection, 0.0f);

    // Only the texture and decode values change on a texture update; the default record has two
    // infinite default-reflection slots.
    b.SetIntensityMultiplier(0.5f);
    manager.SetRecordTexture(b, nullptr);
    EXPECT_EQ(manager.GetRecord(1).textureID, black);
    EXPECT_EQ(manager.GetRecord(1).hdr, GetTextureHDRDecodeValues(nullptr, 0.5f));
    EXPECT_EQ(manager.GetRecord(1).position, Vector3f(-4, 0, 0));
    const ReflectionProbeBlend& defaults = manager.GetDefaultBlendRecord();
    EXPECT_EQ(defaults.probes[0].textureID, black);
    EXPECT_EQ(defaults.probes[1].extents.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(defaults.blend, 0.0f);

    // A probe that goes away leaves no record.
    b.GetGameObjectPtr()->SetActive(false);
    EXPECT_EQ(manager.GetRecordCount(), 1u);
    EXPECT_EQ(b.GetRecordSlot(), -1);
    ReflectionProbeBlend cleared;
    EXPECT_EQ(cleared.probes[0].textureID, 0);
    EXPECT_EQ(cleared.probes[1].center, Vector3f(0, 0, 0));
    EXPECT_EQ(cleared.blend, 0.0f);
    for (Zorvo::GameObject* go : m_Objects)
        go->SetActive(false);
    if (ownBuiltins)
        BuiltinTextures::Cleanup();
}

// Selection over the frame's records: importance, nesting, anchors and box projection.
TEST_F(ReflectionProbeTest, SelectionOverRecords)
{
    const float inf = std::numeric_limits<float>::infinity();
    ReflectionProbes& manager = GetReflectionProbes();
    const AABB object(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); // volume 8
    ReflectionProbeBlend out;

    // No cube probe: the default record, infinite boxes and factor 0.
    manager.UpdateProbeRecords();
    manager.SelectProbes(object, 0, 1, out);
    EXPECT_EQ(out, manager.GetDefaultBlendRecord());
    EXPECT_EQ(out.probes[0].extents.x, inf);

    // Equal importance, the inner box inside the outer: the inner probe's share is wI / V whichever
    // slot it takes.
    ReflectionProbe& inner = NewProbe(Vector3f(0.5f, 0, 0), Vector3f(1, 2, 2)); // x 0..1: shared 4
    ReflectionProbe& outer = NewProbe(Vector3f(0, 0, 0), Vector3f(6, 6, 6));    // shared 8
    manager.UpdateProbeRecords();
    manager.SelectProbes(object, 0, 1, out);
    ASSERT_EQ(out.probes[0].center, Vector3f(0, 0, 0)) << "larger shared volume first";
    EXPECT_NEAR(out.blend, 1.0f - 4.0f / 8.0f, 1e-6f);
    inner.SetImportance(1);
    outer.SetImportance(1);
    // Both now hold the whole object (equal volumes): the nearer centre goes first, and the inner
    // probe's share is its volume over the object's.
    inner.SetBoxSize(Vector3f(2, 2, 2));
    inner.SetBoxOffset(Vector3f(-0.5f, 0, 0)); // centre (0, 0, 0)
    outer.SetBoxOffset(Vector3f(0.5f, 0, 0));  // centre (0.5, 0, 0)
    manager.UpdateProbeRecords();
    manager.SelectProbes(object, 0, 1, out);
    EXPECT_EQ(out.probes[0].extents, Vector3f(1, 1, 1));
    EXPECT_EQ(out.probes[1].extents, Vector3f(3, 3, 3));
    EXPECT_NEAR(out.blend, 8.0f / 8.0f, 1e-6f);

    // An anchor on a probe's own object takes that probe alone with factor 1, wherever the renderer
    // is; an anchor elsewhere re-centres the renderer's box.
    const AABB away(Vector3f(100, 0, 0), Vector3f(1, 1, 1));
    Transform* innerTransform = static_cast<Transform*>(inner.GetGameObjectPtr()->GetTransform());
    manager.SelectProbes(away, innerTransform->GetInstanceID(), 1, out);
    EXPECT_EQ(out.probes[0].center, Vector3f(0, 0, 0));
    EXPECT_EQ(out.probes[0].extents, Vector3f(1, 1, 1));
    EXPECT_EQ(out.probes[1].extents.x, inf);
    EXPECT_EQ(out.blend, 1.0f);
    Zorvo::GameObject* marker = CreateGameObjectWithComponents("Anchor", "Transform", nullptr);
    m_Objects.push_back(marker);
    static_cast<Transform*>(marker->GetTransform())->SetPosition(Vector3f(0, 0, 0));
    manager.SelectProbes(away, marker->GetTransform()->GetInstanceID(), 1, out);
    EXPECT_EQ(out.probes[0].extents, Vector3f(1, 1, 1)) << "the anchor moved the box back among the probes";
    EXPECT_EQ(out.probes[1].extents, Vector3f(3, 3, 3));
    manager.SelectProbes(away, 0, 1, out);
    EXPECT_EQ(out, manager.GetDefaultBlendRecord()) << "no anchor: nothing overlaps";

    // A box-projected probe smaller than the renderer grows to contain it; the default slot keeps its
    // infinite box.
    outer.GetGameObjectPtr()->SetActive(false);
    inner.SetBoxProjection(true);
    manager.UpdateProbeRecords();
    const AABB big(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    manager.SelectProbes(big, 0, 2, out);
    EXPECT_EQ(out.probes[0].center, Vector3f(0, 0, 0));
    EXPECT_EQ(out.probes[0].extents, Vector3f(2, 2, 2));
    EXPECT_EQ(out.probes[1].extents.x, inf);
    EXPECT_NEAR(out.blend, 8.0f / 64.0f, 1e-6f) << "usage 2: the share of the renderer inside the probe";
    for (Zorvo::GameObject* go : m_Objects)
        go->SetActive(false);
    manager.UpdateProbeRecords();
}
