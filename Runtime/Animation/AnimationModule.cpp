#include "Runtime/Animation/AnimationModule.h"

#include <string>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationSkinning.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/AvatarConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Utilities/Log.h"

namespace
{
Animator* AsAnimator(Object& object) { return object.GetClassID() == ClassID_Animator ? static_cast<Animator*>(&object) : nullptr; }

Matrix4x4f MatrixOf(const math::xform& x)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
    return m;
}

// The animation module: the one implementation of the engine's animation interface and of the
// skinned renderers' questions about animators without transform hierarchies.
class AnimationModule final : public IAnimation, public IAnimationSkinningModule
{
public:
    bool MapBonesToAvatarSkeleton(Object& object, const uint32_t* hashes, int count, uint16_t* indices) override
    {
        Animator* animator = AsAnimator(object);
        if (animator == nullptr || animator->GetHasTransformHierarchy())
            return false;
        const animcore::animation::AvatarConstant* constant = animator->GetAvatarConstant();
        if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
            return false;
        if (count == 0)
            return true;
        const animcore::skeleton::Skeleton& skeleton = *constant->m_AvatarSkeleton;
        for (int i = 0; i < count; ++i)
        {
            const int32_t node = animcore::skeleton::FindSkeletonNode(skeleton, hashes[i]);
            indices[i] = uint16_t(node);
            if (node < 0)
            {
                Avatar* avatar = animator->GetAvatar();
                LogMessage(("The input bones do not match the skeleton of the Avatar(" + std::string(avatar != nullptr ? avatar->GetName() : "NULL") +
                            ").\nPlease check if the Avatar is generated in optimized mode, or if the Avatar is valid for the attached "
                            "SkinnedMeshRenderer.")
                               .c_str(),
                           0, "", 0, kModeError, avatar != nullptr ? avatar->GetInstanceID() : 0);
                return false;
            }
        }
        return true;
    }
    void RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding) override
    {
        if (GenericAnimationBindingCache* cache = GenericAnimationBindingCache::Get())
            cache->RegisterIAnimationBinding(classID, customType, binding);
    }
    JobFence& GetAnimatorJobFence(Object& object) override
    {
        static JobFence none;
        Animator* animator = AsAnimator(object);
        return animator != nullptr ? animator->GetJobFence() : none;
    }

    bool MapBonesToSkeleton(Object& animator, const uint32_t* hashes, int count, uint16_t* indices) override
    {
        return MapBonesToAvatarSkeleton(animator, hashes, count, indices);
    }
    SkinPoseFunction GetSkinPoseFunction() override { return &ComputeSkinMatrices; }
    void AddAnimatorEvent(Object& object, AnimatorEventCallback callback, void* userData) override
    {
        if (Animator* animator = AsAnimator(object))
            animator->AddSkeletonEvent(callback, userData);
    }
    void RemoveAnimatorEvent(Object& object, AnimatorEventCallback callback, void* userData) override
    {
        if (Animator* animator = AsAnimator(object))
            animator->RemoveSkeletonEvent(callback, userData);
    }

    // The skin matrices of a job: each bone's node of the animator's pose relative to the root node
    // (node indexes outside the pose give identity), times the bone's bind pose when the job holds the
    // mesh's data. The job owns its hold on that data and lets it go here.
    static void ComputeSkinMatrices(AnimatorPoseJob* job)
    {
        SharedMeshData* meshData = job->meshData;
        job->meshData = nullptr;
        WriteSkinMatrices(*job, meshData);
        if (meshData != nullptr)
            meshData->Release(kMemVertexData);
    }
    static void WriteSkinMatrices(AnimatorPoseJob& job, const SharedMeshData* meshData)
    {
        Animator* animator = job.animator != nullptr ? AsAnimator(*job.animator) : nullptr;
        animcore::skeleton::SkeletonPose* temporary = nullptr;
        animcore::skeleton::SkeletonPose* pose = animator != nullptr ? animator->GetGlobalSkeletonPose(temporary) : nullptr;
        if (pose == nullptr)
        {
            ErrorString("no animated pose. thread failure.");
            for (uint32_t i = 0; i < job.poseCount; ++i)
                job.poses[i].SetIdentity();
            return;
        }
        const std::vector<Matrix4x4f>* bindPoses = meshData != nullptr ? &meshData->m_BindPose : nullptr;
        Matrix4x4f rootInverse;
        rootInverse.SetIdentity();
        if (job.rootSkeletonIndex < pose->m_Count)
            Matrix4x4f::InvertAffine(MatrixOf(pose->m_X[job.rootSkeletonIndex]), rootInverse);
        for (uint32_t i = 0; i < job.poseCount; ++i)
        {
            const uint16_t node = job.boneMapping[i];
            if (node >= pose->m_Count)
            {
                job.poses[i].SetIdentity();
                continue;
            }
            if (bindPoses != nullptr && i < bindPoses->size())
            {
                Matrix4x4f boneInRoot;
                MultiplyMatrices4x4(rootInverse, MatrixOf(pose->m_X[node]), boneInRoot);
                MultiplyMatrices4x4(boneInRoot, (*bindPoses)[i], job.poses[i]);
            }
            else
                MultiplyMatrices4x4(rootInverse, MatrixOf(pose->m_X[node]), job.poses[i]);
        }
        Animator::ReleaseSkeletonPose(temporary);
    }
};

AnimationModule* gModule = nullptr;
} // namespace

void InitializeAnimationModule()
{
    animcore::InitializeMuscleCurveNames();
    GenericAnimationBindingCache::Create();
    if (gModule == nullptr)
    {
        gModule = new AnimationModule();
        SetIAnimation(gModule);
        SetAnimationSkinningModule(gModule);
    }
}
void CleanupAnimationModule()
{
    if (gModule != nullptr)
    {
        SetAnimationSkinningModule(nullptr);
        SetIAnimation(nullptr);
        delete gModule;
        gModule = nullptr;
    }
    GenericAnimationBindingCache::Destroy();
}

namespace
{
void AnimationModuleIdentity() {}

void RegisterAnimationCallbacks()
{
    RegisterModuleLifetime(&AnimationModuleIdentity, &InitializeAnimationModule, &CleanupAnimationModule);
}
} // namespace

IAnimation* GetAnimationModuleInterface() { return gModule; }

void RegisterAnimationModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterAnimationClasses, &RegisterAnimationCallbacks);
}
