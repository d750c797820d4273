// The skinned-mesh combine (shared bones, sub-mesh routing, attributes present in only some sources,
// bone mapping under a root, refused sources) and the bind-pose re-binder (turned bones corrected,
// vertices moved by their weights, mismatch counts).
#include "Game/Utilities/SkinnedMeshCombiner.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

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
