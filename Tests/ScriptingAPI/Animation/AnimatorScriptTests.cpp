#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

#include "Game/Player/ScriptAnimatorParams.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/Director.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/Core/OffsetPtrArrayFixture.h"
#include "Runtime/Animation/Core/StateMachine.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/AnimationData/HumanoidRig.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

using System::Ref;
using System::String;

namespace AnimatorScriptTestScripts
{
std::vector<std::string> gHeard;
::Animator* gIKAnimator = nullptr;

class AnimatorListener : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(AnimatorListener, ZorvoEngine::MonoBehaviour)
    void OnStep(float value) { gHeard.push_back("OnStep " + std::to_string(int(value))); }
};
ZORVO_DEFINE_CLASS_IN(AnimatorListener, "Assembly-CSharp.dll", "", "AnimatorListener")
{
    ZORVO_METHOD(OnStep)
}

// On its animator's event, notes how far the watched animators' current states have come.
std::vector<::Animator*> gWatched;
class StateTimeWatcher : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(StateTimeWatcher, ZorvoEngine::MonoBehaviour)
    void OnStep(float)
    {
        std::string times = "OnStep";
        for (::Animator* a : gWatched)
        {
            AnimatorStateInfo info;
            times += a->GetCurrentStateInfo(0, info) ? " " + std::to_string(int(std::lround(info.normalizedTime * 10))) : " none";
        }
        gHeard.push_back(times);
        // And moves the first one's transform: its root state follows by the end of the pass.
        if (!gWatched.empty())
            static_cast<Transform*>(gWatched[0]->GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, 3));
    }
};
ZORVO_DEFINE_CLASS_IN(StateTimeWatcher, "Assembly-CSharp.dll", "", "StateTimeWatcher")
{
    ZORVO_METHOD(OnStep)
}

// A script that takes the root motion over: the animator leaves its own transform alone.
class RootMover : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(RootMover, ZorvoEngine::MonoBehaviour)
    void OnAnimatorMove() { gHeard.push_back("OnAnimatorMove"); }
};
ZORVO_DEFINE_CLASS_IN(RootMover, "Assembly-CSharp.dll", "", "RootMover")
{
    ZORVO_METHOD(OnAnimatorMove)
}

// Hears the IK passes of its animator, with whether the animator says it is in one.
class IKListener : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(IKListener, ZorvoEngine::MonoBehaviour)
    void OnAnimatorIK(int32_t layer)
    {
        const bool inPass = gIKAnimator != nullptr && (gIKAnimator->GetInCallbackFlags() & ::Animator::kInIKPass) != 0;
        gHeard.push_back("OnAnimatorIK " + std::to_string(layer) + (inPass ? " in pass" : ""));
    }
};
ZORVO_DEFINE_CLASS_IN(IKListener, "Assembly-CSharp.dll", "", "IKListener")
{
    ZORVO_METHOD(OnAnimatorIK)
}

// Logs every state message with the state's short name and the layer.
class StateLogger : public ZorvoEngine::StateMachineBehaviour
{
    ZORVO_CLASS(StateLogger, ZorvoEngine::StateMachineBehaviour)
    void Log(const char* what, const ZorvoEngine::AnimatorStateInfo& info, int32_t layer)
    {
        const char* name = info.MatchesName(System::String::New("Idle")) ? "Idle" : (info.MatchesName(System::String::New("Move")) ? "Move" : "?");
        gHeard.push_back(std::string(what) + " " + name + " " + std::to_string(layer));
    }
    void OnStateEnter(const Ref<ZorvoEngine::Animator>& animator, ZorvoEngine::AnimatorStateInfo info, int32_t layer)
    {
        Log(animator.Get() != nullptr ? "Enter" : "Enter without animator", info, layer);
    }
    void OnStateUpdate(const Ref<ZorvoEngine::Animator>&, ZorvoEngine::AnimatorStateInfo info, int32_t layer) { Log("Update", info, layer); }
    void OnStateExit(const Ref<ZorvoEngine::Animator>&, ZorvoEngine::AnimatorStateInfo info, int32_t layer) { Log("Exit", info, layer); }
    void OnStateIK(const Ref<ZorvoEngine::Animator>&, ZorvoEngine::AnimatorStateInfo info, int32_t layer) { Log("IK", info, layer); }
    void OnStateMachineEnter(const Ref<ZorvoEngine::Animator>& animator, int32_t pathHash)
    {
        gHeard.push_back(std::string("MachineEnter ") + (pathHash == ZorvoEngine::Animator::StringToHash(System::String::New("Base Layer.Sub")) ? "Sub" : "?") +
                         (animator.Get() != nullptr ? "" : " without animator"));
    }
};
ZORVO_DEFINE_CLASS_IN(StateLogger, "Assembly-CSharp.dll", "", "StateLogger")
{
    ZORVO_METHOD(OnStateEnter)
    ZORVO_METHOD(OnStateUpdate)
    ZORVO_METHOD(OnStateExit)
    ZORVO_METHOD(OnStateIK)
    ZORVO_METHOD(OnStateMachineEnter)
}

