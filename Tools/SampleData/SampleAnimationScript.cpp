#include "Tools/SampleData/SampleAnimationScript.h"

#include <cstdio>

#include "Platform/iOS/WindowedDriver.h"
#include "ScriptingAPI/Bindings/AnimationEvent.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "Tools/SampleData/SampleScriptNames.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace ZorvoSample
{
using namespace System;

ZORVO_DEFINE_CLASS_IN(AnimationShowcase, kSampleScriptImage, kSampleScriptNamespace, kAnimationScriptClass)
{
    ZORVO_FIELDS(ZORVO_SAMPLE_ANIMATION_SHOWCASE_FIELDS)
    ZORVO_METHOD(Start)
    ZORVO_METHOD(Update)
    ZORVO_METHOD(OnRiseHalfway)
    ZORVO_METHOD(OnBeat)
}

namespace
{
float ShowcaseFrameTime() { return ZORVO_ICALL(float(), "ZorvoEngine.Time::get_deltaTime()")(); }
void ShowcaseLog(const char* text) { ZorvoEngine::Debug::Log(String::New(text)); }
// Headless, the screenshot is taken on the tenth frame: the character goes on its third frame so
// that the picture shows it on its way into "Move".
constexpr int32_t kHeadlessGoFrame = 3;
// Plays queued: the play waits until the states of its layer have run out.
constexpr ZorvoEngine::PlayMode kShowcasePlayQueued = ZorvoEngine::PlayMode(1);
} // namespace

void AnimationShowcase::Start()
{
    animation = GetComponent<ZorvoEngine::Animation>();
    if (animation.Get() == nullptr)
        return;
    animation->Play(String::New("Rise"));
    animation->Play(String::New("Bob"), kShowcasePlayQueued);
    ShowcaseLog("The animated object rises, then bobs; it sways once the cross-fade has run.");
}

void AnimationShowcase::Update()
{
    if (animation.Get() == nullptr)
        return;
    const float before = elapsed;
    elapsed += ShowcaseFrameTime();
    if (elapsed < crossFadeAt || before >= crossFadeAt + crossFadeLength)
        return;
    // A cross-fade by weights: the queued "Bob" hands over to "Sway".
    Ref<ZorvoEngine::AnimationState> sway = animation->get_Item(String::New("Sway"));
    Ref<ZorvoEngine::AnimationState> bob = animation->get_Item(String::New("Bob - Queued Clone"));
    if (sway.Get() == nullptr)
        return;
    float t = crossFadeLength > 0 ? (elapsed - crossFadeAt) / crossFadeLength : 1.0f;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    if (before < crossFadeAt)
    {
        sway->set_enabled(true);
        ShowcaseLog("Cross-fading from Bob to Sway.");
    }
    sway->set_weight(t);
    if (bob.Get() != nullptr)
    {
        bob->set_weight(1 - t);
        if (t >= 1)
            bob->set_enabled(false);
    }
}

void AnimationShowcase::OnRiseHalfway(const Ref<ZorvoEngine::AnimationEvent>& e)
{
    char text[160];
    std::snprintf(text, sizeof(text), "Animation event %s at %.2f s (%s, %.2f).", e->get_functionName()->ToUtf8().c_str(), double(e->get_time()),
                  e->get_stringParameter()->ToUtf8().c_str(), double(e->get_floatParameter()));
    ShowcaseLog(text);
}

void AnimationShowcase::OnBeat(const Ref<String>& text)
{
    char line[128];
    std::snprintf(line, sizeof(line), "Animation event OnBeat (%s).", text.Get() != nullptr ? text->ToUtf8().c_str() : "");
    ShowcaseLog(line);
}

ZORVO_DEFINE_CLASS_IN(AnimatorDriver, kSampleScriptImage, kSampleScriptNamespace, kAnimatorScriptClass)
{
    ZORVO_FIELDS(ZORVO_SAMPLE_ANIMATOR_DRIVER_FIELDS)
    ZORVO_METHOD(Start)
    ZORVO_METHOD(Update)
}

void AnimatorDriver::Start()
{
    animator = GetComponent<ZorvoEngine::Animator>();
    lastState = 0;
    frames = 0;
    told = false;
}

void AnimatorDriver::Update()
{
    if (animator.Get() == nullptr)
        return;
    const float before = elapsed;
    elapsed += ShowcaseFrameTime();
    ++frames;
    const bool headless = dynamic_cast<ios::WindowedDriver*>(&ios::ActiveDriver()) == nullptr;
    if (!told && ((before < goAt && elapsed >= goAt) || (headless && frames == kHeadlessGoFrame)))
    {
        told = true;
        animator->SetTrigger(String::New("Go"));
        ShowcaseLog("The character is told to go.");
    }
    const ZorvoEngine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    if (state.get_fullPathHash() == lastState)
        return;
    lastState = state.get_fullPathHash();
    const char* name = state.MatchesName(String::New("Idle")) ? "Idle" : (state.MatchesName(String::New("Move")) ? "Move" : "another state");
    char text[96];
    std::snprintf(text, sizeof(text), "The character's animator is in %s (at %.2f s).", name, double(elapsed));
    ShowcaseLog(text);
}
} // namespace ZorvoSample
