#include "Game/UI/Widgets/PreviewStage.h"

#include "Game/Foundation/EngineNames.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(AnimStateWatcher, "Assembly-CSharp.dll", "", "AnimStateWatcher")
{
    ZORVO_FIELDS(GAME_ANIM_STATE_WATCHER_FIELDS)
    ZORVO_METHOD(Update);
}

ZORVO_DEFINE_CLASS_IN(PreviewStage, "Assembly-CSharp.dll", "", "PreviewStage")
{
    ZORVO_FIELDS(GAME_PREVIEW_STAGE_FIELDS)
    ZORVO_METHOD(Start);
    ZORVO_METHOD(TurnModel);
    ZORVO_METHOD(ToggleTurn);
    ZORVO_METHOD(ShowProp);
    ZORVO_METHOD(SetEffectShown);
}

ZORVO_DEFINE_CLASS_IN(PreviewStage2, "Assembly-CSharp.dll", "", "PreviewStage2")
{
    ZORVO_FIELDS(GAME_PREVIEW_STAGE2_FIELDS)
    ZORVO_METHOD(Start);
}

void AnimStateWatcher::Update()
{
    // Errors are not caught here: a missing animator or target fails in this frame.
    const bool inState = animator->GetCurrentAnimatorStateInfo(0).MatchesName(String::New(kWatchedState));
    target->SetActive(inState);
}

void PreviewStage::Start()
{
    animator = get_gameObject()->GetComponent<ZorvoEngine::Animator>();
    model = GameObject::Find(String::New(kModelName));
    prop = GameObject::Find(String::New(kPropName));
    effect = GameObject::Find(String::New(kEffectName));
    prop->SetActive(false);
    effect->SetActive(false);
    animator->SetTrigger(String::New(kEntryTrigger));
}

void PreviewStage::TurnModel()
{
    Ref<ZorvoEngine::Transform> t = model->get_transform();
    ZorvoEngine::Vector3 angles = t->get_localEulerAngles();
    angles.y = turned ? 180.0f : 0.0f;
    t->set_localEulerAngles(angles);
}

void PreviewStage::ToggleTurn()
{
    turned = !turned;
    LogString(turned ? "Preview stage: turned to the back" : "Preview stage: turned to the front");
}

void PreviewStage::ShowProp() { prop->SetActive(true); }

void PreviewStage::SetEffectShown(int32_t shown) { effect->SetActive(shown != 0); }

void PreviewStage2::Start()
{
    PreviewStage::Start();
    frame = GameObject::Find(String::New(kFrameName));
    cover = GameObject::Find(String::New(kCoverName));
    frame->get_transform()->set_localScale(ZorvoEngine::Vector3{kFrameWidth, 1.0f, 1.0f});
    cover->SetActive(false);
    Invoke(String::New(kDelayedMethod), kDelay);
}
} // namespace Game
