#include "Tests/Game/Characters/FigureControllerFixture.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/ValueArray.h"
#include "Runtime/Animation/Director/Director.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "Tests/Runtime/Animation/AnimatorTestClips.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"

struct FigureControllerFixture::Native
{
    AnimationClip* clips[3] = {};
    AnimatorController* controller = nullptr;
};

namespace
{
const bool gAnimationRegistered = BehaviourTest::AddClassRegistration(&RegisterAnimationClasses);

AnimationClip* ClipOfLength(const char* name, float length)
{
    AnimationData::AnimationClipRecord record;
    record.name = name;
    record.sampleRate = 30;
    record.positionCurves.push_back(AnimationData::MakeVector3Curve("", {0, length}, {Vector3f(0, 0, 0), Vector3f(0, 0, 0)}));
    return MakeMuscleClip(record);
}
} // namespace

FigureControllerFixture::FigureControllerFixture() : m_Native(std::make_unique<Native>())
{
    using AnimationData::ControllerParameter;
    m_Native->clips[0] = ClipOfLength("Idle", kIdleLength);
    m_Native->clips[1] = ClipOfLength("Arrive", kArriveLength);
    m_Native->clips[2] = ClipOfLength("Death", kDeathLength);
    const std::vector<AnimationData::TriggeredState> states = {
        {"Idle", 0, true, "", false}, {"Arrive", 1, false, "TriggerB", true}, {"Death", 2, false, "TriggerD", false}};
    std::vector<ControllerParameter> parameters = {{"Flag", animcore::kBoolType},       {"ActionDone", animcore::kBoolType},
                                                   {"FloatA", animcore::kFloatType},    {"FloatB", animcore::kFloatType},
                                                   {"Variant", animcore::kInt32Type},   {"Toggle", animcore::kInt32Type},
                                                   {"ActionId", animcore::kInt32Type}};
    for (const char* trigger : {"TriggerA", "TriggerB", "TriggerC", "TriggerD"})
        parameters.push_back({trigger, animcore::kTriggerType});
    memory::ChainedAllocator chain;
    uint32_t size = 0;
    animcore::animation::ControllerConstant* constant = AnimationData::MakeTriggeredStatesController(chain, states, parameters, size);
    m_Native->controller = static_cast<AnimatorController*>(ProduceObject(ClassID_AnimatorController, 0, kMemBaseObject, 0));
    m_Native->controller->SetName("12");
    for (AnimationClip* clip : m_Native->clips)
        m_Native->controller->GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
    m_Native->controller->SetControllerConstant(*constant);
    m_Native->controller->PostLoad(0);
}

FigureControllerFixture::~FigureControllerFixture()
{
    DestroyObjectChecked(m_Native->controller);
    for (AnimationClip* clip : m_Native->clips)
        DestroyObjectChecked(clip);
}

System::Ref<ZorvoEngine::RuntimeAnimatorController> FigureControllerFixture::Script() const
{
    return System::As<ZorvoEngine::RuntimeAnimatorController>(System::Ref<System::Object>(GetScriptingObjectOf(m_Native->controller)));
}

bool FigureControllerFixture::GetBool(const System::Ref<ZorvoEngine::Animator>& animator, const char* name)
{
    auto* native = static_cast<::Animator*>(GetCachedNativePointer(animator.Get()));
    bool value = false;
    if (native != nullptr)
        native->GetBool(::Animator::StringToHash(name), value);
    return value;
}

void FigureControllerFixture::Step(const System::Ref<ZorvoEngine::Animator>& animator, double dt)
{
    auto* native = static_cast<::Animator*>(GetCachedNativePointer(animator.Get()));
    if (native == nullptr || native->GetGraph() == nullptr)
        return;
    native->GetGraph()->AdvanceTime(dt);
    DirectorManager::Get()->ProcessPhase(3);
    DirectorManager::Get()->ProcessPhase(4);
}
