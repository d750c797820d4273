// A skinned quad under an animator without its transform hierarchy, read back from the GL ES device,
// against its twin whose animator moves real transforms that the renderer takes as bones.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/AvatarConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestClock.h"
#include "Tests/Support/Animation/AnimatorHierarchyField.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/AnimatorTestRig.h"
#include "Tests/Support/GLES/SkinnedDrawTest.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tools/AnimationData/HumanoidRig.h"
#include "Tools/SampleData/SampleSkinnedBody.h"

using namespace animcore;
using namespace animcore::animation;

namespace
{
class AnimatorSkinEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        StartAnimationTestEngine({&RegisterMeshClass, &RegisterRendererClasses});
        if (GetIAnimation() == nullptr)
            InitializeAnimationModule();
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new AnimatorSkinEnvironment());

uint32_t PathID(const char* path) { return AnimationNameHash(path); }

// A quad of half the clip space: its lower edge on the root bone, its upper edge on the hand, whose
// bind pose puts it one unit up (the arm at rest at the root's height).
Mesh* MakeArmQuad()
{
    BoneInfluence skin[4];
    for (int i = 0; i < 4; ++i)
    {
        skin[i].weight[0] = 1.0f;
        skin[i].boneIndex[0] = i >= 2 ? 1 : 0;
    }
    Matrix4x4f poses[2] = {Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity)};
    poses[1].SetTranslate(Vector3f(0, -1, 0));
    Mesh* mesh = MakeSkinnedQuad(skin, poses);
    mesh->GetBoneNameHashes() = {0, PathID("Arm/Hand")};
    return mesh;
}

} // namespace

class AnimatorSkinGLESTest : public SkinnedDrawTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        UseProgram(kGreenGLSL);
        UseUnculledView(Matrix4x4f(Matrix4x4f::kIdentity));
    }
};

TEST_F(AnimatorSkinGLESTest, AnOptimizedAnimatorsSkinnedQuadEqualsItsTransformDrivenTwin)
{
    // Idle lifts the arm from 0 to 1 over a second, so the hand (and the quad's upper edge) rises.
    Avatar* avatar = MakeArmAvatar();
    Mesh* mesh = MakeArmQuad();
    AnimationClip* idle = MakeMoveClip("Idle", "Arm", 0, 1);
    AnimationClip* move = MakeMoveClip("Move", "Arm", 5, 6);
    AnimatorController* controller = MakeController(idle, move);

    // Without its hierarchy: the renderer on the animator's object maps its bones to the skeleton.
    Zorvo::GameObject* optimizedGO = CreateGameObjectWithComponents("Optimized", "Transform", "Animator", "SkinnedMeshRenderer", nullptr);
    Animator& optimized = *static_cast<Animator*>(optimizedGO->GetComponentDerivedFrom(ClassID_Animator));
    HierarchyField field;
    ReadFieldsTolerant(optimized, StoreFields(field));
    optimized.SetAvatar(avatar);
    optimized.SetRuntimeAnimatorController(controller);
    SkinnedMeshRenderer& optimizedSkin = *static_cast<SkinnedMeshRenderer*>(optimizedGO->GetComponentDerivedFrom(ClassID_SkinnedMeshRenderer));
    optimizedSkin.SetMesh(mesh);
    optimizedSkin.SetQuality(1);

    // The twin: the same controller on real transforms, which its renderer takes as bones.
    Zorvo::GameObject* twinGO = CreateGameObjectWithComponents("Twin", "Transform", "Animator", "SkinnedMeshRenderer", nullptr);
    Transform* twinRoot = static_cast<Transform*>(twinGO->GetTransform());
    Transform* arm = MakeChild("Arm", twinRoot, Vector3f(0, 1, 0));
    Transform* hand = MakeChild("Hand", arm, Vector3f(0, 1, 0));
    Animator& twin = *static_cast<Animator*>(twinGO->GetComponentDerivedFrom(ClassID_Animator));
    twin.SetAvatar(avatar);
    twin.SetRuntimeAnimatorController(controller);
    SkinnedMeshRenderer& twinSkin = *static_cast<SkinnedMeshRenderer*>(twinGO->GetComponentDerivedFrom(ClassID_SkinnedMeshRenderer));
    twinSkin.SetMesh(mesh);
    twinSkin.SetQuality(1);
    twinSkin.SetBones({twinRoot->GetInstanceID(), hand->GetInstanceID()});
    ASSERT_FALSE(optimized.GetHasTransformHierarchy());
    ASSERT_TRUE(twin.GetHasTransformHierarchy());

    const uint32_t green = 0xFF00FF00u, black = 0xFF000000u;
    // Run once on the main thread alone, once with two workers running the animator and pose jobs.
    for (int workers : {0, 2})
    {
        SCOPED_TRACE(workers);
        if (workers > 0)
        {
            SetProcessorCountOverride(workers + 1);
            CreateJobQueue();
        }
        for (int frame = 1; frame <= 4; ++frame)
        {
            SCOPED_TRACE(frame);
            AnimationTestPlayerFrame(0.05);
            // The hand is at 1 + Idle's lift; the upper edge follows it from its rest at 0.5.
            const float lift = arm->GetLocalPosition().y;
            EXPECT_NEAR(hand->GetPosition().y, 1 + lift, 1e-5f);
            const std::vector<uint32_t> fromSkeleton = DrawSkinned(optimizedSkin);
            EXPECT_EQ(optimizedSkin.GetBoneMapping(), (std::vector<uint16_t>{0, 2}));
            const std::vector<uint32_t> fromTransforms = DrawSkinned(twinSkin);
            EXPECT_EQ(fromSkeleton, fromTransforms);
            // Clip space: the upper edge at 0.5 + lift, a row below it green, the row above black.
            const int edgeRow = int((0.5f + lift + 1.0f) * 0.5f * float(kHeight));
            if (edgeRow + 1 < kHeight)
            {
                EXPECT_EQ(fromSkeleton[size_t(edgeRow + 1) * kWidth + kWidth / 2], black);
            }
            EXPECT_EQ(fromSkeleton[size_t(edgeRow - 1) * kWidth + kWidth / 2], green);
            EXPECT_EQ(fromSkeleton[size_t(kHeight / 4 + 1) * kWidth + kWidth / 2], green); // the lower edge stays
        }
        if (workers > 0)
        {
            DestroyJobQueue();
            SetProcessorCountOverride(0);
        }
    }
    EXPECT_GT(arm->GetLocalPosition().y, 0.3f); // both passes ran

    DestroyObjectChecked(optimizedGO);
    DestroyObjectChecked(twinGO);
    DestroyObjectChecked(controller);
    DestroyObjectChecked(idle);
    DestroyObjectChecked(move);
    DestroyObjectChecked(mesh, true);
    DestroyObjectChecked(avatar);
}

