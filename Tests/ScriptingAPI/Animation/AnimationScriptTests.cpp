#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Managed/Exception.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/AnimationBindings.h"
#include "ScriptingAPI/Bindings/AnimationEvent.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

using System::Ref;
using System::String;

namespace AnimationScriptTestScripts
{
std::vector<std::string> gCalls;

class Listener : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Listener, ZorvoEngine::MonoBehaviour)
    void NoArgument() { gCalls.push_back("NoArgument"); }
    void Step(float value) { gCalls.push_back("Step " + std::to_string(value)); }
    void Count(int32_t value) { gCalls.push_back("Count " + std::to_string(value)); }
    void Say(const Ref<String>& text) { gCalls.push_back("Say " + (text.Get() ? text->ToUtf8() : std::string("null"))); }
    void Mode(ZorvoEngine::PlayMode mode) { gCalls.push_back("Mode " + std::to_string(int(mode))); }
    void Full(const Ref<ZorvoEngine::AnimationEvent>& e)
    {
        gCalls.push_back("Full " + e->get_functionName()->ToUtf8() + " " + e->get_data()->ToUtf8() + " " + std::to_string(e->get_intParameter()) +
                         (e->get_isFiredByLegacy() ? " legacy" : "") + (e->get_animationState().Get() != nullptr ? " state" : ""));
    }
    void Pair(int32_t, int32_t) { gCalls.push_back("Pair"); }
    void Target(const Ref<ZorvoEngine::Transform>& t) { gCalls.push_back(t.Get() != nullptr ? "Target transform" : "Target null"); }
};
ZORVO_DEFINE_CLASS_IN(Listener, "Assembly-CSharp.dll", "", "Listener")
{
    ZORVO_METHOD(NoArgument)
    ZORVO_METHOD(Step)
    ZORVO_METHOD(Count)
    ZORVO_METHOD(Say)
    ZORVO_METHOD(Mode)
    ZORVO_METHOD(Full)
    ZORVO_METHOD(Pair)
    ZORVO_METHOD(Target)
}
} // namespace AnimationScriptTestScripts

namespace
{
using AnimationData::MakeEvent;
using AnimationScriptTestScripts::gCalls;

using ScriptTestSupport::ExceptionText;

AnimationClip* EventClip(const char* name, std::initializer_list<AnimationEvent> events, float length = 1)
{
    AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(ClassID_AnimationClip, 0, kMemBaseObject, 0));
    clip->SetName(name);
    clip->SetLegacy(true);
    clip->SetWrapMode(kWrapOnce);
    FloatCurve curve;
    curve.attribute = "m_Alpha";
    curve.classID = ClassID_Transform;
    curve.curve.AddKey(Keyframe(0, 0));
    curve.curve.AddKey(Keyframe(length, 1));
    clip->GetFloatCurves().push_back(curve);
    for (const AnimationEvent& e : events)
        clip->GetEvents().push_back(e);
    clip->PostLoad(0);
    return clip;
}


struct Actor
{
    Zorvo::GameObject* go;
    ::Animation* animation;
    std::vector<AnimationClip*> clips;
    explicit Actor(std::vector<AnimationClip*> c, bool listener = true) : clips(std::move(c))
    {
        go = CreateGameObjectWithComponents("Actor", "Transform", "Animation", nullptr);
        animation = static_cast<::Animation*>(go->GetComponentDerivedFrom(ClassID_Animation));
        for (AnimationClip* clip : clips)
            animation->GetClips().push_back(PPtr<AnimationClip>(clip));
        if (listener)
        {
            System::ClassInfo* klass = AnimationScriptTestScripts::Listener::StaticClass();
            ScriptTestSupport::AddScriptBehaviour(*go, klass);
        }
        go->Activate();
    }
    ~Actor()
    {
        DestroyObjectChecked(go);
        for (AnimationClip* clip : clips)
            DestroyObjectChecked(clip);
    }
    Ref<ZorvoEngine::Animation> Script() const
    {
        return System::As<ZorvoEngine::Animation>(Ref<System::Object>(GetScriptingObjectOf(animation)));
    }
};
} // namespace