// The same logger, one instance for every animator of a controller; it counts the animators it heard enter.
class SharedStateLogger : public StateLogger
{
    ZORVO_CLASS(SharedStateLogger, StateLogger)
};
ZORVO_DEFINE_CLASS_IN(SharedStateLogger, "Assembly-CSharp.dll", "", "SharedStateLogger")
{
    b.Attribute(System::New<ZorvoEngine::SharedBetweenAnimatorsAttribute>());
}
// Notes which animator entered a sub-state machine, and whether on the main thread (it may be
// called from anywhere: the note is taken under a lock).
std::mutex gEntriesLock;
std::vector<std::pair<::Animator*, bool>> gEntries;
class MachineEntryWatcher : public ZorvoEngine::StateMachineBehaviour
{
    ZORVO_CLASS(MachineEntryWatcher, ZorvoEngine::StateMachineBehaviour)
    void OnStateMachineEnter(const Ref<ZorvoEngine::Animator>& animator, int32_t)
    {
        std::lock_guard<std::mutex> lock(gEntriesLock);
        gEntries.emplace_back(static_cast<::Animator*>(GetCachedNativePointer(animator.Get())), CurrentThreadIsMainThread());
    }
};
ZORVO_DEFINE_CLASS_IN(MachineEntryWatcher, "Assembly-CSharp.dll", "", "MachineEntryWatcher")
{
    ZORVO_METHOD(OnStateMachineEnter)
}
// On entering a sub-state machine, switches the first watched animator off and stops the second.
class MachineEntryMeddler : public ZorvoEngine::StateMachineBehaviour
{
    ZORVO_CLASS(MachineEntryMeddler, ZorvoEngine::StateMachineBehaviour)
    void OnStateMachineEnter(const Ref<ZorvoEngine::Animator>&, int32_t)
    {
        if (gWatched.size() == 2)
        {
            gWatched[0]->SetEnabled(false);
            gWatched[1]->SetSpeed(0);
        }
    }
};
ZORVO_DEFINE_CLASS_IN(MachineEntryMeddler, "Assembly-CSharp.dll", "", "MachineEntryMeddler")
{
    ZORVO_METHOD(OnStateMachineEnter)
}
// State methods with the controller playable as a fourth parameter, and an exit that raises.
class PlayableStateLogger : public ZorvoEngine::StateMachineBehaviour
{
    ZORVO_CLASS(PlayableStateLogger, ZorvoEngine::StateMachineBehaviour)
    void OnStateEnter(const Ref<ZorvoEngine::Animator>&, ZorvoEngine::AnimatorStateInfo, int32_t layer, const Ref<System::Object>& playable)
    {
        gHeard.push_back("Enter with playable " + std::to_string(layer) + (playable.Get() != nullptr ? " set" : " null"));
    }
    void OnStateExit(const Ref<ZorvoEngine::Animator>&, ZorvoEngine::AnimatorStateInfo, int32_t)
    {
        gHeard.push_back("Exit raises");
        throw System::ManagedException(System::New<System::InvalidOperationException>());
    }
    void OnStateMachineEnter(const Ref<ZorvoEngine::Animator>&, int32_t, const Ref<System::Object>&) { gHeard.push_back("MachineEnter with playable"); }
};
ZORVO_DEFINE_CLASS_IN(PlayableStateLogger, "Assembly-CSharp.dll", "", "PlayableStateLogger")
{
    ZORVO_METHOD(OnStateEnter)
    ZORVO_METHOD(OnStateExit)
    ZORVO_METHOD(OnStateMachineEnter)
}
} // namespace AnimatorScriptTestScripts

namespace
{
Ref<String> Text(const char* text) { return text != nullptr ? Ref<String>(ScriptingStringNew(text)) : Ref<String>(); }

constexpr auto& ExceptionOf = ScriptTestSupport::ExceptionText;

// A character with an Animator playing the Idle/Move controller over two clips.
struct ScriptedAnimator
{
    explicit ScriptedAnimator(bool withController = true)
    {
        go = CreateGameObjectWithComponents("Character", "Transform", "Animator", nullptr);
        animator = static_cast<::Animator*>(go->GetComponentDerivedFrom(ClassID_Animator));
        clips[0] = MakeMoveClip("Idle", "", 0, 1);
        clips[1] = MakeMoveClip("Move", "", 5, 6);
        controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
        controller->SetName("Locomotion");
        for (AnimationClip* clip : clips)
            controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
        memory::ChainedAllocator chain;
        controller->SetControllerConstant(*MakeIdleMoveConstant(chain));
        controller->PostLoad(0);
        if (withController)
            animator->SetRuntimeAnimatorController(controller);
    }
    ~ScriptedAnimator()
    {
        if (go != nullptr)
            DestroyObjectChecked(go);
        DestroyObjectChecked(controller);
        for (AnimationClip* clip : clips)
            DestroyObjectChecked(clip);
    }
    Ref<ZorvoEngine::Animator> Script() const
    {
        return System::As<ZorvoEngine::Animator>(Ref<System::Object>(GetScriptingObjectOf(animator)));
    }

    Zorvo::GameObject* go = nullptr;
    ::Animator* animator = nullptr;
    AnimationClip* clips[2] = {nullptr, nullptr};
    AnimatorController* controller = nullptr;
};
// The actor's controller made so that Idle's transition on "Go" leads through the entry of the
// sub-state machine "Base Layer.Sub" to Move, with the behaviour on that machine.
void GiveSubStateMachine(ScriptedAnimator& actor, ::Object* behaviour)
{
    const uint32_t sub = uint32_t(::Animator::StringToHash("Base Layer.Sub"));
    memory::ChainedAllocator chain;
    animcore::animation::ControllerConstant* constant = MakeIdleMoveConstant(chain);
    animcore::animation::StateMachineConstant& machine = constant->m_StateMachineArray[0];
    MakeArray(machine.m_SelectorStateConstantArray, 1, chain);
    animcore::animation::SelectorStateConstant& entry = machine.m_SelectorStateConstantArray[0];
    entry.m_IsEntry = true;
    entry.m_FullPathID = sub;
    MakeArray(entry.m_TransitionConstantArray, 1, chain);
    entry.m_TransitionConstantArray[0].m_Destination = 1;
    machine.m_StateConstantArray[0].m_TransitionConstantArray[0].m_DestinationState = animcore::animation::kSelectorStateEncoding;
    actor.controller->SetControllerConstant(*constant);
    actor.controller->PostLoad(0);
    actor.controller->GetStateMachineBehaviours().push_back(behaviour->GetInstanceID());
    actor.controller->GetDescription().m_StateMachineBehaviourIndices.push_back(0);
    actor.controller->GetDescription().m_StateMachineBehaviourRanges = {{StateKey{sub, 0}, StateRange{0, 1}}};
}
// A frame as the director runs it: the graphs' time, then the animators' two phases.
void DirectorFrame(std::initializer_list<::Animator*> animators, double dt)
{
    for (::Animator* a : animators)
        a->GetGraph()->AdvanceTime(dt);
    DirectorManager::Get()->ProcessPhase(3);
    DirectorManager::Get()->ProcessPhase(4);
}
} // namespace