// The sample character's body as the sample scene stores it: read back, it bends where its lower
// bone turns and keeps its foot on the character.
TEST_F(AnimatorSkinGLESTest, TheSampleCharactersBodyBendsWithItsBones)
{
    SceneRecords::SkinnedMeshRecord record = ZorvoSample::MakeCharacterBodyMesh();
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    ReadFieldsTolerant(*mesh, StoreFields(record));
    ASSERT_EQ(mesh->GetVertexCount(), 12u);
    ASSERT_EQ(mesh->GetBindposes().size(), 3u);
    ASSERT_EQ(mesh->GetBoneWeights().size(), 12u);
    EXPECT_TRUE(mesh->ValidateBoneIndices(3));
    EXPECT_FLOAT_EQ(mesh->GetBindposes()[2].GetPosition().y, -2.0f);

    // Character / Upper / Lower as the sample places them, the character 1.3 below the middle; the
    // projection halves x and y, so the 2.6-high ribbon spans -0.65 to 0.65 of the clip space.
    Zorvo::GameObject* character = CreateGameObjectWithComponents("Character", "Transform", nullptr);
    Transform* root = static_cast<Transform*>(character->GetTransform());
    root->SetPosition(Vector3f(0, -1.3f, 0));
    Transform* upper = MakeChild("Upper", root, Vector3f(0, 1, 0));
    Transform* lower = MakeChild("Lower", upper, Vector3f(0, 1, 0));
    Zorvo::GameObject* body = CreateGameObjectWithComponents("Body", "Transform", "SkinnedMeshRenderer", nullptr);
    static_cast<Transform*>(body->GetTransform())->SetParent(root);
    static_cast<Transform*>(body->GetTransform())->SetLocalPosition(Vector3f(0, 0, 0));
    SkinnedMeshRenderer& skin = *static_cast<SkinnedMeshRenderer*>(body->GetComponentDerivedFrom(ClassID_SkinnedMeshRenderer));
    skin.SetMesh(mesh);
    skin.SetQuality(2);
    skin.SetBones({root->GetInstanceID(), upper->GetInstanceID(), lower->GetInstanceID()});
    Matrix4x4f half(Matrix4x4f::kIdentity);
    half.Get(0, 0) = 0.5f;
    half.Get(1, 1) = 0.5f;
    m_Device->SetProjectionMatrix(half);

    auto at = [&](const std::vector<uint32_t>& pixels, float clipX, float clipY) {
        return pixels[size_t((clipY + 1) * 0.5f * kHeight) * kWidth + size_t((clipX + 1) * 0.5f * kWidth)];
    };
    const uint32_t green = 0xFF00FF00u, black = 0xFF000000u;
    const std::vector<uint32_t> rest = DrawSkinned(skin);
    EXPECT_EQ(at(rest, 0, -0.6f), green);   // the foot
    EXPECT_EQ(at(rest, 0, 0.62f), green);   // the top, straight up
    EXPECT_EQ(at(rest, -0.22f, 0.475f), black);

    // Lower turns 60 degrees about z: the top swings to the left, the foot stays.
    lower->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 60.0f * 3.14159265f / 180.0f));
    const std::vector<uint32_t> bent = DrawSkinned(skin);
    EXPECT_EQ(at(bent, 0, -0.6f), green);
    EXPECT_EQ(at(bent, 0, 0.62f), black);
    EXPECT_EQ(at(bent, -0.22f, 0.475f), green);

    DestroyObjectChecked(character);
    DestroyObjectChecked(mesh, true);
}