TEST(AnimationEvents, FiredPerFrameWithTheirArguments)
{
    Actor actor({EventClip("Wave", {MakeEvent(0.25f, "Step", "", 1.5f), MakeEvent(0.5f, "Full", "hello", 0, 7),
                                    MakeEvent(0.5f, "Count", "", 0, 3), MakeEvent(0.6f, "Say", "words"),
                                    MakeEvent(0.7f, "Mode", "", 0, 4), MakeEvent(0.75f, "Pair"), MakeEvent(0.8f, "NoArgument"),
                                    MakeEvent(0.9f, "Target")})});
    gCalls.clear();
    actor.animation->Play("Wave", kStopSameLayer);
    actor.animation->UpdateAnimation(0.3);
    EXPECT_EQ(gCalls, std::vector<std::string>{"Step 1.500000"});
    LogCapture log;
    actor.animation->UpdateAnimation(1.0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Step 1.500000", "Full Full hello 7 legacy state", "Count 3", "Say words", "Mode 4",
                                                "NoArgument", "Target null"}));
    EXPECT_EQ(log.Count("Failed to call AnimationEvent Pair of class Listener.\nThe function must have either 0 or 1 parameters and the "
                        "parameter can only be: string, float, int, enum, Object and AnimationEvent."),
              1);
    // Nothing more fires once the state stopped at its end.
    actor.animation->UpdateAnimation(1.5);
    EXPECT_EQ(gCalls.size(), 7u);

    // An inactive game object receives nothing, and the cursor moves on.
    gCalls.clear();
    actor.animation->Play("Wave", kStopSameLayer);
    actor.go->SetActive(false);
    actor.animation->GetState("Wave")->SetEnabled(true);
    actor.animation->UpdateAnimation(0.3 + 1.5);
    EXPECT_TRUE(gCalls.empty());
}

TEST(AnimationEvents, LoopingStatesFireEachEventOncePerPass)
{
    AnimationClip* clip = EventClip("Loop", {MakeEvent(0.1f, "Count", "", 0, 1), MakeEvent(1.0f, "Count", "", 0, 2)});
    clip->SetWrapMode(kWrapLoop);
    Actor actor({clip});
    gCalls.clear();
    actor.animation->Play("Loop", kStopSameLayer);
    actor.animation->UpdateAnimation(0.5);
    actor.animation->UpdateAnimation(1.2); // crosses the end: the event at the end, then those from the start
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Count 1", "Count 2", "Count 1"}));

    // The animator's entry: an event exactly at from is not fired, one exactly at to is.
    gCalls.clear();
    FireEventsBetween(*clip, *actor.animation, nullptr, nullptr, false, 0.1f, 1.0f);
    EXPECT_EQ(gCalls, std::vector<std::string>{"Count 2"});
    gCalls.clear();
    FireEventsBetween(*clip, *actor.animation, nullptr, nullptr, false, 0.5f, 0.5f);
    EXPECT_TRUE(gCalls.empty());
}

