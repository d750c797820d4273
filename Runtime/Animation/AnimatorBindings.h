#pragma once
// An animator's bindings of its controller's binding set on its own hierarchy: the transforms
// that the set's transform curves drive (found by path hash), the value layout the evaluation fills
// (trailing constant transform curves that equal the scene dropped), the default values captured
// from the scene, and the writes of evaluated values back to the transforms.
#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"

class Transform;
struct AnimationSetBindings;
namespace animcore
{
struct ValueArray;
struct ValueArrayConstant;
namespace animation
{
struct AvatarConstant;
struct ControllerConstant;
struct SkeletonBoneBinding;
} // namespace animation
namespace skeleton
{
struct SkeletonPose;
}
} // namespace animcore

struct HierarchyTransform
{
    uint32_t pathHash = 0;
    Transform* transform = nullptr;
};

// The animator's transform (path hash 0) and every transform below it, depth first, children in order.
void CollectHierarchyTransforms(Transform& root, std::vector<HierarchyTransform>& out);

struct BoundTransform
{
    uint32_t part = 0; // 1 position, 2 rotation, 3 scale
    Transform* transform = nullptr;
};

struct AnimatorGenericBindings
{
    uint32_t transformCount = 0;
    BoundTransform* transforms = nullptr;
    uint32_t floatCount = 0;
    BoundGenericCurve* floats = nullptr; // parallel to the set's float bindings
    uint32_t pptrCount = 0;
    BoundGenericCurve* pptrs = nullptr;
    uint32_t animatedParts = 0; // bit 0 position, 1 rotation, 3 scale
    bool hasRectTransform = false;
    bool skipConstantCurves = false;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    // What the evaluation fills: the set's layout up to the kept transforms, and its defaults.
    animcore::ValueArrayConstant* valuesConstant = nullptr;
    animcore::ValueArray* defaultValues = nullptr;
    // Per avatar skeleton node, the values of its position, rotation and scale (-1 for none).
    uint32_t skeletonValueCount = 0;
    animcore::animation::SkeletonBoneBinding* skeletonValues = nullptr;
    // Without a transform hierarchy: per exposed transform of the avatar bindings, whether its scale is written.
    uint32_t exposedScaleCount = 0;
    uint8_t* exposedScale = nullptr;
};

struct ExposedTransform
{
    Transform* transform = nullptr;
    int32_t nodeByPath = -1;
    int32_t writeNode = -1;
};

// Where an avatar's skeleton lives in the scene: with a transform hierarchy, the transform of each
// skeleton node that the human pose drives (human bones and the ancestors of the first one) and
// the default pose captured from them; without one, the animator's direct children that stay
// exposed and the skeleton node each of them follows.
struct AvatarBindings
{
    uint32_t skeletonCount = 0;
    Transform** skeletonTransforms = nullptr;
    uint32_t animatedParts = 0;
    uint32_t exposedCount = 0;
    ExposedTransform* exposed = nullptr;
    animcore::skeleton::SkeletonPose* defaultPose = nullptr;
};

AvatarBindings* CreateAvatarBindings(Transform& animatorTransform, const animcore::animation::AvatarConstant& avatar, memory::Allocator& allocator);
AvatarBindings* CreateExposedTransformBindings(Transform& animatorTransform, const animcore::animation::AvatarConstant& avatar,
                                               memory::Allocator& allocator);
void DestroyAvatarBindings(AvatarBindings* bindings, memory::Allocator& allocator);
// The nodes from firstNode on that have a transform get the pose's local position and rotation.
void WriteSkeletonPoseToTransforms(const AvatarBindings& bindings, const animcore::skeleton::SkeletonPose& pose, uint32_t firstNode);
// The exposed transforms follow their nodes of the global pose (scale only where flagged).
void WriteExposedTransforms(const AvatarBindings& bindings, const AnimatorGenericBindings& generic, const animcore::skeleton::SkeletonPose& global);

// Hierarchy mode: every transform curve binds to the first transform with its path, except those of
// a human avatar's human bones (the human pose drives them); the controller's parameter defaults fill
// the values its curves animate. avatar may be null.
AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& animatorTransform,
                                                       const animcore::animation::AvatarConstant* avatar,
                                                       const animcore::animation::ControllerConstant* controller,
                                                       bool allowConstantOptimisation, memory::Allocator& allocator);
// Without a transform hierarchy: transform curves fill the avatar skeleton's pose (nothing is bound
// to transforms); floats and object references bind below the exposed transforms of their skeleton node.
AnimatorGenericBindings* CreateAnimatorGenericBindingsOptimized(const AnimationSetBindings& set, Transform& animatorTransform,
                                                                const animcore::animation::AvatarConstant& avatar,
                                                                const animcore::animation::ControllerConstant* controller,
                                                                const AvatarBindings& avatarBindings, bool allowConstantOptimisation,
                                                                memory::Allocator& allocator);
void DestroyAnimatorGenericBindings(AnimatorGenericBindings* bindings, memory::Allocator& allocator);

// The number of leading transform bindings that must be written: the constant ones after the last
// that differs from the scene (by more than 1e-5) are dropped.
uint32_t CountTransformBindingsToKeep(const AnimationSetBindings& set, const Transform* const* boundTransforms);
// The scene's current transform values into the defaults.
void CaptureDefaultValues(const AnimatorGenericBindings& bindings, animcore::ValueArray& defaults);

// Asks for the memory of the bound transforms that WriteTransformBindings and the flush touch, all
// at once: transforms lie apart in memory.
void PrefetchTransformBindings(const AnimatorGenericBindings& bindings);
// Values to the bound transforms (flagged, not yet notified); skip is left alone.
void WriteTransformBindings(const AnimatorGenericBindings& bindings, const animcore::ValueArray& values, const Transform* skip);
// Whether the animator's own transform has parts to write (only its scale when root motion moves it).
bool RootHasAnimatedParts(const AnimatorGenericBindings& bindings, bool rootMotionApplied);
// The animator's own transform's parts (only the scale with root motion applied), then its flush.
void WriteRootTransformBindings(const AnimatorGenericBindings& bindings, const animcore::ValueArray& values, Transform& animatorTransform,
                                bool rootMotionApplied);
// One change notification per top-most changed transform at or below transform.
void FlushTransformChanges(Transform& transform);
