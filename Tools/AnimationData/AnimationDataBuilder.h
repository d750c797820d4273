#pragma once
// Builds animation data for fixtures and sample content from the engine's own records and create
// functions: legacy clips from key lists, muscle clips in their streamed, dense and constant forms,
// and the sample scene's clips.
#include <string>
#include <vector>

#include "Tools/AnimationData/AnimationDataRecords.h"

namespace memory
{
class Allocator;
class ChainedAllocator;
}
namespace animcore
{
namespace animation
{
struct ControllerConstant;
}
} // namespace animcore

namespace AnimationData
{
struct KeyValue
{
    float time;
    float value;
};

// A curve through the keys with smooth slopes (those of the end segments at the ends).
AnimationCurve SmoothCurve(const std::vector<KeyValue>& keys);
// Three smooth curves of one vector curve; the key times of x are used for all three.
Vector3Curve MakeVector3Curve(const std::string& path, const std::vector<float>& times, const std::vector<Vector3f>& values);
// A rotation about the Z axis by the given degrees at each time.
QuaternionCurve MakeZRotationCurve(const std::string& path, const std::vector<float>& times, const std::vector<float>& degrees);
// A curve through the rotations with smooth slopes, each key on the side of the one before it.
QuaternionCurve MakeRotationCurve(const std::string& path, const std::vector<float>& times, const std::vector<Quaternionf>& rotations);
FloatCurve MakeFloatCurve(const std::string& path, int classID, const std::string& attribute, const std::vector<KeyValue>& keys);
AnimationEvent MakeEvent(float time, const std::string& function, const std::string& data = "", float floatParameter = 0,
                         int32_t intParameter = 0);

enum MuscleClipForm
{
    kStreamedForm,
    kDenseForm,
    kConstantForm,
};
// A muscle clip of the curves in one form (constant: the first key's value of each curve): the
// position, rotation and scale curves bound to the transforms at their paths (path hash, part 1, 2
// or 3), then the float curves bound by attribute hash (animator values, or the fields of their
// class at their path) or, where a custom binding registered for their class serves the property
// (a renderer's "material." curves, blend shapes), by that binding's kind and attribute; its
// bindings and its stored size. The records come from the allocator.
void BuildMuscleClip(AnimationClipRecord& clip, MuscleClipForm form, memory::ChainedAllocator& allocator);

// The sample scene's clips: "Rise" (once: up, turning, reddening, one event), "Bob" (loop, with an
// event) and "Sway" (loop: turning back and forth).
std::vector<AnimationClipRecord> MakeSampleSceneClips(const std::string& animatedPath = "");

// The sample character's looping clips, made into muscle clips: "Idle" (the part at upperPath
// bobs gently) and "Move" (it leans and swings between 15 and 40 degrees while the part at lowerPath
// bends further, 30 to 65 degrees, all about z). Local positions are
// about (0, 1, 0) for the upper part and (0, 1, 0) below it for the lower one.
std::vector<AnimationClipRecord> MakeSampleCharacterClips(const std::string& upperPath, const std::string& lowerPath,
                                                          memory::ChainedAllocator& allocator);
// The sample humanoid (the rig of HumanoidRig.h) as an avatar record named "Humanoid", with the
// names of its nodes; the records come from the allocator.
AvatarRecord MakeHumanoidAvatar(memory::ChainedAllocator& allocator);
// The sample humanoid's looping "Walk" muscle clip: the body at its rest height, legs and arms
// swinging in turn and the spine rocking, with the feet goals where the legs put them.
AnimationClipRecord MakeHumanoidWalkClip(memory::ChainedAllocator& allocator);

// A controller of two states playing clips 0 ("Idle") and 1 ("Move") from one layer "Base Layer":
// Idle goes to Move when the trigger "Go" is set, blending over a quarter of Idle's length. The
// stored size of its blob comes back in size.
animcore::animation::ControllerConstant* MakeTriggeredIdleMoveController(memory::Allocator& allocator, uint32_t& size);

// A state of MakeTriggeredStatesController: it plays clip `clip`; every state after the first is
// entered from the first one when its trigger is set, blending over `blend` of the first state's
// length (0: at once), and (returns) goes back to the first one at once when it has played its length.
struct TriggeredState
{
    std::string name;
    uint32_t clip = 0;
    bool loop = false;
    std::string trigger;
    bool returns = false;
    float blend = 0;
};
// A parameter of the controller: its name and value type (animcore::ValueType: float 1, int 3,
// bool 4, trigger 9).
struct ControllerParameter
{
    std::string name;
    uint32_t type = 0;
};
// A one-layer controller ("Base Layer") of the states, the first the default, with the parameters
// (the triggers of the states among them). The stored size of its blob comes back in size.
animcore::animation::ControllerConstant* MakeTriggeredStatesController(memory::Allocator& allocator, const std::vector<TriggeredState>& states,
                                                                       const std::vector<ControllerParameter>& parameters, uint32_t& size);

// A condition of a transition: its mode (animcore's kConditionMode...), the parameter it reads and
// the threshold it compares with.
struct StateCondition
{
    uint32_t mode = 0;
    std::string parameter;
    float threshold = 0;
};
// A transition to a state (an index of the controller's states) when all its conditions hold and,
// with an exit time, once the state has played that share of its length.
struct StateTransition
{
    uint32_t destination = 0;
    std::vector<StateCondition> conditions;
    float duration = 0;
    bool hasExitTime = false;
    float exitTime = 1;
};
// A state playing clip `clip` of the controller's list at its speed, tagged by `tag` (none when
// empty), with its own transitions.
struct ControllerState
{
    std::string name;
    uint32_t clip = 0;
    bool loop = false;
    float speed = 1;
    std::string tag;
    std::vector<StateTransition> transitions;
};
// A one-layer controller ("Base Layer") of the states, the first the default, with the transitions
// that leave any state and the parameters. The stored size of its blob comes back in size.
animcore::animation::ControllerConstant* MakeStatesController(memory::Allocator& allocator, const std::vector<ControllerState>& states,
                                                              const std::vector<StateTransition>& anyState,
                                                              const std::vector<ControllerParameter>& parameters, uint32_t& size);
} // namespace AnimationData