// The sample humanoid's body as the sample scene stores it: skinned to every node of the rig, its
// boxes follow the bones. Turning the left upper leg a quarter about z swings the leg out to the
// right at hip height; its foot leaves its place.
TEST_F(AnimatorSkinGLESTest, TheSampleHumanoidsBodyFollowsItsLegs)
{
    memory::ChainedAllocator chain;
    AnimationData::HumanoidRig rig = AnimationData::BuildHumanoidRig(chain);
    const skeleton::Skeleton& s = *rig.avatar->m_AvatarSkeleton;
    const skeleton::SkeletonPose& rest = *rig.avatar->m_DefaultPose;
    SceneRecords::SkinnedMeshRecord record = ZorvoSample::MakeHumanoidBodyMesh(s, rest);
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    ReadFieldsTolerant(*mesh, StoreFields(record));
    ASSERT_EQ(mesh->GetBindposes().size(), size_t(s.m_Count));
    EXPECT_TRUE(mesh->ValidateBoneIndices(int(s.m_Count)));

    // The rig's nodes as transforms at their rest places, the body on the root.
    std::vector<Transform*> nodes;
    std::vector<int32_t> bones;
    for (uint32_t n = 0; n < s.m_Count; ++n)
    {
        const math::float4& t = rest.m_X[n].t;
        const int parent = s.m_Node[n].m_ParentId;
        nodes.push_back(parent < 0 ? static_cast<Transform*>(CreateGameObjectWithComponents("Humanoid", "Transform", nullptr)->GetTransform())
                                   : MakeChild(rig.names[n].c_str(), nodes[size_t(parent)], Vector3f(t.x, t.y, t.z)));
        bones.push_back(nodes.back()->GetInstanceID());
    }
    Zorvo::GameObject* body = CreateGameObjectWithComponents("HumanoidBody", "Transform", "SkinnedMeshRenderer", nullptr);
    static_cast<Transform*>(body->GetTransform())->SetParent(nodes[0]);
    SkinnedMeshRenderer& skin = *static_cast<SkinnedMeshRenderer*>(body->GetComponentDerivedFrom(ClassID_SkinnedMeshRenderer));
    skin.SetMesh(mesh);
    skin.SetQuality(2);
    skin.SetBones(bones);
    // Clip space shows x and y - 0.9 of the root's space.
    Matrix4x4f view(Matrix4x4f::kIdentity);
    view.SetTranslate(Vector3f(0, -0.9f, 0));
    m_Device->SetViewMatrix(view);

    const uint32_t green = 0xFF00FF00u;
    auto at = [&](const std::vector<uint32_t>& pixels, const Vector3f& p) {
        const int x = std::clamp(int((p.x + 1) * 0.5f * kWidth), 0, kWidth - 1), y = std::clamp(int((p.y - 0.9f + 1) * 0.5f * kHeight), 0, kHeight - 1);
        return pixels[size_t(y) * kWidth + size_t(x)];
    };
    Transform* upperLeg = nodes[AnimationData::kRigLeftUpperLeg];
    Transform* lowerLeg = nodes[AnimationData::kRigLeftLowerLeg];
    Transform* foot = nodes[AnimationData::kRigLeftFoot];
    const Vector3f restFoot = foot->GetPosition();
    const Vector3f restKnee = lowerLeg->GetPosition();
    const std::vector<uint32_t> standing = DrawSkinned(skin);
    EXPECT_EQ(at(standing, restFoot), green);
    EXPECT_EQ(at(standing, (restKnee + restFoot) * 0.5f), green); // the shin
    EXPECT_EQ(at(standing, nodes[AnimationData::kRigHead]->GetPosition()), green);

    upperLeg->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.14159265f / 2));
    const Vector3f knee = lowerLeg->GetPosition(), raised = foot->GetPosition();
    ASSERT_GT(raised.x, restFoot.x + 0.5f);
    const std::vector<uint32_t> kicking = DrawSkinned(skin);
    EXPECT_NE(at(kicking, restFoot), green);
    EXPECT_EQ(at(kicking, raised), green);
    EXPECT_EQ(at(kicking, (knee + raised) * 0.5f), green);

    DestroyObjectChecked(body);
    DestroyObjectChecked(nodes[0]->GetGameObjectPtr());
    DestroyObjectChecked(mesh, true);
}
