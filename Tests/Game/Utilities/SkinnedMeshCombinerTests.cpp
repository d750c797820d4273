// The skinned-mesh combine (shared bones, sub-mesh routing, attributes present in only some sources,
// bone mapping under a root, refused sources) and the bind-pose re-binder (turned bones corrected,
// vertices moved by their weights, mismatch counts).
#include "Game/Utilities/SkinnedMeshCombiner.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Renderers/Renderer.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <unordered_map>

namespace
{
const bool gSkinMeshClassRegistered = BehaviourTest::AddClassRegistration(&RegisterMeshClass) &&
                                      BehaviourTest::AddClassRegistration(&RegisterRendererClasses);

using namespace Game::UMAUtility;
using System::Array;
using System::Ref;
using System::String;
using ZorvoEngine::BoneWeight;
using ZorvoEngine::GameObject;
using ZorvoEngine::Matrix4x4;
using ZorvoEngine::Mesh;
using ZorvoEngine::Quaternion;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;

TransformRef SkinTestBone(const char* name, const TransformRef& parent)
{
    TransformRef t = System::New<GameObject>(String::New(name))->get_transform();
    if (parent.Get() != nullptr)
        t->SetParent(parent, false);
    return t;
}

Matrix4x4 SkinTestPose(float x)
{
    Matrix4x4 m = Matrix4x4::get_identity();
    m.m03 = x;
    return m;
}

// One triangle; vertex k is weighted fully to bone index k % 2, slot 1 names bone 1 with weight 0.
Ref<Mesh> SkinTestMesh(float poseShift)
{
    Ref<Mesh> mesh = System::New<Mesh>();
    mesh->set_vertices(Array<Vector3>::From({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    mesh->set_uv(Array<Vector2>::From({{0, 0}, {1, 1}, {0, 1}}));
    mesh->set_boneWeights(Array<BoneWeight>::From({BoneWeight{1, 0, 0, 0, 0, 1, 0, 0}, BoneWeight{1, 0, 0, 0, 1, 0, 0, 0},
                                                    BoneWeight{1, 0, 0, 0, 0, 0, 0, 0}}));
    mesh->set_bindposes(Array<Matrix4x4>::From({SkinTestPose(poseShift), SkinTestPose(poseShift + 1)}));
    mesh->set_triangles(Array<int32_t>::From({0, 1, 2}));
    return mesh;
}

CombineSource SkinTestSource(const Ref<Mesh>& mesh, std::initializer_list<TransformRef> bones, int32_t subMesh)
{
    CombineSource s;
    s.uvTransform = UVScaleOffset(1, 0, 1, 0);
    s.uv2Transform = UVScaleOffset(1, 0, 1, 0);
    s.mesh = mesh;
    s.bones = Array<TransformRef>::From(bones);
    s.targetSubMesh = subMesh;
    return s;
}

std::vector<int32_t> SkinTestTriangles(const Ref<Mesh>& mesh, int32_t sub)
{
    auto t = mesh->GetTriangles(sub);
    return std::vector<int32_t>(t->begin(), t->end());
}

TEST(SkinnedMeshCombiner, SharedBonesOnceInFirstUseOrderWithTheFirstSourcesBindPoses)
{
    BehaviourTest::StartEngine();
    TransformRef hips = SkinTestBone("Hips", nullptr), spine = SkinTestBone("Spine", hips), head = SkinTestBone("Head", spine);
    SkinCombineResult r = SkinnedMeshCombiner::Combine(
        {SkinTestSource(SkinTestMesh(0), {spine, hips}, 0), SkinTestSource(SkinTestMesh(50), {head, spine}, 0)}, nullptr);
    ASSERT_NE(r.mesh.Get(), nullptr);
    ASSERT_EQ(r.bones->GetLength(), 3);
    EXPECT_EQ((*r.bones)[0].Get(), spine.Get());
    EXPECT_EQ((*r.bones)[1].Get(), hips.Get()); // added through a slot of weight 0
    EXPECT_EQ((*r.bones)[2].Get(), head.Get());
    auto poses = r.mesh->get_bindposes();
    EXPECT_EQ(poses->Data()[0].m03, 0.0f); // spine keeps the first source's pose
    EXPECT_EQ(poses->Data()[2].m03, 50.0f);
    EXPECT_EQ(r.mesh->get_boneWeights()->Data()[3].boneIndex0, 2);
    EXPECT_EQ(r.mesh->get_boneWeights()->Data()[4].boneIndex0, 0);
    EXPECT_EQ(r.mesh->get_vertexCount(), 6);
}

TEST(SkinnedMeshCombiner, TrianglesGoToTheirSubMeshAndMissingAttributesAreFilled)
{
    BehaviourTest::StartEngine();
    TransformRef a = SkinTestBone("A", nullptr), b = SkinTestBone("B", nullptr);
    Ref<Mesh> second = SkinTestMesh(0);
    second->set_uv2(Array<Vector2>::From({{0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}}));
    second->set_colors32(Array<ZorvoEngine::Color32>::From({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}));
    CombineSource first = SkinTestSource(SkinTestMesh(0), {a, b}, 0);
    first.uvTransform = UVScaleOffset(0.5f, 0.5f, 0.5f, 0);
    SkinCombineResult r = SkinnedMeshCombiner::Combine(
        {first, SkinTestSource(second, {a, b}, 2), SkinTestSource(SkinTestMesh(0), {a, b}, 0),
         SkinTestSource(SkinTestMesh(0), {a, b}, -1)},
        nullptr);
    ASSERT_NE(r.mesh.Get(), nullptr);
    EXPECT_EQ(r.mesh->get_vertexCount(), 12);
    ASSERT_EQ(r.mesh->get_subMeshCount(), 3);
    EXPECT_EQ(SkinTestTriangles(r.mesh, 0), (std::vector<int32_t>{0, 1, 2, 6, 7, 8}));
    EXPECT_TRUE(SkinTestTriangles(r.mesh, 1).empty());
    EXPECT_EQ(SkinTestTriangles(r.mesh, 2), (std::vector<int32_t>{3, 4, 5}));

    auto uv = r.mesh->get_uv();
    EXPECT_EQ(std::make_pair(uv->Data()[1].x, uv->Data()[1].y), std::make_pair(1.0f, 0.5f));
    auto uv2 = r.mesh->get_uv2();
    ASSERT_EQ(uv2->GetLength(), 12);
    EXPECT_EQ(uv2->Data()[0].x, 0.0f);
    EXPECT_EQ(uv2->Data()[4].x, 0.5f);
    auto colours = r.mesh->get_colors32();
    ASSERT_EQ(colours->GetLength(), 12);
    EXPECT_EQ(colours->Data()[0].a, 0);
    EXPECT_EQ(colours->Data()[5].r, 9);
}

TEST(SkinnedMeshCombiner, BonesMapOntoOneHierarchyUnderTheRoot)
{
    BehaviourTest::StartEngine();
    TransformRef root = SkinTestBone("Body", nullptr);
    TransformRef hips = SkinTestBone("Hips", root);
    // A second copy of the skeleton whose Hips/Spine path does not exist under the root yet.
    TransformRef otherRoot = SkinTestBone("Body", nullptr);
    TransformRef otherHips = SkinTestBone("Hips", otherRoot), otherSpine = SkinTestBone("Spine", otherHips);
    otherSpine->set_localPosition(Vector3{0, 0.5f, 0});
    SkinCombineResult r = SkinnedMeshCombiner::Combine(
        {SkinTestSource(SkinTestMesh(0), {hips, root}, 0), SkinTestSource(SkinTestMesh(0), {otherSpine, otherHips}, 0)}, root);
    ASSERT_NE(r.mesh.Get(), nullptr);
    ASSERT_EQ(r.bones->GetLength(), 3);
    EXPECT_EQ((*r.bones)[0].Get(), hips.Get());
    EXPECT_EQ((*r.bones)[1].Get(), root.Get());
    TransformRef made = (*r.bones)[2];
    EXPECT_EQ(made->get_parent().Get(), hips.Get());
    EXPECT_EQ(made->get_gameObject()->get_name()->ToUtf8(), "Spine");
    EXPECT_EQ(made->get_localPosition().y, 0.5f);
    EXPECT_EQ(hips->get_childCount(), 1);
}

TEST(SkinnedMeshCombiner, RefusedSourcesMakeNothing)
{
    BehaviourTest::StartEngine();
    TransformRef root = SkinTestBone("Body", nullptr), hips = SkinTestBone("Hips", root);
    TransformRef stray = SkinTestBone("Stray", nullptr), strayChild = SkinTestBone("Spine", stray);
    struct Case
    {
        const char* name;
        CombineSource source;
        TransformRef root;
        const char* message;
    };
    const Case cases[] = {
        {"bone index beyond the bones", SkinTestSource(SkinTestMesh(0), {hips}, 0), nullptr,
         "source 0: bone index 1 beyond its bones or bind poses"},
        {"missing bone", SkinTestSource(SkinTestMesh(0), {hips, nullptr}, 0), nullptr, "source 0: bone 1 is missing"},
        {"no mesh", SkinTestSource(nullptr, {hips, root}, 0), nullptr, ""},
        {"a chain without the root", SkinTestSource(SkinTestMesh(0), {strayChild, hips}, 0), root,
         "source 0: bone Spine has no ancestor named like the root"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SkinCombineResult r = SkinnedMeshCombiner::Combine({c.source}, c.root);
        EXPECT_EQ(r.mesh.Get(), nullptr);
        EXPECT_EQ(hips->get_childCount(), 0);
        if (*c.message != 0)
            EXPECT_TRUE(log.Contains(std::string("Skinned meshes cannot be combined: ") + c.message + "."));
        else
            EXPECT_EQ(log.Size(), 1u);
    }
    EXPECT_EQ(SkinnedMeshCombiner::ConvertColors({ZorvoEngine::Color{1, 0.5f, 0.2f, 0}})[0].g, 128);
}

// The combine's steps written out through the mesh's per-channel getters and setters, without bone
// mapping: what the one-pass combine must equal.
Ref<Mesh> SkinTestCombineThroughSetters(const std::vector<CombineSource>& sources)
{
    struct Arrays
    {
        Ref<Array<Vector3>> vertices, normals;
        Ref<Array<ZorvoEngine::Vector4>> tangents;
        Ref<Array<Vector2>> uv, uv2;
        Ref<Array<ZorvoEngine::Color32>> colors32;
        Ref<Array<BoneWeight>> weights;
        Ref<Array<Matrix4x4>> poses;
        Ref<Array<int32_t>> triangles;
    };
    std::vector<Arrays> in(sources.size());
    int32_t v = 0, subMeshes = 1;
    bool has[5] = {};
    for (size_t at = 0; at < sources.size(); ++at)
    {
        const Ref<Mesh>& m = sources[at].mesh;
        in[at] = Arrays{m->get_vertices(), m->get_normals(),   m->get_tangents(),     m->get_uv(),         m->get_uv2(),
                        m->get_colors32(), m->get_boneWeights(), m->get_bindposes(), m->GetTriangles(0)};
        v += in[at].vertices->GetLength();
        subMeshes = std::max(subMeshes, sources[at].targetSubMesh + 1);
        const int32_t lengths[5] = {in[at].normals->GetLength(), in[at].tangents->GetLength(), in[at].uv->GetLength(),
                                    in[at].uv2->GetLength(), in[at].colors32->GetLength()};
        for (int k = 0; k < 5; ++k)
            has[k] |= lengths[k] > 0;
    }
    auto vertices = Array<Vector3>::New(v), normals = Array<Vector3>::New(v);
    auto tangents = Array<ZorvoEngine::Vector4>::New(v);
    auto uv = Array<Vector2>::New(v), uv2 = Array<Vector2>::New(v);
    auto colors32 = Array<ZorvoEngine::Color32>::New(v);
    auto weights = Array<BoneWeight>::New(v);
    std::vector<std::vector<int32_t>> triangles(static_cast<size_t>(subMeshes));
    std::unordered_map<Transform*, int32_t> boneIndex;
    std::vector<Matrix4x4> poses;
    int32_t o = 0;
    for (size_t at = 0; at < sources.size(); ++at)
    {
        const Arrays& a = in[at];
        const int32_t n = a.vertices->GetLength();
        for (int32_t i = 0; i < n; ++i)
        {
            BoneWeight w = (*a.weights)[i];
            for (int32_t* b : {&w.boneIndex0, &w.boneIndex1, &w.boneIndex2, &w.boneIndex3})
            {
                Transform* bone = (*sources[at].bones)[*b].Get();
                auto [found, added] = boneIndex.emplace(bone, static_cast<int32_t>(boneIndex.size()));
                if (added)
                    poses.push_back((*a.poses)[*b]);
                *b = found->second;
            }
            (*weights)[o + i] = w;
            (*vertices)[o + i] = (*a.vertices)[i];
            (*normals)[o + i] = a.normals->GetLength() > 0 ? (*a.normals)[i] : Vector3{0, 0, 0};
            (*tangents)[o + i] = a.tangents->GetLength() > 0 ? (*a.tangents)[i] : ZorvoEngine::Vector4{0, 0, 0, 0};
            (*uv)[o + i] = a.uv->GetLength() > 0 ? UVScaleOffset::Apply(sources[at].uvTransform, (*a.uv)[i]) : Vector2{0, 0};
            (*uv2)[o + i] = a.uv2->GetLength() > 0 ? UVScaleOffset::Apply(sources[at].uv2Transform, (*a.uv2)[i]) : Vector2{0, 0};
            (*colors32)[o + i] = a.colors32->GetLength() > 0 ? (*a.colors32)[i] : ZorvoEngine::Color32{0, 0, 0, 0};
        }
        if (sources[at].targetSubMesh >= 0)
            for (int32_t index : *a.triangles)
                triangles[static_cast<size_t>(sources[at].targetSubMesh)].push_back(index + o);
        o += n;
    }
    Ref<Mesh> mesh = System::New<Mesh>();
    mesh->set_subMeshCount(1);
    mesh->set_triangles(Array<int32_t>::New(0));
    mesh->set_vertices(vertices);
    mesh->set_boneWeights(weights);
    auto poseArray = Array<Matrix4x4>::New(static_cast<int32_t>(poses.size()));
    std::copy(poses.begin(), poses.end(), poseArray->Data());
    mesh->set_bindposes(poseArray);
    if (has[0])
        mesh->set_normals(normals);
    if (has[1])
        mesh->set_tangents(tangents);
    if (has[2])
        mesh->set_uv(uv);
    if (has[3])
        mesh->set_uv2(uv2);
    if (has[4])
        mesh->set_colors32(colors32);
    mesh->set_subMeshCount(subMeshes);
    for (int32_t k = 0; k < subMeshes; ++k)
    {
        const std::vector<int32_t>& t = triangles[static_cast<size_t>(k)];
        auto indices = Array<int32_t>::New(static_cast<int32_t>(t.size()));
        std::copy(t.begin(), t.end(), indices->Data());
        mesh->SetTriangles(indices, k);
    }
    return mesh;
}

// Byte for byte: vertex layout and data, indices, sub-meshes, skin, bind poses, bounds and flags.
void SkinTestExpectSameMesh(const Ref<Mesh>& a, const Ref<Mesh>& b)
{
    const ::Mesh& x = *ScriptingNativeOrThrow<::Mesh>(a.Get());
    const ::Mesh& y = *ScriptingNativeOrThrow<::Mesh>(b.Get());
    const VertexData& vx = x.GetVertexData();
    const VertexData& vy = y.GetVertexData();
    ASSERT_EQ(vx.GetVertexCount(), vy.GetVertexCount());
    ASSERT_EQ(vx.GetChannelMask(), vy.GetChannelMask());
    ASSERT_EQ(vx.GetDataSize(), vy.GetDataSize());
    for (int c = 0; c < kShaderChannelCount; ++c)
        EXPECT_EQ(std::memcmp(&vx.GetChannel(c), &vy.GetChannel(c), sizeof(ChannelInfo)), 0) << "channel " << c;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        EXPECT_EQ(vx.GetStream(s).channelMask, vy.GetStream(s).channelMask) << "stream " << s;
        EXPECT_EQ(vx.GetStream(s).offset, vy.GetStream(s).offset) << "stream " << s;
        EXPECT_EQ(vx.GetStream(s).stride, vy.GetStream(s).stride) << "stream " << s;
    }
    if (vx.GetDataSize() > 0)
    {
        EXPECT_TRUE(vx.GetDataSize() == 0 || std::memcmp(vx.GetDataPtr(), vy.GetDataPtr(), vx.GetDataSize()) == 0);
    }
    EXPECT_EQ(x.GetIndexBuffer(), y.GetIndexBuffer());
    ASSERT_EQ(x.GetSubMeshCount(), y.GetSubMeshCount());
    // Sub-mesh boxes are equal as numbers (grown in another order, a zero may keep the other sign).
    for (size_t k = 0; k < x.GetSubMeshCount(); ++k)
    {
        SCOPED_TRACE("sub-mesh " + std::to_string(k));
        const SubMesh &a = x.GetSubMesh(k), &b = y.GetSubMesh(k);
        EXPECT_EQ(a.topology, b.topology);
        EXPECT_EQ(a.firstByte, b.firstByte);
        EXPECT_EQ(a.indexCount, b.indexCount);
        EXPECT_EQ(a.firstVertex, b.firstVertex);
        EXPECT_EQ(a.vertexCount, b.vertexCount);
        const auto same = [](const Vector3f& p, const Vector3f& q) { return p == q || std::memcmp(&p, &q, sizeof(p)) == 0; };
        EXPECT_TRUE(same(a.localAABB.m_Center, b.localAABB.m_Center));
        EXPECT_TRUE(same(a.localAABB.m_Extent, b.localAABB.m_Extent));
    }
    ASSERT_EQ(x.GetBoneWeights().size(), y.GetBoneWeights().size());
    EXPECT_TRUE(x.GetBoneWeights().empty() ||
                std::memcmp(x.GetBoneWeights().data(), y.GetBoneWeights().data(), x.GetBoneWeights().size() * sizeof(BoneInfluence)) == 0);
    ASSERT_EQ(x.GetBindposes().size(), y.GetBindposes().size());
    EXPECT_TRUE(x.GetBindposes().empty() ||
                std::memcmp(x.GetBindposes().data(), y.GetBindposes().data(), x.GetBindposes().size() * sizeof(Matrix4x4f)) == 0);
    EXPECT_EQ(std::memcmp(&x.GetBounds(), &y.GetBounds(), sizeof(AABB)), 0);
    EXPECT_EQ(x.GetStateBits(), y.GetStateBits());
}

TEST(SkinnedMeshCombiner, TheOnePassCombineEqualsWritingTheArraysThroughTheSetters)
{
    BehaviourTest::StartEngine();
    TransformRef a = SkinTestBone("A", nullptr), b = SkinTestBone("B", nullptr), c = SkinTestBone("C", nullptr);
    Ref<Mesh> coloured = SkinTestMesh(0);
    coloured->set_uv2(Array<Vector2>::From({{0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}}));
    coloured->set_colors32(Array<ZorvoEngine::Color32>::From({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}));
    Ref<Mesh> lit = SkinTestMesh(7);
    lit->set_normals(Array<Vector3>::From({{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}));
    lit->set_tangents(Array<ZorvoEngine::Vector4>::From({{1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1}}));
    lit->set_vertices(Array<Vector3>::From({{-3, 2, 1}, {4, -5, 0.5f}, {0.25f, 9, -7}}));
    // UVs stored as normalised bytes are converted as the getter converts them.
    Ref<Mesh> halves = SkinTestMesh(2);
    ScriptingNativeOrThrow<::Mesh>(halves.Get())->SetChannelFormat(kShaderChannelTexCoord0, kChannelFormatUNorm8, 2);
    Ref<Mesh> empty = System::New<Mesh>();
    empty->set_subMeshCount(1);
    // A fourth vertex, far off, that no triangle names; and a coordinate that is not a number.
    Ref<Mesh> partial = SkinTestMesh(3);
    partial->set_vertices(Array<Vector3>::From({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {40, -40, 40}}));
    Ref<Mesh> odd = SkinTestMesh(4);
    odd->set_vertices(Array<Vector3>::From({{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 1, 0}, {-2, 1, 0}}));
    odd->set_triangles(Array<int32_t>::From({2, 0, 1})); // boxes with a NaN depend on the order they grow in
    CombineSource moved = SkinTestSource(SkinTestMesh(0), {a, b}, 0);
    moved.uvTransform = UVScaleOffset(0.5f, 0.5f, 0.25f, 0.125f);
    struct Case
    {
        const char* name;
        std::vector<CombineSource> sources;
    };
    const Case cases[] = {
        {"sub-meshes 0, 2, 0 and none; second UVs and colours in one source",
         {moved, SkinTestSource(coloured, {b, c}, 2), SkinTestSource(SkinTestMesh(0), {a, b}, 0),
          SkinTestSource(SkinTestMesh(0), {c, a}, -1)}},
        {"normals and tangents in one source", {SkinTestSource(lit, {c, a}, 0), SkinTestSource(SkinTestMesh(1), {a, b}, 1)}},
        {"converted UVs", {SkinTestSource(halves, {b, a}, 0), moved}},
        {"one source", {SkinTestSource(lit, {a, b}, 0)}},
        {"no vertices", {SkinTestSource(empty, {a}, 0)}},
        {"vertices no triangle names", {SkinTestSource(SkinTestMesh(0), {a, b}, 0), SkinTestSource(partial, {a, c}, 0)}},
        {"a coordinate that is not a number", {SkinTestSource(odd, {a, b}, 0), SkinTestSource(SkinTestMesh(0), {a, b}, 0)}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        SkinCombineResult r = SkinnedMeshCombiner::Combine(k.sources, nullptr);
        ASSERT_NE(r.mesh.Get(), nullptr);
        SkinTestExpectSameMesh(r.mesh, SkinTestCombineThroughSetters(k.sources));
    }
}

// Sources long enough for the combine's many-at-a-time loops and their tails: indices above 32767,
// zeros of both signs on the box's edges, UVs in pairs, positions with and without normals beside
// them, and a source whose triangles skip vertices.
TEST(SkinnedMeshCombiner, TheOnePassCombineOfLongSourcesEqualsWritingTheArraysThroughTheSetters)
{
    BehaviourTest::StartEngine();
    TransformRef a = SkinTestBone("A", nullptr), b = SkinTestBone("B", nullptr), c = SkinTestBone("C", nullptr);
    const auto longMesh = [](int32_t n, int32_t step, bool lit) {
        auto vertices = Array<Vector3>::New(n);
        auto normals = Array<Vector3>::New(lit ? n : 0);
        auto uv = Array<Vector2>::New(n);
        auto weights = Array<BoneWeight>::New(n);
        for (int32_t i = 0; i < n; ++i)
        {
            const float zero = i % 2 == 0 ? 0.0f : -0.0f;
            // z: one zero per source, its sign by the vertex count (the box keeps the last source's).
            (*vertices)[i] = Vector3{i % 5 == 0 ? zero : float(i % 9) - 4, i % 3 == 0 ? zero : float(i % 7), n % 2 == 0 ? -0.0f : 0.0f};
            (*uv)[i] = Vector2{float(i % 11) * 0.125f, float(i % 13) * 0.25f};
            if (lit)
                (*normals)[i] = Vector3{0, i % 2 == 0 ? 1.0f : -1.0f, 0};
            (*weights)[i] = BoneWeight{0.75f, 0.25f, 0, 0, i % 2, (i / 2) % 2, 0, 0};
        }
        // Every step-th vertex from the last down, wrapped, in triangles.
        const int32_t count = (n / step) * 3;
        auto triangles = Array<int32_t>::New(count);
        for (int32_t k = 0; k < count; ++k)
            (*triangles)[k] = (n - 1 - k * step % n + n) % n;
        Ref<Mesh> mesh = System::New<Mesh>();
        mesh->set_vertices(vertices);
        mesh->set_uv(uv);
        if (lit)
            mesh->set_normals(normals);
        mesh->set_boneWeights(weights);
        mesh->set_bindposes(Array<Matrix4x4>::From({SkinTestPose(0), SkinTestPose(1)}));
        mesh->set_triangles(triangles);
        return mesh;
    };
    CombineSource first = SkinTestSource(longMesh(33001, 1, true), {b, a}, 0);
    first.uvTransform = UVScaleOffset(0.5f, 0.25f, 0.75f, 0.125f);
    const std::vector<CombineSource> sources = {first, SkinTestSource(longMesh(1008, 3, true), {c, b}, 0),
                                                SkinTestSource(longMesh(38, 1, false), {a, c}, 1)};
    SkinCombineResult r = SkinnedMeshCombiner::Combine(sources, nullptr);
    ASSERT_NE(r.mesh.Get(), nullptr);
    SkinTestExpectSameMesh(r.mesh, SkinTestCombineThroughSetters(sources));
}

// Skeleton Root/Bone; a target mesh of two vertices, one fully on bone 0, one half on each bone.
struct RebindFixture
{
    TransformRef sourceRoot, sourceBone, targetRoot, targetBone;
    Ref<ZorvoEngine::SkinnedMeshRenderer> target;
    Ref<Mesh> mesh;
};

RebindFixture RebindMake(float turnDegrees)
{
    RebindFixture f;
    f.sourceRoot = SkinTestBone("Root", nullptr);
    f.sourceBone = SkinTestBone("Bone", f.sourceRoot);
    f.targetRoot = SkinTestBone("Root", nullptr);
    f.targetBone = SkinTestBone("Bone", f.targetRoot);
    f.mesh = System::New<Mesh>();
    f.mesh->set_vertices(Array<Vector3>::From({{0, 1, 0}, {0, 1, 0}}));
    f.mesh->set_normals(Array<Vector3>::From({{0, 1, 0}, {0, 1, 0}}));
    f.mesh->set_boneWeights(Array<BoneWeight>::From({BoneWeight{1, 0, 0, 0, 0, 0, 0, 0}, BoneWeight{0.5f, 0.5f, 0, 0, 0, 1, 0, 0}}));
    const Matrix4x4 turned = Matrix4x4::TRS(Vector3{0, 0, 0}, Quaternion::FromEulerDegrees(0, 0, turnDegrees), Vector3{1, 1, 1});
    f.mesh->set_bindposes(Array<Matrix4x4>::From({Matrix4x4::get_identity(), turned}));
    Ref<GameObject> holder = System::New<GameObject>(String::New("Part"));
    f.target = holder->AddComponent<ZorvoEngine::SkinnedMeshRenderer>();
    f.target->set_sharedMesh(f.mesh);
    f.target->set_bones(Array<TransformRef>::From({f.targetRoot, f.targetBone}));
    return f;
}

TEST(SkeletonRebinder, OnlyBonesTurnedByMoreThanADegreeAreCorrected)
{
    BehaviourTest::StartEngine();
    const auto sourcePoses = Array<Matrix4x4>::From({Matrix4x4::get_identity(), Matrix4x4::get_identity()});
    for (float degrees : {0.0f, 0.5f})
    {
        SCOPED_TRACE(degrees);
        RebindFixture f = RebindMake(degrees);
        const Matrix4x4 before = f.mesh->get_bindposes()->Data()[1];
        SkeletonRebinder::RebindToSkeleton(f.sourceRoot, Array<TransformRef>::From({f.sourceRoot, f.sourceBone}), sourcePoses,
                                           f.target);
        EXPECT_EQ(f.mesh->get_bindposes()->Data()[1], before);
        EXPECT_EQ(f.mesh->get_vertices()->Data()[1].y, 1.0f);
    }

    RebindFixture f = RebindMake(90);
    SkeletonRebinder::RebindToSkeleton(f.sourceRoot, Array<TransformRef>::From({f.sourceRoot, f.sourceBone}), sourcePoses,
                                       f.target);
    EXPECT_EQ(f.mesh->get_bindposes()->Data()[1], Matrix4x4::get_identity());
    // The correction turns (0, 1, 0) by 90 degrees about z to (-1, 0, 0); the half-weighted vertex
    // moves halfway there, the other stays.
    const Vector3 moved = f.mesh->get_vertices()->Data()[1];
    EXPECT_NEAR(moved.x, -0.5f, 1e-5f);
    EXPECT_NEAR(moved.y, 0.5f, 1e-5f);
    EXPECT_EQ(f.mesh->get_vertices()->Data()[0].y, 1.0f);
    EXPECT_NEAR(f.mesh->get_normals()->Data()[1].x, -0.5f, 1e-5f);

    RebindFixture g = RebindMake(2);
    SkeletonRebinder::RebindToSkeleton(g.sourceRoot, Array<TransformRef>::From({g.sourceRoot, g.sourceBone}), sourcePoses,
                                       g.target);
    EXPECT_EQ(g.mesh->get_bindposes()->Data()[1], Matrix4x4::get_identity());
}

TEST(SkeletonRebinder, AChainWithoutTheRootLeavesTheMeshAlone)
{
    BehaviourTest::StartEngine();
    RebindFixture f = RebindMake(90);
    TransformRef stray = SkinTestBone("Elsewhere", nullptr);
    f.targetBone->SetParent(stray, false);
    LogCapture log;
    SkeletonRebinder::RebindToSkeleton(f.sourceRoot, Array<TransformRef>::From({f.sourceRoot, f.sourceBone}),
                                       Array<Matrix4x4>::From({Matrix4x4::get_identity(), Matrix4x4::get_identity()}), f.target);
    EXPECT_NE(f.mesh->get_bindposes()->Data()[1], Matrix4x4::get_identity());
    EXPECT_EQ(f.mesh->get_vertices()->Data()[1].y, 1.0f);
    EXPECT_TRUE(log.Contains("A mesh cannot be re-bound: the bone Bone has no ancestor named like the source root."));
}

TEST(SkeletonRebinder, CountMismatchesSeesTurnedAndMovedBones)
{
    BehaviourTest::StartEngine();
    RebindFixture f = RebindMake(0);
    LogCapture log;
    EXPECT_EQ(SkeletonRebinder::CountMismatches(f.sourceRoot, f.target), 0);
    EXPECT_EQ(log.Size(), 0u);

    f.sourceBone->set_localPosition(Vector3{0.0005f, 0, 0});
    EXPECT_EQ(SkeletonRebinder::CountMismatches(f.sourceRoot, f.target), 0);
    f.sourceBone->set_localPosition(Vector3{0.002f, 0, 0});
    EXPECT_EQ(SkeletonRebinder::CountMismatches(f.sourceRoot, f.target), 1);
    f.sourceBone->set_localRotation(Quaternion::FromEulerDegrees(0, 0, 5));
    EXPECT_EQ(SkeletonRebinder::CountMismatches(f.sourceRoot, f.target), 2);
    EXPECT_TRUE(log.Contains("Bones of a renderer differ from the skeleton: Part"));
}
} // namespace
