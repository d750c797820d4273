// Reads any bytes as a stored animation clip and plays it on five bones (root, Upper, Upper/Lower,
// Upper/Lower/Tip, Upper/Side) for sixteen steps, forwards and backwards, with its events reaching
// a script. Selector byte: bit 0x80 big endian; bits 0-1 the wrap mode (once, loop, ping-pong,
// clamp forever); bit 0x04 cross-fades instead of playing; bit 0x10 adds a copied part of the clip
// and queues it. After the stored clip come sixteen step bytes: with bit 0x80 a jump to
// ((b & 0x7f) - 32) / 16 seconds (negative too) and one sample, otherwise (b & 0x3f) / 60 seconds
// of play at speed -1 (bit 0x40) or 1. Three more bytes give the copied part's frames and loop flag.
// A legacy clip plays on an Animation component; any other one is sampled directly at the same
// times and played through the sample controller on an Animator.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Tests/Fuzz/Animation/AnimationFuzzShared.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/AnimationEvent.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ClipFuzzScripts
{
// Takes the sample clips' events and one of each argument kind; what it is given is only read.
class EventSink : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(EventSink, ZorvoEngine::MonoBehaviour)
    void OnRiseHalfway(const System::Ref<ZorvoEngine::AnimationEvent>& e)
    {
        if (e.Get() != nullptr)
            s_Sum += e->get_floatParameter() + float(e->get_intParameter()) + float(e->get_stringParameter()->ToUtf8().size());
    }
    void OnBeat(const System::Ref<System::String>& text) { s_Sum += text.Get() != nullptr ? float(text->ToUtf8().size()) : 0; }
    void OnFloat(float value) { s_Sum += value; }
    void OnInt(int32_t value) { s_Sum += float(value); }
    void OnNothing() { s_Sum += 1; }
    static float s_Sum;
};
float EventSink::s_Sum = 0;
ZORVO_DEFINE_CLASS_IN(EventSink, "Assembly-CSharp.dll", "", "EventSink")
{
    ZORVO_METHOD(OnRiseHalfway)
    ZORVO_METHOD(OnBeat)
    ZORVO_METHOD(OnFloat)
    ZORVO_METHOD(OnInt)
    ZORVO_METHOD(OnNothing)
}
} // namespace ClipFuzzScripts