TEST(AnimatorScripting, NamesHashToTheStandardCrc)
{
    EXPECT_EQ(ZorvoEngine::Animator::StringToHash(Text(nullptr)), 0);
    EXPECT_EQ(ZorvoEngine::Animator::StringToHash(Text("")), 0);
    EXPECT_EQ(uint32_t(ZorvoEngine::Animator::StringToHash(Text("abc"))), 0x352441C2u);
    EXPECT_EQ(ZorvoEngine::Animator::StringToHash(Text("Base Layer.Idle")), ::Animator::StringToHash("Base Layer.Idle"));
}

TEST(AnimatorScripting, ParametersByNameAndIdFailQuietly)
{
    ScriptedAnimator actor;
    Ref<ZorvoEngine::Animator> a = actor.Script();
    ASSERT_TRUE(a.Get() != nullptr);
    EXPECT_TRUE(a->get_isInitialized());
    LogCapture capture;
    a->SetInteger(Text("Count"), 3);
    EXPECT_EQ(a->GetInteger(Text("Count")), 3);
    a->SetInteger(ZorvoEngine::Animator::StringToHash(Text("Count")), 4);
    EXPECT_EQ(a->GetInteger(Text("Count")), 4);
    // A missing parameter or a wrong type changes nothing and raises nothing.
    a->SetFloat(Text("Missing"), 1);
    a->SetFloat(Text("Count"), 1.5f);
    EXPECT_EQ(a->GetInteger(Text("Count")), 4);
    EXPECT_EQ(a->GetInteger(Text("Missing")), 0);
    a->SetTrigger(Text("Go"));
    bool go = false;
    EXPECT_EQ(actor.animator->GetBool(::Animator::StringToHash("Go"), go), 1);
    EXPECT_TRUE(go);
    a->ResetTrigger(::Animator::StringToHash("Go"));
    EXPECT_EQ(actor.animator->GetBool(::Animator::StringToHash("Go"), go), 1);
    EXPECT_FALSE(go);
    EXPECT_EQ(capture.Size(), 0u);

    ScriptedAnimator bare(false);
    Ref<ZorvoEngine::Animator> b = bare.Script();
    EXPECT_FALSE(b->get_isInitialized());
    EXPECT_EQ(ExceptionOf([&] { b->SetTrigger(Text("Go")); }), "no exception");
    EXPECT_EQ(b->get_runtimeAnimatorController().Get(), nullptr);
}

TEST(AnimatorScripting, StateInformationAndItsNameTests)
{
    ScriptedAnimator actor;
    Ref<ZorvoEngine::Animator> a = actor.Script();
    ZorvoEngine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    struct Name
    {
        const char* name;
        bool matches;
    } names[] = {{"Idle", true}, {"Base Layer.Idle", true}, {"Move", false}, {"Base Layer.Move", false}};
    for (const Name& n : names)
        EXPECT_EQ(info.MatchesName(Text(n.name)), n.matches) << n.name;
    EXPECT_FLOAT_EQ(info.get_length(), 1);

    LogCapture capture;
    ZorvoEngine::AnimatorStateInfo none = a->GetCurrentAnimatorStateInfo(5);
    EXPECT_EQ(none.m_FullPath, 0);
    EXPECT_EQ(none.m_Length, 0);
    EXPECT_TRUE(capture.Contains("Invalid Layer Index '5'"));
}

TEST(AnimatorScripting, SpeedPlaybackAndControllers)
{
    ScriptedAnimator actor;
    Ref<ZorvoEngine::Animator> a = actor.Script();
    a->set_speed(-1);
    EXPECT_EQ(a->get_speed(), 0);
    a->set_speed(2);
    EXPECT_EQ(a->get_speed(), 2);
    a->StopPlayback();
    EXPECT_EQ(a->get_speed(), 2);
    EXPECT_EQ(ExceptionOf([&] { a->Play(Text("Move")); }), "no exception");
    EXPECT_EQ(ExceptionOf([&] { a->CrossFade(Text("Move"), 0.25f); }), "no exception");

    Ref<ZorvoEngine::RuntimeAnimatorController> controller = a->get_runtimeAnimatorController();
    ASSERT_TRUE(controller.Get() != nullptr);
    Ref<System::Array<Ref<ZorvoEngine::AnimationClip>>> clips = controller->get_animationClips();
    ASSERT_EQ(clips->GetLength(), 2);
    EXPECT_EQ(GetCachedNativePointer(clips->Data()[1].Get()), actor.clips[1]);

    a->set_runtimeAnimatorController(Ref<ZorvoEngine::RuntimeAnimatorController>());
    EXPECT_EQ(actor.animator->GetRuntimeAnimatorController(), nullptr);
    a->set_runtimeAnimatorController(controller);
    EXPECT_EQ(actor.animator->GetRuntimeAnimatorController(), actor.controller);

    // A controller without clips gives an empty array.
    AnimatorController* empty = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
    auto wrapper = System::As<ZorvoEngine::RuntimeAnimatorController>(Ref<System::Object>(GetScriptingObjectOf(empty)));
    EXPECT_EQ(wrapper->get_animationClips()->GetLength(), 0);
    DestroyObjectChecked(empty);
}

