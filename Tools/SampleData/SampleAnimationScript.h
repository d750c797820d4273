#pragma once
// The sample scene's animated object: its behaviour plays the clip "Rise", queues "Bob" behind it,
// cross-fades from "Bob" to "Sway" by the states' weights after two seconds and logs the clips'
// events.
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Bindings/AnimationBindings.h"
#include "ScriptingAPI/Bindings/AnimationEvent.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"

namespace ZorvoSample
{
#define ZORVO_SAMPLE_ANIMATION_SHOWCASE_FIELDS(F)                                                \
    F(float, crossFadeAt, ::System::Fields::Public)                                              \
    F(float, crossFadeLength, ::System::Fields::Public)                                          \
    F(float, elapsed, ::System::Fields::Private | ::System::Fields::NotSerialized)               \
    F(System::Ref<ZorvoEngine::Animation>, animation, ::System::Fields::Private | ::System::Fields::NotSerialized)

class AnimationShowcase : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(AnimationShowcase, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_SAMPLE_ANIMATION_SHOWCASE_FIELDS)

    void Start();
    void Update();
    void OnRiseHalfway(const System::Ref<ZorvoEngine::AnimationEvent>& e);
    void OnBeat(const System::Ref<System::String>& text);
};

// The sample character's behaviour: sets the trigger "Go" of its Animator once goAt seconds have
// passed (headless, on its third frame if that comes first) and logs every change of the base
// layer's state.
#define ZORVO_SAMPLE_ANIMATOR_DRIVER_FIELDS(F)                                                   \
    F(float, goAt, ::System::Fields::Public)                                                     \
    F(float, elapsed, ::System::Fields::Private | ::System::Fields::NotSerialized)               \
    F(int32_t, lastState, ::System::Fields::Private | ::System::Fields::NotSerialized)           \
    F(int32_t, frames, ::System::Fields::Private | ::System::Fields::NotSerialized)              \
    F(bool, told, ::System::Fields::Private | ::System::Fields::NotSerialized)                   \
    F(System::Ref<ZorvoEngine::Animator>, animator, ::System::Fields::Private | ::System::Fields::NotSerialized)

class AnimatorDriver : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(AnimatorDriver, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_SAMPLE_ANIMATOR_DRIVER_FIELDS)

    void Start();
    void Update();
};
} // namespace ZorvoSample
