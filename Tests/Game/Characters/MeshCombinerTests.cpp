// The part-mesh combine: the atlas layout, UVs moved into the part's rectangle, bones shared between
// parts mapped once with the first part's bind pose, empty and fixed-bounds sets, and part sets that
// fail the checks leaving the target untouched.
#include "Game/Characters/MeshCombiner.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
const bool gCombinerMeshClassRegistered = BehaviourTest::AddClassRegistration(&RegisterMeshClass);

using Game::AtlasPartSet;
using Game::SkinnedPartAsset;
using System::Array;
using System::Ref;
using ZorvoEngine::BoneWeight;
using ZorvoEngine::Matrix4x4;
using ZorvoEngine::Mesh;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;

Matrix4x4 CombinerTranslation(float x)
{
    Matrix4x4 m = Matrix4x4::get_identity();
    m.m03 = x;
    return m;
}

// A triangle skinned to local bones 0 and 1, which the part maps to the given skeleton ids.
Ref<SkinnedPartAsset> CombinerPart(int32_t firstId, int32_t secondId, float shift)
{
    Ref<Mesh> mesh = System::New<Mesh>();
    mesh->set_vertices(Array<Vector3>::From({{shift, 0, 0}, {shift + 1, 0, 0}, {shift, 1, 0}}));
    mesh->set_normals(Array<Vector3>::From({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
    mesh->set_uv(Array<Vector2>::From({{0, 0}, {1, 0}, {0, 1}}));
    mesh->set_boneWeights(Array<BoneWeight>::From({BoneWeight{1, 0, 0, 0, 0, 0, 0, 0}, BoneWeight{0.5f, 0.5f, 0, 0, 0, 1, 0, 0},
                                                    BoneWeight{1, 0, 0, 0, 1, 1, 1, 1}}));
    mesh->set_bindposes(Array<Matrix4x4>::From({CombinerTranslation(shift), CombinerTranslation(shift + 10)}));
    mesh->set_triangles(Array<int32_t>::From({0, 1, 2}));
    Ref<SkinnedPartAsset> part = ZorvoEngine::ScriptableObject::CreateInstance<SkinnedPartAsset>();
    part->mesh = mesh;
    part->bounds = ZorvoEngine::Bounds{Vector3{shift, 0, 0}, Vector3{1, 1, 1}};
    part->boneIndices = Game::IntList::New();
    part->boneIndices->Add(firstId);
    part->boneIndices->Add(secondId);
    return part;
}

TEST(MeshCombiner, ApplyLayoutGivesEachSlotItsTableRectangle)
{
    BehaviourTest::StartEngine();
    AtlasPartSet set;
    set.parts[0] = CombinerPart(0, 1, 0);
    set.parts[2] = CombinerPart(0, 1, 0);
    set.ApplyLayout();
    EXPECT_EQ(std::make_tuple(set.layoutRow, set.atlasWidth, set.atlasHeight), std::make_tuple(0, 512, 512));
    const ZorvoEngine::Rect r0 = set.parts[0]->atlasRect;
    EXPECT_EQ(std::make_tuple(r0.m_XMin, r0.m_YMin, r0.m_Width, r0.m_Height), std::make_tuple(268.0f, 0.0f, 244.0f, 512.0f));
    const ZorvoEngine::Rect r2 = set.parts[2]->atlasRect;
    EXPECT_EQ(std::make_tuple(r2.m_XMin, r2.m_YMin, r2.m_Width, r2.m_Height), std::make_tuple(0.0f, 194.0f, 268.0f, 157.5f));
}

TEST(MeshCombiner, ASinglePartKeepsItsMeshWithUVsInItsRectangle)
{
    BehaviourTest::StartEngine();
    AtlasPartSet set;
    set.parts[2] = CombinerPart(7, 3, 0);
    set.ApplyLayout();
    Ref<Mesh> target = System::New<Mesh>();
    Game::CombineResult result = Game::MeshCombiner::Combine(set, target, false);
    ASSERT_EQ(result.mesh.Get(), target.Get());
    EXPECT_EQ(result.boneIds, (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(target->get_vertexCount(), 3);
    EXPECT_EQ(target->get_subMeshCount(), 1);
    auto uv = target->get_uv();
    EXPECT_EQ(uv->Data()[1].x, 268.0f / 512.0f);
    EXPECT_EQ(uv->Data()[1].y, 194.0f / 512.0f);
    EXPECT_EQ(uv->Data()[2].y, 194.0f / 512.0f + 157.5f / 512.0f);
    auto weights = target->get_boneWeights();
    EXPECT_EQ(weights->Data()[1].boneIndex1, 1);
    EXPECT_EQ(weights->Data()[1].weight1, 0.5f);
    EXPECT_EQ(target->get_bindposes()->Data()[1].m03, 10.0f);
    EXPECT_EQ(result.bounds.get_max().x, 1.0f);
    EXPECT_EQ(result.bounds.get_min().x, -1.0f);
}

TEST(MeshCombiner, SharedBonesMapOnceWithTheFirstPartsBindPose)
{
    BehaviourTest::StartEngine();
    AtlasPartSet set;
    set.parts[0] = CombinerPart(5, 9, 0);
    set.parts[3] = CombinerPart(9, 2, 100);
    set.ApplyLayout();
    Ref<Mesh> target = System::New<Mesh>();
    Game::CombineResult result = Game::MeshCombiner::Combine(set, target, true);
    EXPECT_EQ(result.boneIds, (std::vector<int32_t>{5, 9, 2}));
    auto poses = target->get_bindposes();
    ASSERT_EQ(poses->GetLength(), 3);
    EXPECT_EQ(poses->Data()[1].m03, 10.0f);  // id 9 from the first part
    EXPECT_EQ(poses->Data()[2].m03, 110.0f); // id 2 from the second
    auto triangles = target->get_triangles();
    EXPECT_EQ(std::vector<int32_t>(triangles->begin(), triangles->end()), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(target->get_boneWeights()->Data()[3].boneIndex0, 1);
    EXPECT_EQ(result.bounds.get_center().x, 0.0f);
    EXPECT_EQ(result.bounds.get_extents().y, 5.0f);
}

TEST(MeshCombiner, AnEmptySetGivesAnEmptyMesh)
{
    BehaviourTest::StartEngine();
    AtlasPartSet set;
    set.ApplyLayout();
    Ref<Mesh> target = System::New<Mesh>();
    Game::CombineResult result = Game::MeshCombiner::Combine(set, target, false);
    ASSERT_EQ(result.mesh.Get(), target.Get());
    EXPECT_EQ(target->get_vertexCount(), 0);
    EXPECT_EQ(target->get_subMeshCount(), 1);
    EXPECT_TRUE(result.boneIds.empty());
    EXPECT_EQ(result.bounds.get_extents().x, 0.0f);
}

TEST(MeshCombiner, PartsThatFailTheChecksLeaveTheTargetUntouched)
{
    BehaviourTest::StartEngine();
    struct Case
    {
        const char* name;
        void (*spoil)(const Ref<SkinnedPartAsset>&);
        const char* message;
    };
    const Case cases[] = {
        {"bone id 64", [](const Ref<SkinnedPartAsset>& p) { p->boneIndices->set_Item(1, 64); }, "bone id 64 outside 0-63"},
        {"weight beyond the bones", [](const Ref<SkinnedPartAsset>& p) { p->boneIndices->RemoveAt(1); },
         "bone index 1 beyond its bones or bind poses"},
        {"no bone list", [](const Ref<SkinnedPartAsset>& p) { p->boneIndices = nullptr; }, "no bone list"},
        {"no UVs", [](const Ref<SkinnedPartAsset>& p) { p->mesh->set_uv(Array<Vector2>::New(0)); },
         "normals, UVs or weights differ from the 3 vertices"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AtlasPartSet set;
        set.parts[0] = CombinerPart(0, 1, 0);
        set.parts[1] = CombinerPart(0, 1, 0);
        c.spoil(set.parts[1]);
        set.ApplyLayout();
        Ref<Mesh> target = System::New<Mesh>();
        target->set_vertices(Array<Vector3>::From({{4, 4, 4}}));
        LogCapture log;
        Game::CombineResult result = Game::MeshCombiner::Combine(set, target, false);
        EXPECT_EQ(result.mesh.Get(), nullptr);
        EXPECT_EQ(target->get_vertexCount(), 1);
        EXPECT_TRUE(log.Contains(std::string("Parts cannot be combined: part 1: ") + c.message + "."))
            << (log.Messages().empty() ? "" : log.Messages()[0]);
    }
}
} // namespace