namespace
{
// Reads every transform (a poisoned or freed one shows up under the sanitizers).
float Touch(const Transform& t)
{
    const Vector3f p = t.GetPosition();
    const Quaternionf q = t.GetRotation();
    float sum = p.x + p.y + p.z + q.x + q.y + q.z + q.w;
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        sum += Touch(t.GetChild(i));
    return sum;
}

using AnimationFuzz::Child;

float StepTime(uint8_t b) { return float(int(b & 0x7f) - 32) / 16.0f; }
float StepDelta(uint8_t b) { return float(b & 0x3f) / 60.0f; }

void PlayLegacy(AnimationClip& clip, Zorvo::GameObject& go, uint8_t selector, const uint8_t* steps, const uint8_t* part)
{
    static const int kWrapModes[4] = {kWrapOnce, kWrapLoop, kWrapPingPong, kWrapClampForever};
    Animation& animation = *static_cast<Animation*>(go.GetComponentDerivedFrom(ClassID_Animation));
    animation.AddClip(&clip, "Main", INT32_MIN, INT32_MAX, false);
    if (selector & 0x10)
        animation.AddClip(&clip, "Part", int(part[0] % 64) - 8, int(part[0] % 64) - 8 + int(part[1] % 64) - 8, (part[2] & 1) != 0);
    AnimationState* main = animation.GetState("Main");
    if (main == nullptr)
        return;
    main->SetWrapMode(kWrapModes[selector & 3]);
    if (selector & 0x04)
        animation.CrossFade("Main", 0.2f, kStopSameLayer);
    else
        animation.Play("Main", kStopSameLayer);
    if (selector & 0x10)
        animation.CrossFadeQueued("Part", 0.1f, 0, kStopSameLayer);
    for (int step = 0; step < 16; ++step)
    {
        const uint8_t b = steps[step];
        if (b & 0x80)
        {
            if (AnimationState* state = animation.GetState("Main"))
                state->SetTime(StepTime(b));
            animation.Sample();
        }
        else
        {
            for (int i = 0; i < animation.GetStateCount(); ++i)
                animation.GetStateAtIndex(i)->SetSpeed(b & 0x40 ? -1.0f : 1.0f);
            AnimationFuzz::VirtualTime() += StepDelta(b);
            GetTimeManager().Update();
            Animation::UpdateAnimations();
        }
        Touch(*static_cast<Transform*>(go.GetTransform()));
    }
}

void SampleMuscleClip(AnimationClip& clip, const uint8_t* steps)
{
    animcore::animation::ClipMuscleConstant* constant = clip.GetMuscleClip();
    if (constant == nullptr || constant->m_Clip.IsNull())
        return;
    const animcore::animation::Clip& curves = *constant->m_Clip;
    memory::ChainedAllocator allocator;
    animcore::animation::ClipMemory* memory = animcore::animation::CreateClipMemory(curves, animcore::animation::ClipCurveCount(curves), allocator);
    animcore::animation::ClipOutput* output = animcore::animation::CreateClipOutput(curves, allocator);
    float sum = 0;
    float time = 0;
    for (int step = 0; step < 16; ++step)
    {
        const uint8_t b = steps[step];
        time = b & 0x80 ? StepTime(b) : time + (b & 0x40 ? -StepDelta(b) : StepDelta(b));
        animcore::animation::SampleClip(curves, time, *memory, *output);
        for (uint32_t i = 0; i < output->count; ++i)
            sum += output->values[i];
        if (output->count > 0)
            sum += animcore::animation::SampleClipCurve(curves, time, *memory, b % output->count);
    }
    animcore::animation::DestroyClipOutput(output, allocator);
    animcore::animation::DestroyClipMemory(memory, allocator);
    (void)sum;
}

void PlayOnAnimator(AnimationClip& clip, Zorvo::GameObject& go, const uint8_t* steps)
{
    const std::vector<uint8_t>& bytes = AnimationFuzz::GetContent().controllerBytes;
    AnimatorController* controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
    AnimationFuzz::ReadStored(*controller, false, bytes.data(), bytes.size());
    controller->GetAnimationClips().clear();
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(&clip));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(&clip));
    controller->PostLoad(0);
    Animator& animator = *static_cast<Animator*>(AddComponent(go, ClassID_Animator));
    animator.SetRuntimeAnimatorController(controller);
    for (int step = 0; step < 16; ++step)
    {
        const uint8_t b = steps[step];
        if (b & 0x80)
        {
            animator.GotoState(0, animcore::AnimationNameHash(b & 1 ? "Base Layer.Move" : "Base Layer.Idle"), StepTime(b), 0);
            AnimationFuzz::Frame(0);
        }
        else
        {
            animator.SetSpeed(b & 0x40 ? -1.0f : 1.0f);
            AnimationFuzz::Frame(StepDelta(b));
        }
        Touch(*static_cast<Transform*>(go.GetTransform()));
    }
    animator.SetRuntimeAnimatorController(nullptr);
    DestroyObjectChecked(controller);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnimationFuzz::HarnessInput in;
    const bool opened = AnimationFuzz::OpenInput(data, size, in);
    static bool scripted = [] {
        if (FindMonoScriptForClass(ClipFuzzScripts::EventSink::StaticClass()) == nullptr)
            CreateMonoScriptForClass(ClipFuzzScripts::EventSink::StaticClass());
        return true;
    }();
    (void)scripted;
    if (!opened)
        return 0;
    const uint8_t selector = in.selector;
    uint8_t steps[19] = {};
    std::memcpy(steps, data, std::min<size_t>(size, sizeof(steps)));

    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    AnimationFuzz::ReadStored(*clip, in.Swapped(), in.stored, in.storedSize);
    clip->PostLoad(0);

    Zorvo::GameObject* go = CreateGameObjectWithComponents("Root", "Transform", "Animation", nullptr);
    Transform& root = *static_cast<Transform*>(go->GetTransform());
    Transform* upper = Child("Upper", root);
    Child("Tip", *Child("Lower", *upper));
    Child("Side", *upper);
    AddComponent(*go, ClassID_MonoBehaviour, ClipFuzzScripts::EventSink::StaticClass());
    if (clip->IsLegacy())
        PlayLegacy(*clip, *go, selector, steps, steps + 16);
    else
    {
        SampleMuscleClip(*clip, steps);
        PlayOnAnimator(*clip, *go, steps);
    }
    // The clips AddClip made are objects of their own, as in the game: they go with this run.
    std::vector<AnimationClip*> copies;
    if (Animation* animation = static_cast<Animation*>(go->GetComponentDerivedFrom(ClassID_Animation)))
        for (PPtr<AnimationClip>& reference : animation->GetClips())
            if (AnimationClip* copy = reference; copy != nullptr && copy != clip)
                copies.push_back(copy);
    DestroyObjectChecked(go);
    for (AnimationClip* copy : copies)
        DestroyObjectChecked(copy);
    DestroyObjectChecked(clip);
    return 0;
}
