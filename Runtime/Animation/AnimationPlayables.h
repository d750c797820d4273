#pragma once
// The playables that produce a pose: a clip sampled through the binding set's tables, a mixer that
// blends its inputs by weight, a layer mixer that stacks layers (override or additive, masked), and
// a pose playable that presents a stored pose (the frozen pose of an interrupted cross-fade).
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Core/AvatarRuntime.h"
#include "Runtime/Animation/Core/HumanPose.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Memory/DynamicArray.h"

namespace animcore
{
namespace animation
{
struct AnimationSetClip;
struct StateMachineMemory;
struct ClipMemory;
struct ClipOutput;
struct ClipMuscleConstant;
} // namespace animation
} // namespace animcore

class AnimationClip;
class AnimatorControllerPlayable;
class ObjectLinkList;

// What binding needs: the values the outputs hold, their defaults, the binding set's clip entries.
struct AnimationBindContext
{
    const animcore::ValueArrayConstant* valuesConstant = nullptr;
    const animcore::ValueArray* defaultValues = nullptr;
    const animcore::animation::AnimationSetClip* clips = nullptr;
    uint32_t clipCount = 0;
    bool rootMotion = false;
    bool humanoid = false;
    bool noBasePose = false;
};

// What stays the same through one evaluation of a graph.
struct AnimationEvaluationConstant
{
    const animcore::ValueArrayConstant* valuesConstant = nullptr;
    const animcore::ValueArray* defaultValues = nullptr;
    bool rootMotion = false;
    bool humanoid = false;
    bool noBasePose = false;
    bool hasLeftHand = false;
    bool hasRightHand = false;
    int32_t gravityWeightIndex = -1; // float value of the gravity-weight curve, or -1
};

// What changes per input as the evaluation goes down the graph.
struct AnimationEvaluationInput
{
    const animcore::ValueArray* defaultValues = nullptr;
    int32_t targetIndex = 0;
    float targetNormalizedTime = 0;
    float weight = 1;
    bool additive = false;
    const animcore::animation::HumanPoseMask* humanMask = nullptr;
};

typedef animcore::animation::PlayableEvaluationOutput AnimationOutput;

// A clip whose events may fire this frame: its clip times now and before, the state playing it.
struct AnimationClipEventInfo
{
    AnimationClip* clip = nullptr;
    float time = 0;
    float previousTime = 0;
    AnimatorStateInfo state;
    int32_t clipInstanceID = 0;
    float weight = 0;
    float speed = 1; // the clip's speed times the state's speed multiplier
};
typedef dynamic_array<AnimationClipEventInfo> AnimationClipEventList;

// Marks every value not written and resets root motion and human poses as evaluated.
void ClearAnimationOutput(const AnimationEvaluationConstant& constant, AnimationOutput& output);
// Values nobody wrote take their defaults; root motion takes the input's weight.
void FinishAnimationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output);
AnimationOutput* CreateAnimationOutputFor(const AnimationBindContext& context, memory::Allocator& allocator);

class AnimationClipPlayable;

class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();
    ~AnimationPlayable() override;

    // Playables made on this thread while a scope stands are packed, together with their records,
    // in that owner's blocks (an animator's: its frame then reads a few consecutive lines). Without
    // one they come from the heap. Either way delete gives them back.
    struct PackScope
    {
        explicit PackScope(memory::PackedAllocator* pack);
        ~PackScope();
        PackScope(const PackScope&) = delete;
        PackScope& operator=(const PackScope&) = delete;
        memory::PackedAllocator* previous;
    };
    static void* operator new(size_t size);
    static void operator delete(void* pointer);
    memory::PackedAllocator* GetRecordPack() const { return m_Allocator.pack; }

    bool IsNative() const override { return false; }
    void ReleaseScriptObject() override;
    bool SetInputConnection(Playable* playable, int index) override;

    virtual void Bind(const AnimationBindContext& context) { m_Bound = true; }
    virtual void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output);
    virtual void PrepareEvaluation(AnimationOutput& output);
    virtual void CollectClips(dynamic_array<AnimationClip*>& clips);
    // Appends the clips below whose events may fire, each with its weight times the path's weights.
    virtual void CollectEvents(AnimationClipEventList& events, float weight);
    virtual bool HasChanged() const;
    virtual void Release();
    virtual void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables);
    // Links the assets played below with the user list, so that their changes reach its owner.
    virtual void LinkUsers(ObjectLinkList& users);
    virtual AnimationClip* GetAsset() const { return nullptr; }
    virtual void SetEventCode(int32_t) {}
    // Destroys the inputs' trees, then this playable.
    void DestroyTree();

    static void BindTree(AnimationPlayable& playable, const AnimationBindContext& context);
    static void ReleaseTree(AnimationPlayable& playable);
    static bool Connect(AnimationPlayable* child, AnimationPlayable* parent, int childPort, int parentIndex);
    static void Disconnect(AnimationPlayable& parent, int inputIndex);

    AnimationPlayable* GetAnimationInput(int index) const { return static_cast<AnimationPlayable*>(GetInput(index)); }
    // The playable as a clip playable, or null (a type test without a dynamic cast, for per-frame walks).
    inline AnimationClipPlayable* AsClip();
    bool IsBound() const { return m_Bound; }
    memory::Allocator& GetAllocator() { return m_Allocator; }

