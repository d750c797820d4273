#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "Runtime/Animation/AnimationSkinning.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tests/Support/LogCapture.h"

namespace SkinnedTesting
{
Mesh* NewSkinnedQuad(int bindPoses)
{
    StartRendererTestEngine();
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f v[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    mesh->SetVertices(v, 4);
    const int32_t tris[] = {0, 1, 2, 0, 2, 3};
    mesh->SetTriangles(tris, 6, 0, kPrimitiveTriangles);
    BoneInfluence skin[4];
    for (int i = 0; i < 4; ++i)
    {
        skin[i].weight[0] = 1.0f;
        skin[i].boneIndex[0] = (i == 1 || i == 2) ? 1 : 0;
    }
    mesh->SetBoneWeights(skin, 4);
    std::vector<Matrix4x4f> poses(static_cast<size_t>(bindPoses), Matrix4x4f(Matrix4x4f::kIdentity));
    mesh->SetBindposes(poses.data(), uint32_t(poses.size()));
    return mesh;
}
} // namespace SkinnedTesting
using namespace SkinnedTesting;

TEST(SkinnedMeshRenderer, BlendShapeWeightsGrowAndRefuseOutOfRange)
{
    Mesh* mesh = NewSkinnedQuad(2);
    for (int i = 0; i < 5; ++i)
    {
        MeshBlendShapeChannel channel;
        channel.name = "shape" + std::to_string(i);
        mesh->GetBlendShapeData().channels.push_back(channel);
    }
    Zorvo::GameObject& go = MakeRendererObject("Skin", {ClassID_SkinnedMeshRenderer});
    SkinnedMeshRenderer& r = GetComponentOf<SkinnedMeshRenderer>(go);
    r.SetMesh(mesh);
    EXPECT_EQ(r.GetBlendShapeCount(), 5);
    r.SetBlendShapeWeight(3, 1.0f);
    EXPECT_EQ(r.GetBlendShapeWeight(3), 1.0f);
    EXPECT_EQ(r.GetBlendShapeWeight(4), 0.0f);
    EXPECT_EQ(r.GetBlendShapeWeight(7), 0.0f);
    {
        LogCapture log;
        r.SetBlendShapeWeight(5, 1.0f);
        EXPECT_TRUE(log.Contains("Array index (5) is out of bounds (size=5)"));
    }
    const struct
    {
        std::vector<float> weights;
        int active;
    } cases[] = {{{0, 0.5f, 0, 0.00005f}, 2}, {{0.00005f}, 0}, {{0, 0, 0, 0, 0.2f}, 5}};
    for (const auto& c : cases)
    {
        for (int i = 0; i < 5; ++i)
            r.SetBlendShapeWeight(i, i < int(c.weights.size()) ? c.weights[size_t(i)] : 0.0f);
        EXPECT_EQ(r.GetActiveBlendShapeCount(), c.active);
    }
    DestroyRendererObject(go);
    DestroyObjectChecked(mesh, true);
}

TEST(SkinnedMeshRenderer, TooFewBonesIsNotSkinnedAndBonesPerVertexShowsInTheType)
{
    Mesh* mesh = NewSkinnedQuad(3);
    Zorvo::GameObject& go = MakeRendererObject("Skin", {ClassID_SkinnedMeshRenderer});
    Zorvo::GameObject& b0 = MakeRendererObject("B0", {});
    Zorvo::GameObject& b1 = MakeRendererObject("B1", {});
    SkinnedMeshRenderer& r = GetComponentOf<SkinnedMeshRenderer>(go);
    r.SetMesh(mesh);
    r.SetBones({b0.GetTransform()->GetInstanceID(), b1.GetTransform()->GetInstanceID()});
    {
        LogCapture log;
        EXPECT_FALSE(r.SkinNow()) << "three bind poses, two bones";
        EXPECT_EQ(log.Size(), 0u);
    }
    const struct
    {
        int quality;
        uint32_t type;
    } cases[] = {{1, 0}, {2, 2}, {4, 2}};
    for (const auto& c : cases)
    {
        r.SetQuality(c.quality);
        r.SetTransformDirty();
        EXPECT_EQ(r.GetTransformInfo().transformType, c.type) << c.quality;
    }
    // Bounds from the bones every flush: the renderer keeps re-linking itself.
    r.SetUpdateWhenOffscreen(true);
    UpdateDirtyRenderers();
    EXPECT_TRUE(r.IsLinked());
    UpdateDirtyRenderers();
    EXPECT_TRUE(r.IsLinked());

    // A deleted mesh leaves nothing to draw while the reference stays.
    const int id = mesh->GetInstanceID();
    DestroyObjectChecked(mesh, true);
    EXPECT_EQ(r.GetCachedMesh(), nullptr);
    EXPECT_FALSE(r.SkinNow());
    (void)id;
    for (Zorvo::GameObject* o : {&go, &b0, &b1})
        DestroyRendererObject(*o);
}

namespace SkinnedTesting
{
// The animation module as the renderers see it: skeleton index = hash + 100 (a hash of 99 does not
// match), poses translated along x by their skeleton index.
struct FakeAnimationSkinning final : IAnimationSkinningModule
{
    std::vector<std::vector<uint32_t>> mapped;
    std::vector<std::pair<void*, int>> events; // (user data, +1 added / -1 removed)
    bool poses = true;
    static void SkinPoses(AnimatorPoseJob* job)
    {
        for (uint32_t i = 0; i < job->poseCount; ++i)
        {
            job->poses[i] = Matrix4x4f(Matrix4x4f::kIdentity);
            job->poses[i].m_Data[12] = float(job->boneMapping[i]);
            job->poses[i].m_Data[13] = float(job->rootSkeletonIndex);
        }
    }
    bool MapBonesToSkeleton(Object&, const uint32_t* hashes, int count, uint16_t* indices) override
    {
        mapped.emplace_back(hashes, hashes + count);
        for (int i = 0; i < count; ++i)
        {
            if (hashes[i] == 99)
                return false;
            indices[i] = uint16_t(hashes[i] + 100);
        }
        return true;
    }
    SkinPoseFunction GetSkinPoseFunction() override { return poses ? &SkinPoses : nullptr; }
    void AddAnimatorEvent(Object&, AnimatorEventCallback, void* userData) override { events.emplace_back(userData, 1); }
    void RemoveAnimatorEvent(Object&, AnimatorEventCallback, void* userData) override { events.emplace_back(userData, -1); }
};
} // namespace SkinnedTesting

TEST(SkinnedMeshRenderer, BonesFromAnAnimatorAboveAreMappedThroughTheAnimationModule)
{
    Mesh* mesh = NewSkinnedQuad(2);
    mesh->GetBoneNameHashes() = {11, 22};
    Zorvo::GameObject& rig = MakeRendererObject("Rig", {ClassID_Animator});
    Zorvo::GameObject& body = MakeRendererObject("Body", {ClassID_SkinnedMeshRenderer});
    static_cast<Transform*>(body.GetTransform())->SetParent(static_cast<Transform*>(rig.GetTransform()));
    SkinnedMeshRenderer& r = GetComponentOf<SkinnedMeshRenderer>(body);
    r.SetMesh(mesh);

    // No animation module: no mapping, no poses (the mesh is only copied, unskinned).
    r.SkinNow();
    EXPECT_TRUE(r.GetBoneMapping().empty());
    Matrix4x4f unposed[2];
    EXPECT_FALSE(r.GetBoneMatrices(unposed, 2));

    FakeAnimationSkinning module;
    SetAnimationSkinningModule(&module);
    EXPECT_TRUE(r.SkinNow());
    EXPECT_EQ(r.GetBoneMapping(), (std::vector<uint16_t>{111, 122}));
    // The root is found by the CRC-32 of the renderer's path below the animator.
    const uint32_t bodyHash = Crc32Finish(Crc32Update(Crc32Begin(), "Body", 4));
    ASSERT_EQ(module.mapped.size(), 2u);
    EXPECT_EQ(module.mapped[0], (std::vector<uint32_t>{bodyHash}));
    EXPECT_EQ(r.GetRootSkeletonIndex(), uint16_t(bodyHash + 100));
    Matrix4x4f poses[2];
    ASSERT_TRUE(r.GetBoneMatrices(poses, 2));
    EXPECT_EQ(poses[1].m_Data[12], 122.0f);
    ASSERT_EQ(module.events.size(), 1u);
    EXPECT_EQ(module.events[0], std::make_pair(static_cast<void*>(&r), 1));

    // The skeleton changed: the mapping goes (and the event with it) and is made again when needed.
    SkinnedMeshRenderer::AnimatorEventForTests(&r, kAnimatorEventSkeletonChanged);
    EXPECT_TRUE(r.GetBoneMapping().empty());
    EXPECT_EQ(module.events.back(), std::make_pair(static_cast<void*>(&r), -1));
    mesh->SetRootBoneNameHash(7);
    EXPECT_TRUE(r.SkinNow());
    EXPECT_EQ(r.GetRootSkeletonIndex(), 107);

    // A bone the skeleton does not know leaves no mapping; so does a skin-pose function missing.
    mesh->GetBoneNameHashes() = {11, 99};
    r.ClearBoneMapping();
    r.SkinNow();
    EXPECT_TRUE(r.GetBoneMapping().empty());
    mesh->GetBoneNameHashes() = {11, 22};
    module.poses = false;
    EXPECT_FALSE(r.SkinNow());
    EXPECT_FALSE(r.GetBoneMatrices(poses, 2));
    module.poses = true;

    // Hashes and bind poses that differ in count are refused with the mesh's error.
    mesh->GetBoneNameHashes() = {11};
    r.ClearBoneMapping();
    {
        LogCapture log;
        r.SkinNow();
        EXPECT_TRUE(log.Contains("Bones do not match bindpose."));
        EXPECT_TRUE(r.GetBoneMapping().empty());
    }
    mesh->GetBoneNameHashes() = {11, 22};

    // Bones given as transforms replace the mapping.
    EXPECT_TRUE(r.SkinNow());
    EXPECT_FALSE(r.GetBoneMapping().empty());
    r.SetBones({rig.GetTransform()->GetInstanceID(), body.GetTransform()->GetInstanceID()});
    EXPECT_TRUE(r.GetBoneMapping().empty());

    SetAnimationSkinningModule(nullptr);
    DestroyRendererObject(rig);
    DestroyObjectChecked(mesh, true);
}

namespace SkinnedTesting
{
// The animator's side of the job order: its fence (a job that takes a while) and when the poses ran.
struct FakeAnimation final : IAnimation
{
    JobFence fence;
    static std::atomic<bool> animatorDone;
    static std::atomic<int> posesAfterAnimator; // 1 after, 0 before, -1 not run
    static void AnimatorWork(void*)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        animatorDone = true;
    }
    static void SkinPoses(AnimatorPoseJob* job)
    {
        posesAfterAnimator = animatorDone ? 1 : 0;
        FakeAnimationSkinning::SkinPoses(job);
    }
    bool MapBonesToAvatarSkeleton(Object&, const uint32_t*, int, uint16_t*) override { return false; }
    void RegisterIAnimationBinding(int, int, IAnimationBinding*) override {}
    JobFence& GetAnimatorJobFence(Object&) override { return fence; }
};
std::atomic<bool> FakeAnimation::animatorDone{false};
std::atomic<int> FakeAnimation::posesAfterAnimator{-1};

struct PoseFromFakeAnimation final : IAnimationSkinningModule
{
    FakeAnimationSkinning inner;
    bool MapBonesToSkeleton(Object& a, const uint32_t* h, int n, uint16_t* i) override { return inner.MapBonesToSkeleton(a, h, n, i); }
    SkinPoseFunction GetSkinPoseFunction() override { return &FakeAnimation::SkinPoses; }
    void AddAnimatorEvent(Object& a, AnimatorEventCallback c, void* u) override { inner.AddAnimatorEvent(a, c, u); }
    void RemoveAnimatorEvent(Object& a, AnimatorEventCallback c, void* u) override { inner.RemoveAnimatorEvent(a, c, u); }
};
} // namespace SkinnedTesting

