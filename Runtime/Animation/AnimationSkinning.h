#pragma once
// What skinned renderers ask of the animation module when their bones come from the skeleton of an
// Animator above them instead of from transforms: the mapping of bone name hashes to skeleton
// indices, the skin-pose function and the animator's events. The module installs itself; without it
// such renderers are not skinned.
#include <cstdint>

class Object;
class Matrix4x4f;
class SharedMeshData;

// One renderer's poses from the animator's current skeleton pose.
struct AnimatorPoseJob
{
    Object* animator = nullptr;
    const uint16_t* boneMapping = nullptr; // skeleton index of each bind pose
    uint32_t rootSkeletonIndex = 0;
    uint32_t poseCount = 0;
    SharedMeshData* meshData = nullptr; // held for the job when asked for, else null
    Matrix4x4f* poses = nullptr;        // poseCount bind-pose-relative poses out
};
typedef void (*SkinPoseFunction)(AnimatorPoseJob* job);

// Animator event kind 3: the skeleton changed.
constexpr int kAnimatorEventSkeletonChanged = 3;
typedef void (*AnimatorEventCallback)(void* userData, int eventKind);

class IAnimationSkinningModule
{
public:
    // Skeleton indices of the bone name hashes; false when they do not match (the module logs why).
    virtual bool MapBonesToSkeleton(Object& animator, const uint32_t* hashes, int count, uint16_t* indices) = 0;
    // Null when the module cannot compute skin poses.
    virtual SkinPoseFunction GetSkinPoseFunction() = 0;
    virtual void AddAnimatorEvent(Object& animator, AnimatorEventCallback callback, void* userData) = 0;
    virtual void RemoveAnimatorEvent(Object& animator, AnimatorEventCallback callback, void* userData) = 0;

protected:
    ~IAnimationSkinningModule() = default;
};

// Null removes it.
void SetAnimationSkinningModule(IAnimationSkinningModule* module);
IAnimationSkinningModule* GetAnimationSkinningModule();