TEST(AnimatorScripting, ADestroyedAnimatorRaisesAnEmptyNullReference)
{
    ScriptedAnimator actor;
    Ref<ZorvoEngine::Animator> a = actor.Script();
    DestroyObjectChecked(actor.go);
    actor.go = nullptr;
    EXPECT_EQ(ExceptionOf([&] { a->SetTrigger(Text("Go")); }), "NullReferenceException: ");
    EXPECT_EQ(ExceptionOf([&] { a->get_speed(); }), "NullReferenceException: ");
}

TEST(AnimatorScripting, TheScenesAnimatorServiceDrivesAScriptAnimator)
{
    ScriptedAnimator actor;
    Game::ScriptAnimatorParams params(actor.Script());
    EXPECT_TRUE(params.IsActiveAndEnabled());
    params.SetInteger(::Animator::StringToHash("Count"), 5);
    int32_t count = 0;
    actor.animator->GetInteger(::Animator::StringToHash("Count"), count);
    EXPECT_EQ(count, 5);
    params.SetTrigger(::Animator::StringToHash("Go"));
    bool go = false;
    actor.animator->GetBool(::Animator::StringToHash("Go"), go);
    EXPECT_TRUE(go);
    EXPECT_EQ(ExceptionOf([&] { params.Play("Move"); }), "no exception");

    actor.animator->SetEnabled(false);
    EXPECT_FALSE(params.IsActiveAndEnabled());
    actor.animator->SetEnabled(true);
    // Once the Animator is gone the service is inactive and its calls do nothing.
    DestroyObjectChecked(actor.go);
    actor.go = nullptr;
    EXPECT_FALSE(params.IsActiveAndEnabled());
    EXPECT_EQ(ExceptionOf([&] {
                  params.SetTrigger(1);
                  params.SetFloat(1, 2);
                  params.Play("Idle");
              }),
              "no exception");
}

TEST(AnimatorScripting, AnimationEventsOfThePlayedStateReachScriptsOnce)
{
    using AnimatorScriptTestScripts::gHeard;
    gHeard.clear();
    // Idle's clip carries one event half way.
    AnimationData::AnimationClipRecord record;
    record.name = "Idle";
    record.sampleRate = 30;
    record.positionCurves.push_back(AnimationData::MakeVector3Curve("", {0, 1}, {Vector3f(0, 0, 0), Vector3f(0, 1, 0)}));
    record.events.push_back(AnimationData::MakeEvent(0.5f, "OnStep", "", 2));
    ScriptedAnimator actor(false);
    DestroyObjectChecked(actor.clips[0]);
    actor.clips[0] = MakeMuscleClip(record);
    actor.controller->GetAnimationClips()[0] = PPtr<AnimationClip>(actor.clips[0]);
    actor.controller->ClipsChanged();
    System::ClassInfo* klass = AnimatorScriptTestScripts::AnimatorListener::StaticClass();
    ScriptTestSupport::AddScriptBehaviour(*actor.go, klass);
    actor.animator->SetRuntimeAnimatorController(actor.controller);
    ASSERT_NE(actor.animator->GetGraph(), nullptr);
    auto frame = [&](double dt) { DirectorFrame({actor.animator}, dt); };
    frame(0.3);
    EXPECT_TRUE(gHeard.empty());
    frame(0.3);
    EXPECT_EQ(gHeard, std::vector<std::string>{"OnStep 2"});
    frame(0.3);
    EXPECT_EQ(gHeard.size(), 1u);
    // Back to the start of Idle: with events off its next pass is silent, with them on it is heard.
    for (bool fire : {false, true})
    {
        actor.animator->SetFireEvents(fire);
        actor.animator->GotoState(0, ::Animator::StringToHash("Base Layer.Idle"), 0, 0);
        frame(0.01);
        frame(0.3);
        frame(0.3);
    }
    EXPECT_EQ(gHeard.size(), 2u);
}