TEST(SkinnedMeshRenderer, AnimatorPosesAreAJobAfterTheAnimatorsAndGuardItsResults)
{
    SetProcessorCountOverride(3);
    CreateJobQueue();
    Mesh* mesh = NewSkinnedQuad(2);
    mesh->GetBoneNameHashes() = {11, 22};
    Zorvo::GameObject& rig = MakeRendererObject("Rig", {ClassID_Animator});
    Zorvo::GameObject& body = MakeRendererObject("Body", {ClassID_SkinnedMeshRenderer});
    static_cast<Transform*>(body.GetTransform())->SetParent(static_cast<Transform*>(rig.GetTransform()));
    SkinnedMeshRenderer& r = GetComponentOf<SkinnedMeshRenderer>(body);
    r.SetMesh(mesh);
    FakeAnimation animation;
    PoseFromFakeAnimation module;
    SetIAnimation(&animation);
    SetAnimationSkinningModule(&module);

    FakeAnimation::animatorDone = false;
    FakeAnimation::posesAfterAnimator = -1;
    ScheduleJob(animation.fence, &FakeAnimation::AnimatorWork, nullptr, JobFence());
    const JobFence animatorWork = animation.fence;
    EXPECT_TRUE(r.SkinNow());
    // The skin waited for the poses, which waited for the animator; the animator's fence is now the
    // renderer's pose job.
    EXPECT_EQ(FakeAnimation::posesAfterAnimator.load(), 1);
    EXPECT_FALSE(animation.fence.group == animatorWork.group && animation.fence.tag == animatorWork.tag);
    CompleteJob(animation.fence);
    EXPECT_EQ(r.GetBoneMapping(), (std::vector<uint16_t>{111, 122}));

    SetAnimationSkinningModule(nullptr);
    SetIAnimation(nullptr);
    DestroyRendererObject(rig);
    DestroyObjectChecked(mesh, true);
    DestroyJobQueue();
    SetProcessorCountOverride(0);
}