protected:
    memory::RecordAllocator m_Allocator;
    bool m_Bound = false;
    bool m_CapturePending = false;
    bool m_IsClip = false; // set by AnimationClipPlayable
};

class AnimationClipPlayable : public AnimationPlayable
{
public:
    explicit AnimationClipPlayable(AnimationClip* clip = nullptr);
    ~AnimationClipPlayable() override;

    void PrepareFrame(const PlayerFrameData& frame) override;
    void OnSetTime(double time) override;
    double GetTime() const override { return m_Time; }
    void ReleaseScriptObject() override;
    void Bind(const AnimationBindContext& context) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output) override;
    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectEvents(AnimationClipEventList& events, float weight) override;
    void Release() override;
    AnimationClip* GetAsset() const override { return m_Clip; }
    void SetEventCode(int32_t code) override { m_EventCode = code; }

    void SetClip(AnimationClip* clip) { m_Clip = clip; }
    // Sets both times at once (the state machine's per-frame times).
    void SetTimes(float time, float previousTime)
    {
        m_Time = time;
        m_PreviousTime = previousTime;
    }
    float GetPreviousTime() const { return m_PreviousTime; }
    int32_t GetEventCode() const { return m_EventCode; }

    float speed = 1;
    bool mirror = false;
    float cycleOffset = 0;
    bool writeDefaults = true;
    float timeScale = 1;
    // The state that plays the clip (set by the state machine), for state information and events.
    AnimatorStateInfo state;
    const animcore::animation::StateMachineMemory* stateMachineMemory = nullptr;

private:
    void ReleaseClipMemory();

    const animcore::animation::ClipMuscleConstant* m_MuscleClip = nullptr;
    const animcore::animation::AnimationSetClip* m_ClipBindings = nullptr;
    animcore::animation::ClipMemory* m_ClipMemory = nullptr;
    animcore::animation::ClipOutput* m_ClipOutput = nullptr;
    float m_Time = 0;
    float m_PreviousTime = 0;
    int32_t m_EventCode = 128;
    AnimationClip* m_Clip;
    uint32_t m_LastFrameID = uint32_t(-1);
};

inline AnimationClipPlayable* AnimationPlayable::AsClip() { return m_IsClip ? static_cast<AnimationClipPlayable*>(this) : nullptr; }

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output) override;
};

class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    struct Layer
    {
        bool motion = false;
        bool additive = false;
        const animcore::ValueArrayMask* valueMask = nullptr;
        const animcore::animation::HumanPoseMask* humanMask = nullptr;
    };

    ~AnimationLayerMixerPlayable() override;
    void ReleaseScriptObject() override;
    bool SetInputConnection(Playable* playable, int index) override;
    void Bind(const AnimationBindContext& context) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output) override;

    Layer& GetLayer(int index) { return m_Layers[size_t(index)]; }
    const AnimationOutput* GetLayerOutput(int index) const { return index < int(m_LayerOutputs.size()) ? m_LayerOutputs[size_t(index)] : nullptr; }

    bool cacheLayerOutputs = true;

private:
    void ReleaseLayerOutputs();

    dynamic_array<AnimationOutput*> m_LayerOutputs{kMemDynamicArray};
    dynamic_array<Layer> m_Layers{kMemDynamicArray};
    AnimationBindContext m_Context;
};

class AnimationPosePlayable : public AnimationPlayable
{
public:
    // capture: take over, at the next evaluation preparation, the pose its layer last produced.
    explicit AnimationPosePlayable(bool capture = false) { m_CapturePending = capture; }
    ~AnimationPosePlayable() override;
    void ReleaseScriptObject() override;
    void Bind(const AnimationBindContext& context) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input, AnimationOutput& output) override;
    void PrepareEvaluation(AnimationOutput& output) override;

    bool IsCapturePending() const { return m_CapturePending; }
    const AnimationOutput* GetPose() const { return m_Pose; }

private:
    AnimationOutput* m_Pose = nullptr;
    AnimationBindContext m_Context;
};