TEST(AnimatorScripting, AnEventHearsEveryAnimatorOfTheBatchEvaluatedThisFrame)
{
    using AnimatorScriptTestScripts::gHeard;
    gHeard.clear();
    // Three animators of one batch moving a child only: the first and last run no script; the
    // middle one's Idle has an event half way whose script reads the other two's state times and
    // moves the first one. The events fire after every evaluation of the frame, so it hears both at
    // this frame's time; the first one's root state follows its transform.
    ScriptedAnimator actors[3] = {ScriptedAnimator(false), ScriptedAnimator(false), ScriptedAnimator(false)};
    for (int i = 0; i < 3; ++i)
    {
        AnimationData::AnimationClipRecord record;
        record.name = "Idle";
        record.sampleRate = 30;
        record.positionCurves.push_back(AnimationData::MakeVector3Curve("Hip", {0, 1}, {Vector3f(0, 0, 0), Vector3f(0, 1, 0)}));
        if (i == 1)
            record.events.push_back(AnimationData::MakeEvent(0.5f, "OnStep", "", 2));
        DestroyObjectChecked(actors[i].clips[0]);
        actors[i].clips[0] = MakeMuscleClip(record);
        actors[i].controller->GetAnimationClips()[0] = PPtr<AnimationClip>(actors[i].clips[0]);
        DestroyObjectChecked(actors[i].clips[1]);
        actors[i].clips[1] = MakeMoveClip("Move", "Hip", 5, 6);
        actors[i].controller->GetAnimationClips()[1] = PPtr<AnimationClip>(actors[i].clips[1]);
        actors[i].controller->ClipsChanged();
        Transform* hip = static_cast<Transform*>(CreateGameObjectWithComponents("Hip", "Transform", nullptr)->GetTransform());
        hip->SetParent(static_cast<Transform*>(actors[i].go->GetTransform()));
    }
    System::ClassInfo* klass = AnimatorScriptTestScripts::StateTimeWatcher::StaticClass();
    ScriptTestSupport::AddScriptBehaviour(*actors[1].go, klass);
    AnimatorScriptTestScripts::gWatched = {actors[0].animator, actors[2].animator};
    for (ScriptedAnimator& actor : actors)
        actor.animator->SetRuntimeAnimatorController(actor.controller);
    auto frame = [&](double dt) { DirectorFrame({actors[0].animator, actors[1].animator, actors[2].animator}, dt); };
    frame(0.3);
    EXPECT_TRUE(gHeard.empty());
    frame(0.3);
    EXPECT_EQ(gHeard, std::vector<std::string>{"OnStep 6 6"});
    EXPECT_EQ(actors[0].animator->GetRootPosition(), Vector3f(0, 0, 3));
    for (ScriptedAnimator& actor : actors)
    {
        const Transform* hip = static_cast<Transform*>(actor.go->GetTransform())->GetChildren()[0];
        EXPECT_NEAR(hip->GetLocalPosition().y, 0.6f, 1e-3f);
    }
    AnimatorScriptTestScripts::gWatched.clear();
}

TEST(AnimatorScripting, AScriptWithOnAnimatorMoveTakesTheRootOver)
{
    using AnimatorScriptTestScripts::gHeard;
    // Idle moves the character itself from 0 to 1: written by the animator unless a script handles
    // "OnAnimatorMove".
    for (bool mover : {false, true})
    {
        gHeard.clear();
        ScriptedAnimator actor(false);
        if (mover)
        {
            System::ClassInfo* klass = AnimatorScriptTestScripts::RootMover::StaticClass();
            ScriptTestSupport::AddScriptBehaviour(*actor.go, klass);
        }
        actor.animator->SetRuntimeAnimatorController(actor.controller);
        actor.animator->GetGraph()->AdvanceTime(0.5);
        DirectorManager::Get()->ProcessPhase(3);
        DirectorManager::Get()->ProcessPhase(4);
        const float y = static_cast<Transform*>(actor.go->GetTransform())->GetLocalPosition().y;
        if (mover)
        {
            EXPECT_EQ(y, 0);
            EXPECT_EQ(gHeard, std::vector<std::string>{"OnAnimatorMove"});
        }
        else
        {
            EXPECT_NEAR(y, 0.5f, 1e-3f);
            EXPECT_TRUE(gHeard.empty());
        }
    }
}