namespace SkinnedTesting
{
struct FakeCloth final : ISkinnedCloth
{
    std::vector<int> flags;
    std::vector<Vector3f> positions;
    bool sawNormals = false;
    void UpdateCloth(const void* p, const void* normals, const void*, int stride, int flag) override
    {
        flags.push_back(flag);
        sawNormals = normals != nullptr;
        positions.clear();
        for (int i = 0; i < 4; ++i)
        {
            Vector3f v;
            std::memcpy(&v, static_cast<const uint8_t*>(p) + size_t(i) * size_t(stride), 12);
            positions.push_back(v);
        }
    }
    AABB GetWorldBounds() const override { return AABB(Vector3f(5, 0, 0), Vector3f(1, 2, 3)); }
};
} // namespace SkinnedTesting

TEST(SkinnedMeshRenderer, ClothTakesTheSkinAndGivesBackItsBounds)
{
    StartRendererTestEngine();
    // An unskinned quad: under a cloth the positions carry the root's world scale.
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f v[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    mesh->SetVertices(v, 4);
    const int32_t tris[] = {0, 1, 2, 0, 2, 3};
    mesh->SetTriangles(tris, 6, 0, kPrimitiveTriangles);
    Zorvo::GameObject& go = MakeRendererObject("Cloth", {ClassID_SkinnedMeshRenderer});
    Transform& t = *static_cast<Transform*>(go.GetTransform());
    t.SetLocalScale(Vector3f(2, 3, 1));
    t.SetPosition(Vector3f(4, 0, 0));
    SkinnedMeshRenderer& r = GetComponentOf<SkinnedMeshRenderer>(go);
    FakeCloth cloth;
    r.SetCloth(&cloth);
    r.SetMesh(mesh); // a new mesh under a cloth is skinned for it at once
    ASSERT_EQ(cloth.flags, (std::vector<int>{1}));
    EXPECT_EQ(cloth.positions[2], Vector3f(2, 3, 0));
    EXPECT_FALSE(cloth.sawNormals);
    EXPECT_FALSE(r.CanUseGPUSkinning());

    // Only the cloth pass takes it.
    r.RendererBecameVisible();
    ASSERT_TRUE(r.IsInVisibleList());
    std::vector<SkinnedMeshRenderer*> renderPass, clothPass;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &renderPass);
    EXPECT_TRUE(renderPass.empty());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, &clothPass);
    ASSERT_EQ(clothPass, (std::vector<SkinnedMeshRenderer*>{&r}));
    EXPECT_EQ(cloth.flags, (std::vector<int>{1, 0}));

    // The simulated result's bounds: the cloth's world box in the root's local space.
    SkinnedMeshRenderer::UploadClothResults(clothPass);
    const AABB& local = r.GetLocalBounds();
    EXPECT_NEAR(local.m_Center.x, 0.5f, 1e-5f); // (5 - 4) / 2
    EXPECT_NEAR(local.m_Extent.x, 0.5f, 1e-5f);
    EXPECT_NEAR(local.m_Extent.y, 2.0f / 3.0f, 1e-5f);

    r.SetCloth(nullptr);
    std::vector<SkinnedMeshRenderer*> again;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &again);
    EXPECT_EQ(again, (std::vector<SkinnedMeshRenderer*>{&r}));
    DestroyRendererObject(go);
    DestroyObjectChecked(mesh, true);
}