TEST(AnimationScripting, StatesByNameIndexAndEnumeration)
{
    Actor actor({EventClip("A", {}), EventClip("C", {}, 2), EventClip("B", {})}, false);
    Ref<ZorvoEngine::Animation> animation = actor.Script();
    ASSERT_NE(animation.Get(), nullptr);
    EXPECT_EQ(animation->get_Item(String::New("Nope")).Get(), nullptr);
    Ref<ZorvoEngine::AnimationState> c = animation->get_Item(String::New("C"));
    ASSERT_NE(c.Get(), nullptr);
    EXPECT_EQ(animation->get_Item(String::New("C")).Get(), c.Get()); // one wrapper per state
    EXPECT_FLOAT_EQ(c->get_length(), 2);
    c->set_normalizedTime(0.5f);
    EXPECT_EQ(actor.animation->GetState("C")->GetTime(), 1.0);
    c->set_speed(2);
    c->set_weight(0.5f);
    c->set_enabled(true);
    EXPECT_TRUE(actor.animation->GetState("C")->GetEnabled());

    // Sampling sorts the list (name descending); enumeration follows it.
    animation->Sample();
    std::vector<float> lengths;
    Ref<System::IEnumerator> e = animation->GetEnumerator();
    while (e->MoveNext())
        lengths.push_back(System::Cast<ZorvoEngine::AnimationState>(e->get_Current())->get_length());
    EXPECT_EQ(lengths, (std::vector<float>{2, 1, 1}));
    e->Reset();
    EXPECT_TRUE(e->MoveNext());

    EXPECT_EQ(ExceptionText([&] { animation->GetStateAtIndex(-1); }), "ZorvoException: Animation State out of bounds!");
    EXPECT_EQ(ExceptionText([&] { animation->GetStateAtIndex(3); }), "ZorvoException: Animation State out of bounds!");

    // A clip's length; a state that is gone raises "GetRef"; a dead component the empty message.
    Ref<ZorvoEngine::AnimationClip> clip =
        System::As<ZorvoEngine::AnimationClip>(Ref<System::Object>(GetScriptingObjectOf(actor.clips[1])));
    EXPECT_FLOAT_EQ(clip->get_length(), 2);
    actor.animation->AddClip(actor.clips[0], "C", INT32_MIN, INT32_MAX, false); // replaces the state named C
    EXPECT_EQ(ExceptionText([&] { c->get_length(); }), "NullReferenceException: GetRef");
    EXPECT_EQ(ExceptionText([&] { System::New<ZorvoEngine::AnimationState>()->set_speed(1); }), "NullReferenceException: GetRef");
    animation->Play(String::New("A"));
    EXPECT_TRUE(actor.animation->GetState("A")->GetEnabled());
    DestroyObjectChecked(actor.go);
    actor.go = CreateGameObjectWithComponents("Spare", "Transform", nullptr);
    EXPECT_EQ(ExceptionText([&] { animation->Play(String::New("A")); }), "NullReferenceException: ");
}

TEST(AnimationScripting, CurvesFromKeys)
{
    Ref<System::Array<ZorvoEngine::Keyframe>> keys = System::Array<ZorvoEngine::Keyframe>::New(3);
    (*keys)[0] = ZorvoEngine::Keyframe::Make(2, 20);
    (*keys)[1] = ZorvoEngine::Keyframe::Make(0, 0);
    (*keys)[2] = ZorvoEngine::Keyframe::Make(std::nanf(""), 5); // a key without a time is dropped
    Ref<ZorvoEngine::AnimationCurve> curve = System::New<ZorvoEngine::AnimationCurve>(keys);
    ASSERT_NE(curve->m_Ptr, nullptr);
    EXPECT_EQ(static_cast<::AnimationCurve*>(curve->m_Ptr)->GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(curve->EvaluateClamped(0), 0);
    EXPECT_FLOAT_EQ(curve->EvaluateClamped(2), 20);
    Ref<ZorvoEngine::AnimationCurve> empty = System::New<ZorvoEngine::AnimationCurve>();
    EXPECT_EQ(static_cast<::AnimationCurve*>(empty->m_Ptr)->GetKeyCount(), 0);
}

TEST(AnimationScripting, DirectorPlayerStopNeedsItsNativePlayer)
{
    Ref<ZorvoEngine::Experimental::Director::DirectorPlayer> player = System::New<ZorvoEngine::Experimental::Director::DirectorPlayer>();
    EXPECT_EQ(ExceptionText([&] { player->Stop(); }), "NullReferenceException: ");
}