TEST(AnimatorScripting, StateMachineBehavioursHearTheirStatesEnterUpdateAndExit)
{
    using AnimatorScriptTestScripts::gHeard;
    gHeard.clear();
    ScriptedAnimator actor(false);
    // One behaviour on both states of the base layer.
    Ref<AnimatorScriptTestScripts::StateLogger> logger = ZorvoEngine::ScriptableObject::CreateInstance<AnimatorScriptTestScripts::StateLogger>();
    ::Object* behaviour = GetCachedNativePointer(logger.Get());
    ASSERT_NE(behaviour, nullptr);
    actor.controller->GetStateMachineBehaviours().push_back(behaviour->GetInstanceID());
    StateMachineBehaviourVectorDescription& description = actor.controller->GetDescription();
    description.m_StateMachineBehaviourIndices.push_back(0);
    std::vector<std::pair<StateKey, StateRange>> ranges = {{StateKey{uint32_t(::Animator::StringToHash("Base Layer.Idle")), 0}, StateRange{0, 1}},
                                                           {StateKey{uint32_t(::Animator::StringToHash("Base Layer.Move")), 0}, StateRange{0, 1}}};
    std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    description.m_StateMachineBehaviourRanges = ranges;
    actor.animator->SetRuntimeAnimatorController(actor.controller);
    const dynamic_array<int32_t>* copies = actor.animator->GetBehaviourInstances();
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(copies->size(), 1u);
    EXPECT_NE((*copies)[0], behaviour->GetInstanceID()); // the animator plays its own copy
    const int32_t copy = (*copies)[0];

    auto frame = [&](double dt) {
        gHeard.clear();
        actor.animator->GetGraph()->AdvanceTime(dt);
        DirectorManager::Get()->ProcessPhase(3);
        DirectorManager::Get()->ProcessPhase(4);
        return gHeard;
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(frame(0.1), (Lines{"Enter Idle 0", "Update Idle 0"}));
    EXPECT_EQ(frame(0.1), (Lines{"Update Idle 0"}));
    actor.animator->SetTrigger(::Animator::StringToHash("Go"));
    EXPECT_EQ(frame(0.1), (Lines{"Enter Move 0", "Update Idle 0", "Update Move 0"}));
    EXPECT_EQ(frame(0.1), (Lines{"Update Idle 0", "Update Move 0"}));
    frame(0.1);
    EXPECT_EQ(frame(0.2), (Lines{"Exit Idle 0", "Update Move 0"}));

    // Unbinding destroys the copy; the behaviour asset stays.
    actor.animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_EQ(FindObjectInRegistry(copy), nullptr);
    EXPECT_NE(FindObjectInRegistry(behaviour->GetInstanceID()), nullptr);
    DestroyObjectChecked(behaviour);
}

TEST(AnimatorScripting, BehavioursMarkedSharedServeEveryAnimatorAndOutliveThem)
{
    using AnimatorScriptTestScripts::gHeard;
    Ref<AnimatorScriptTestScripts::SharedStateLogger> shared = ZorvoEngine::ScriptableObject::CreateInstance<AnimatorScriptTestScripts::SharedStateLogger>();
    Ref<AnimatorScriptTestScripts::StateLogger> own = ZorvoEngine::ScriptableObject::CreateInstance<AnimatorScriptTestScripts::StateLogger>();
    ::Object* sharedBehaviour = GetCachedNativePointer(shared.Get());
    ::Object* ownBehaviour = GetCachedNativePointer(own.Get());
    ASSERT_NE(sharedBehaviour, nullptr);
    ASSERT_NE(ownBehaviour, nullptr);
    ScriptedAnimator first(false);
    ScriptedAnimator second(false);
    // Both behaviours on Idle; the second animator plays the first one's controller.
    first.controller->GetStateMachineBehaviours().push_back(sharedBehaviour->GetInstanceID());
    first.controller->GetStateMachineBehaviours().push_back(ownBehaviour->GetInstanceID());
    first.controller->GetDescription().m_StateMachineBehaviourIndices = {0, 1};
    first.controller->GetDescription().m_StateMachineBehaviourRanges = {{StateKey{uint32_t(::Animator::StringToHash("Base Layer.Idle")), 0}, StateRange{0, 2}}};
    first.animator->SetRuntimeAnimatorController(first.controller);
    second.animator->SetRuntimeAnimatorController(first.controller);
    const dynamic_array<int32_t>* a = first.animator->GetBehaviourInstances();
    const dynamic_array<int32_t>* b = second.animator->GetBehaviourInstances();
    ASSERT_TRUE(a != nullptr && b != nullptr);
    ASSERT_EQ(a->size(), 2u);
    ASSERT_EQ(b->size(), 2u);
    EXPECT_EQ((*a)[0], sharedBehaviour->GetInstanceID());
    EXPECT_EQ((*b)[0], sharedBehaviour->GetInstanceID());
    EXPECT_NE((*a)[1], ownBehaviour->GetInstanceID());
    EXPECT_NE((*a)[1], (*b)[1]);
    const int32_t copies[2] = {(*a)[1], (*b)[1]};

    gHeard.clear();
    for (::Animator* animator : {first.animator, second.animator})
        animator->GetGraph()->AdvanceTime(0.1);
    DirectorManager::Get()->ProcessPhase(3);
    DirectorManager::Get()->ProcessPhase(4);
    // Each animator tells the shared instance and its own copy.
    EXPECT_EQ(std::count(gHeard.begin(), gHeard.end(), "Enter Idle 0"), 4);

    // Unbinding destroys only the copies.
    first.animator->SetRuntimeAnimatorController(nullptr);
    second.animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_EQ(FindObjectInRegistry(copies[0]), nullptr);
    EXPECT_EQ(FindObjectInRegistry(copies[1]), nullptr);
    EXPECT_NE(FindObjectInRegistry(sharedBehaviour->GetInstanceID()), nullptr);
    EXPECT_NE(FindObjectInRegistry(ownBehaviour->GetInstanceID()), nullptr);
    DestroyObjectChecked(sharedBehaviour);
    DestroyObjectChecked(ownBehaviour);
}

TEST(AnimatorScripting, SubStateMachineBehavioursHearTheirMachineEntered)
{
    using AnimatorScriptTestScripts::gHeard;
    ScriptedAnimator actor(false);
    // Idle's transition on "Go" leads through the entry of the sub-state machine "Base Layer.Sub" to Move.
    Ref<AnimatorScriptTestScripts::StateLogger> logger = ZorvoEngine::ScriptableObject::CreateInstance<AnimatorScriptTestScripts::StateLogger>();
    ::Object* behaviour = GetCachedNativePointer(logger.Get());
    GiveSubStateMachine(actor, behaviour);
    actor.animator->SetRuntimeAnimatorController(actor.controller);

    auto frame = [&](double dt) {
        gHeard.clear();
        actor.animator->GetGraph()->AdvanceTime(dt);
        DirectorManager::Get()->ProcessPhase(3);
        DirectorManager::Get()->ProcessPhase(4);
        return gHeard;
    };
    EXPECT_TRUE(frame(0.1).empty()); // no behaviour on the states themselves
    actor.animator->SetTrigger(::Animator::StringToHash("Go"));
    EXPECT_EQ(frame(0.1), std::vector<std::string>{"MachineEnter Sub"});
    AnimatorStateInfo next;
    EXPECT_TRUE(actor.animator->GetNextStateInfo(0, next));
    EXPECT_EQ(next.nameHash, ::Animator::StringToHash("Move"));
    actor.animator->SetRuntimeAnimatorController(nullptr);
    DestroyObjectChecked(behaviour);
}

TEST(AnimatorScripting, SubStateMachineEntriesAreHeardOnTheMainThreadInOrderWithWorkers)
{
    using AnimatorScriptTestScripts::gEntries;
    // Six animators whose Idle leads on "Go" through the entry of a sub-state machine with a
    // behaviour: its OnStateMachineEnter is script, called while the controller steps, so with two
    // workers too it is heard on the main thread, one animator after the other in their order.
    Ref<AnimatorScriptTestScripts::MachineEntryWatcher> watcher =
        ZorvoEngine::ScriptableObject::CreateInstance<AnimatorScriptTestScripts::MachineEntryWatcher>();
    ::Object* behaviour = GetCachedNativePointer(watcher.Get());
    ASSERT_NE(behaviour, nullptr);
    auto run = [&](bool workers) {
        if (workers)
        {
            SetProcessorCountOverride(3);
            CreateJobQueue();
            EXPECT_EQ(GetJobWorkerThreadCount(), 2);
        }
        std::vector<std::string> heard;
        {
            std::vector<std::unique_ptr<ScriptedAnimator>> actors;
            for (int i = 0; i < 6; ++i)
            {
                actors.push_back(std::make_unique<ScriptedAnimator>(false));
                GiveSubStateMachine(*actors.back(), behaviour);
                actors.back()->animator->SetRuntimeAnimatorController(actors.back()->controller);
            }
            auto frame = [&](double dt) {
                for (const auto& actor : actors)
                    actor->animator->GetGraph()->AdvanceTime(dt);
                DirectorManager::Get()->ProcessPhase(3);
                DirectorManager::Get()->ProcessPhase(4);
            };
            gEntries.clear();
            for (int f = 0; f < 6; ++f)
            {
                // Frame by frame one more animator is sent on; the first frames make the batch plain.
                if (f >= 3)
                    for (size_t i = 0; i < actors.size(); i += 2)
                        actors[(i + size_t(f)) % actors.size()]->animator->SetTrigger(::Animator::StringToHash("Go"));
                frame(0.05);
                for (const auto& [animator, onMain] : gEntries)
                {
                    size_t index = 0;
                    while (index < actors.size() && actors[index]->animator != animator)
                        ++index;
                    heard.push_back("frame " + std::to_string(f) + ": animator " + std::to_string(index) + (onMain ? "" : " on a worker"));
                }
                gEntries.clear();
            }
            for (const auto& actor : actors)
                actor->animator->SetRuntimeAnimatorController(nullptr);
        }
        if (workers)
        {
            DestroyJobQueue();
            SetProcessorCountOverride(0);
        }
        return heard;
    };
    const std::vector<std::string> alone = run(false);
    EXPECT_EQ(alone.size(), 6u);
    EXPECT_EQ(run(true), alone);
    DestroyObjectChecked(behaviour);
}

TEST(AnimatorScripting, WhatASubStateMachineBehaviourDoesToTheOthersTakesEffectAsWithoutWorkers)
{
    // Six animators; the second one's Idle leads on "Go" through the entry of a sub-state machine
    // whose behaviour switches the first animator off and stops the fifth. That script runs in the
    // second one's frame walk, before the first is chosen and the fifth walked: with two workers
    // too, every state's time frame by frame equals what the frames give without workers.
    Ref<AnimatorScriptTestScripts::MachineEntryMeddler> meddler =
        ZorvoEngine::ScriptableObject::CreateInstance<AnimatorScriptTestScripts::MachineEntryMeddler>();
    ::Object* behaviour = GetCachedNativePointer(meddler.Get());
    ASSERT_NE(behaviour, nullptr);
    auto run = [&](bool workers) {
        if (workers)
        {
            SetProcessorCountOverride(3);
            CreateJobQueue();
        }
        std::vector<float> times;
        {
            std::vector<std::unique_ptr<ScriptedAnimator>> actors;
            for (int i = 0; i < 6; ++i)
                actors.push_back(std::make_unique<ScriptedAnimator>(false));
            ScriptedAnimator& odd = *actors[1];
            GiveSubStateMachine(odd, behaviour);
            for (const auto& actor : actors)
                actor->animator->SetRuntimeAnimatorController(actor->controller);
            AnimatorScriptTestScripts::gWatched = {actors[0]->animator, actors[4]->animator};
            for (int f = 0; f < 6; ++f)
            {
                if (f == 3)
                    odd.animator->SetTrigger(::Animator::StringToHash("Go"));
                for (const auto& actor : actors)
                    if (PlayerGraph* graph = actor->animator->GetGraph())
                        graph->AdvanceTime(0.05);
                DirectorManager::Get()->ProcessPhase(3);
                DirectorManager::Get()->ProcessPhase(4);
                for (const auto& actor : actors)
                {
                    AnimatorStateInfo info;
                    times.push_back(actor->animator->GetCurrentStateInfo(0, info) ? info.normalizedTime : -1.0f);
                }
            }
            AnimatorScriptTestScripts::gWatched.clear();
            odd.animator->SetRuntimeAnimatorController(nullptr);
        }
        if (workers)
        {
            DestroyJobQueue();
            SetProcessorCountOverride(0);
        }
        return times;
    };
    const std::vector<float> alone = run(false), shared = run(true);
    ASSERT_EQ(alone.size(), 36u);
    // The script ran: from then on the first and the fifth stay where they are, the others go on.
    EXPECT_EQ(alone[5 * 6 + 0], alone[4 * 6 + 0]);
    EXPECT_EQ(alone[5 * 6 + 4], alone[4 * 6 + 4]);
    EXPECT_NE(alone[5 * 6 + 2], alone[4 * 6 + 2]);
    for (size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(alone[i], shared[i]) << "frame " << i / 6 << ", animator " << i % 6;
    DestroyObjectChecked(behaviour);
}

TEST(AnimatorScripting, HumanoidsCallTheirIKScriptsAndBehavioursOncePerIKLayer)
{
    using AnimatorScriptTestScripts::gHeard;
    memory::ChainedAllocator rigMemory;
    AnimationData::HumanoidRig rig = AnimationData::BuildHumanoidRig(rigMemory);
    Avatar* avatar = static_cast<Avatar*>(ProduceObject(ClassID_Avatar, 0, kMemBaseObject, 0));
    avatar->SetAvatarConstant(*rig.avatar);
    for (bool humanoid : {true, false})
    {
        gHeard.clear();
        ScriptedAnimator actor(false);
        // Two layers; the second does not ask for an IK pass.
        memory::ChainedAllocator chain;
        animcore::animation::ControllerConstant* constant = MakeIdleMoveConstant(chain, true);
        constant->m_LayerArray[1].m_IKPass = false;
        actor.controller->SetControllerConstant(*constant);
        actor.controller->PostLoad(0);
        Ref<AnimatorScriptTestScripts::StateLogger> logger = ZorvoEngine::ScriptableObject::CreateInstance<AnimatorScriptTestScripts::StateLogger>();
        actor.controller->GetStateMachineBehaviours().push_back(GetCachedNativePointer(logger.Get())->GetInstanceID());
        actor.controller->GetDescription().m_StateMachineBehaviourIndices.push_back(0);
        actor.controller->GetDescription().m_StateMachineBehaviourRanges = {
            {StateKey{uint32_t(::Animator::StringToHash("Base Layer.Idle")), 0}, StateRange{0, 1}}};
        System::ClassInfo* klass = AnimatorScriptTestScripts::IKListener::StaticClass();
        ScriptTestSupport::AddScriptBehaviour(*actor.go, klass);
        if (humanoid)
            actor.animator->SetAvatar(avatar);
        actor.animator->SetRuntimeAnimatorController(actor.controller);
        ASSERT_EQ(actor.animator->IsHumanoid(), humanoid);
        AnimatorScriptTestScripts::gIKAnimator = actor.animator;
        actor.animator->GetGraph()->AdvanceTime(0.1);
        DirectorManager::Get()->ProcessPhase(3);
        gHeard.clear();
        DirectorManager::Get()->ProcessPhase(4);
        AnimatorScriptTestScripts::gIKAnimator = nullptr;
        if (humanoid)
            EXPECT_EQ(gHeard, (std::vector<std::string>{"OnAnimatorIK 0 in pass", "IK Idle 0"}));
        else
            EXPECT_TRUE(gHeard.empty());
        EXPECT_EQ(actor.animator->GetInCallbackFlags(), 0u);
        actor.animator->SetAvatar(nullptr);
    }
    DestroyObjectChecked(avatar);
}

// Each message id calls its method slot; a method with one more parameter than the prepared
// arguments gets the controller playable; an id outside the table is reported per behaviour; a call
// that raises does not count as heard, and a disabled behaviour hears nothing.
TEST(AnimatorScripting, BehaviourMessagesCallTheSlotOfTheirIdWithThePreparedArguments)
{
    using AnimatorScriptTestScripts::gHeard;
    ScriptedAnimator actor(false);
    Ref<AnimatorScriptTestScripts::PlayableStateLogger> logger = ZorvoEngine::ScriptableObject::CreateInstance<AnimatorScriptTestScripts::PlayableStateLogger>();
    ::Object* behaviour = GetCachedNativePointer(logger.Get());
    ASSERT_NE(behaviour, nullptr);
    const uint32_t idle = uint32_t(::Animator::StringToHash("Base Layer.Idle"));
    actor.controller->GetStateMachineBehaviours().push_back(behaviour->GetInstanceID());
    actor.controller->GetDescription().m_StateMachineBehaviourIndices.push_back(0);
    actor.controller->GetDescription().m_StateMachineBehaviourRanges = {{StateKey{idle, 0}, StateRange{0, 1}}};
    actor.animator->SetRuntimeAnimatorController(actor.controller);
    AnimatorControllerPlayable* playable = actor.animator->GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    const BehaviourMessageDispatcher dispatcher{actor.animator, playable};
    AnimatorStateInfo info;
    info.fullPathHash = int32_t(idle);

    EXPECT_EQ(BehaviourMessageSlot(kStateEnterMessage), 21);
    EXPECT_EQ(BehaviourMessageSlot(64), 27);
    EXPECT_EQ(BehaviourMessageSlot(3), -1);

    gHeard.clear();
    LogCapture capture;
    EXPECT_TRUE(SendStateMessage(dispatcher, info, 0, kStateEnterMessage));
    EXPECT_FALSE(SendStateMessage(dispatcher, info, 0, kStateUpdateMessage)) << "no such method";
    EXPECT_FALSE(SendStateMessage(dispatcher, info, 0, kStateExitMessage)) << "the only call raised";
    EXPECT_TRUE(SendStateMachineMessage(dispatcher, idle, 0, 32));
    EXPECT_FALSE(SendStateMessage(dispatcher, info, 1, kStateEnterMessage)) << "no behaviours on layer 1";
    EXPECT_EQ(gHeard, (std::vector<std::string>{"Enter with playable 0 null", "Exit raises", "MachineEnter with playable"}));
    ASSERT_TRUE(capture.ContainsSubstring("InvalidOperationException"));
    for (const CapturedLogEntry& e : capture.Entries())
        if (e.message.find("InvalidOperationException") != std::string::npos)
        {
            EXPECT_EQ(e.instanceID, (*actor.animator->GetBehaviourInstances())[0]) << "logged with the behaviour";
        }

    capture.Clear();
    EXPECT_FALSE(SendStateMessage(dispatcher, info, 0, 3));
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Unknow Message ID: 3");
    EXPECT_EQ(capture.Entries()[0].instanceID, actor.animator->GetInstanceID());

    // A disabled behaviour is passed over without a word.
    capture.Clear();
    gHeard.clear();
    MonoBehaviour* copy = dynamic_object_cast<MonoBehaviour>(FindObjectInRegistry((*actor.animator->GetBehaviourInstances())[0]));
    ASSERT_NE(copy, nullptr);
    copy->SetEnabled(false);
    EXPECT_FALSE(SendStateMessage(dispatcher, info, 0, kStateEnterMessage));
    EXPECT_FALSE(SendStateMessage(dispatcher, info, 0, 3));
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(capture.Size(), 0u);

    actor.animator->SetRuntimeAnimatorController(nullptr);
    DestroyObjectChecked(behaviour);
}
