#pragma once
// The union of the curves a controller's clips animate, built once per controller: the generic
// bindings ordered and classified (floats, object references, transforms; transforms whose value is
// the same constant in every clip last), the layout of the values they fill, per clip the tables
// from each value to the clip's curves, the per-layer value masks and the controller parameters that
// curves drive.
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"

class AnimationClip;
namespace animcore
{
namespace animation
{
struct AnimationSet;
struct ControllerConstant;
} // namespace animation
struct ValueArrayConstant;
} // namespace animcore

struct TransformBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0; // 1 position, 2 rotation, 3 scale
};

struct AnimationSetBindings
{
    uint32_t floatBindingCount = 0;
    GenericBinding* floatBindings = nullptr;
    uint32_t pptrBindingCount = 0;
    GenericBinding* pptrBindings = nullptr;
    uint32_t animatedTransformCount = 0;
    uint32_t transformBindingCount = 0;
    TransformBinding* transformBindings = nullptr;
    uint32_t constantValueCount = 0;
    float* constantValues = nullptr;
    animcore::animation::AnimationSet* animationSet = nullptr;
};

// The floats a binding takes in a clip's curves.
int GenericBindingCurveCount(const GenericBinding& binding);
// The set's binding order (transforms first, by part then path; then class, kind, path, script, attribute).
bool GenericBindingLess(const GenericBinding& a, const GenericBinding& b);

AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t clipCount, uint32_t layerCount,
                                                 const animcore::ValueArrayConstant* parameters, memory::Allocator& allocator);
AnimationSetBindings* CreateAnimationSetBindingsForClips(AnimationClip* const* clips, uint32_t clipCount, memory::Allocator& allocator);
// clips: the controller's clips in its order (null for a missing clip).
AnimationSetBindings* CreateControllerAnimationSetBindings(const animcore::animation::ControllerConstant& constant, AnimationClip* const* clips,
                                                           uint32_t clipCount, memory::Allocator& allocator);
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator);
