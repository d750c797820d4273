#pragma once
// Clips, curves and the legacy Animation component as script code reaches them.
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/Enumerator.h"
#include "ScriptingAPI/Bindings/AnimationStateBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
struct Keyframe
{
    ZORVO_VALUE_TYPE(Keyframe)
    float m_Time;
    float m_Value;
    float m_InTangent;
    float m_OutTangent;

    static Keyframe Make(float time, float value) { return {time, value, 0, 0}; }
    float get_time() const { return m_Time; }
    float get_value() const { return m_Value; }
};

class Motion : public Object
{
    ZORVO_CLASS(Motion, Object)
};

class AnimationClip : public Motion
{
    ZORVO_CLASS(AnimationClip, Motion)
    float get_length();
};

#define ZORVO_ANIMATION_CURVE_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)

// Holds one native curve, made by the constructor and freed with the wrapper.
class AnimationCurve : public System::Object
{
    ZORVO_CLASS(AnimationCurve, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_ANIMATION_CURVE_FIELDS)

    void Ctor() { Init(nullptr); }
    void Ctor(const Ref<System::Array<Keyframe>>& keys) { Init(keys); }
    ~AnimationCurve() override { Cleanup(); }
    void Init(const Ref<System::Array<Keyframe>>& keys);
    void Cleanup();
    // The native curve's value at a time (clamped to its keys).
    float EvaluateClamped(float time);
};

enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

class Animation : public Behaviour, public System::IEnumerable
{
    ZORVO_CLASS(Animation, Behaviour)

    bool Play(const Ref<System::String>& name) { return Play(name, PlayMode::StopSameLayer); }
    bool Play(const Ref<System::String>& name, PlayMode mode);
    void Rewind(const Ref<System::String>& name);
    void Sample();
    void AddClip(const Ref<AnimationClip>& clip, const Ref<System::String>& newName);
    void AddClip(const Ref<AnimationClip>& clip, const Ref<System::String>& newName, int32_t firstFrame, int32_t lastFrame);
    void AddClip(const Ref<AnimationClip>& clip, const Ref<System::String>& newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame);
    Ref<AnimationState> get_Item(const Ref<System::String>& name);
    Ref<AnimationState> GetStateAtIndex(int32_t index);
    int32_t GetStateCount();
    Ref<System::IEnumerator> GetEnumerator() override;

    // The state enumerator: the outer component and the current index, -1 before the first step.
    class Enumerator : public System::Object, public System::IEnumerator
    {
        ZORVO_CLASS(Enumerator, System::Object)

#define ZORVO_ANIMATION_ENUMERATOR_FIELDS(F)                                                     \
        F(Ref<Animation>, m_Outer, Private)                                                      \
        F(int32_t, m_CurrentIndex, Private)
        ZORVO_DECLARE_FIELDS(ZORVO_ANIMATION_ENUMERATOR_FIELDS)

        void Ctor(const Ref<Animation>& outer);
        bool MoveNext() override;
        Ref<System::Object> get_Current() override;
        void Reset() override { m_CurrentIndex = -1; }
    };
};

void RegisterAnimationInternalCalls();
} // namespace ZorvoEngine

ZORVO_DECLARE_ENUM(ZorvoEngine::PlayMode)

namespace ZorvoEngine::Experimental::Director
{
// A behaviour that plays a playable graph (the animator is one).
class DirectorPlayer : public ZorvoEngine::Behaviour
{
    ZORVO_CLASS(DirectorPlayer, ZorvoEngine::Behaviour)
public:
    // Stops and releases what it plays; a player that plays nothing is left as it is.
    void Stop();
};
} // namespace ZorvoEngine::Experimental::Director
