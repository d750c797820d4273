#include "Game/Characters/ActorAnimEvents.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Data/GameConstants.h"
#include "Game/Foundation/GameClasses.h"

#include <charconv>

namespace Game
{
using System::Ref;

GAME_DEFINE_CLASS(ActorAnimEvents)
{
    ZORVO_METHOD(Update);
}

int32_t ActorAnimEvents::ActionParam() { return GameConstants::AnimatorParamId(kActionParamName); }
int32_t ActorAnimEvents::ActionDoneParam() { return GameConstants::AnimatorParamId(kActionDoneParamName); }

Hook<int32_t()>& ActorAnimEvents::SceneModeSource()
{
    static Hook<int32_t()> source{"ActorAnimEvents", "SceneModeSource"};
    return source;
}

Hook<float()>& ActorAnimEvents::BattleFactorSource()
{
    static Hook<float()> source{"ActorAnimEvents", "BattleFactorSource"};
    return source;
}

Hook<const std::map<int32_t, uint32_t>*(int32_t)>& ActorAnimEvents::ControllerRowSource()
{
    static Hook<const std::map<int32_t, uint32_t>*(int32_t)> source{"ActorAnimEvents", "ControllerRowSource",
                                                                        "the loaded tables hold no controller rows; an action counts no hits"};
    return source;
}
// Made at load, so that the composition's check finds them before the first call.
[[maybe_unused]] const bool kSceneModeSourceMade = (ActorAnimEvents::SceneModeSource(), ActorAnimEvents::BattleFactorSource(), ActorAnimEvents::ControllerRowSource(), true);

void ActorAnimEvents::Bind(std::shared_ptr<IActorAnimator> animator, Ref<ActorAvatar> owner)
{
    m_Animator = std::move(animator);
    m_Avatar = std::move(owner);
    if (!AnimatorAlive())
        return;
    const std::string name = m_Animator->ControllerName();
    int32_t value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (!name.empty() && error == std::errc() && end == name.data() + name.size())
        controllerNumber = value;
}

void ActorAnimEvents::StartAction(const std::vector<int32_t>& actionIds)
{
    hitCount = 0;
    hitTotal = 0;
    if (AnimatorAlive() && ControllerRowSource())
    {
        if (const std::map<int32_t, uint32_t>* row = ControllerRowSource()(controllerNumber))
            for (int32_t id : actionIds)
            {
                auto found = row->find(id);
                if (found != row->end())
                    hitTotal += int32_t((found->second >> 8) & 0xFF);
            }
    }
    NextAction();
}

void ActorAnimEvents::NextAction()
{
    if (actionQueue.empty())
        return;
    actionStep = -1;
    const int32_t id = actionQueue.front();
    actionQueue.pop_front();
    if (!AnimatorAlive())
        return;
    m_Animator->SetInteger(ActionParam(), id);
    m_Animator->SetBool(ActionDoneParam(), false);
}

void ActorAnimEvents::SetActionStep(int32_t value)
{
    if (value >= 0 && value <= 2)
        actionStep = value;
}

void ActorAnimEvents::Reset()
{
    controllerNumber = 0;
    actionStep = -1;
    hitTotal = 0;
    pauseTimer = 0;
    pausedSpeed = 0;
    hitCount = 0;
    m_Animator.reset();
    m_Avatar = nullptr;
    actionQueue.clear();
}

void ActorAnimEvents::OnActionStateEntered(bool hasActionTag)
{
    if (!hasActionTag || !AnimatorAlive())
        return;
    SetActionStep(actionStep + 1);
    if (actionQueue.empty())
    {
        m_Animator->SetInteger(ActionParam(), 0);
        m_Animator->SetBool(ActionDoneParam(), true);
        return;
    }
    const int32_t id = actionQueue.front();
    actionQueue.pop_front();
    if (id == m_Animator->GetInteger(ActionParam()))
        m_Animator->SetBool(ActionDoneParam(), true);
    else
        m_Animator->SetInteger(ActionParam(), id);
}

void ActorAnimEvents::OnSound(int32_t id)
{
    if (IsDead(m_Avatar.Get()) || !SceneModeSource() || SceneModeSource()() == 0)
        return;
    const float speed = AnimatorAlive() ? m_Animator->GetSpeed() : 1.0f;
    if (ActorAvatar::SoundPlayer())
        ActorAvatar::SoundPlayer()(id, speed * 2);
}

void ActorAnimEvents::OnVoice(int32_t kind)
{
    if (IsDead(m_Avatar.Get()))
        return;
    Ref<EffectDisplayInfo> info = m_Avatar->GetDisplayInfo();
    if (!info || (kind != 1 && kind != 2))
        return;
    const int32_t id = kind == 2 ? info->SoundId1 : info->SoundId2;
    if (ActorAvatar::SoundPlayer())
        ActorAvatar::SoundPlayer()(id, 1.0f);
}

void ActorAnimEvents::OnPause(float seconds)
{
    if (seconds == 0 || !AnimatorAlive() || IsDead(m_Avatar.Get()))
        return;
    pausedSpeed = m_Animator->GetSpeed();
    m_Animator->SetSpeed(0);
    float time = seconds;
    if (m_Avatar->IsBattle())
        time *= BattleFactorSource() ? BattleFactorSource()() : 1.0f;
    pauseTimer = time;
}

void ActorAnimEvents::Update()
{
    if (pauseTimer == 0)
        return;
    if (pauseTimer < 0)
    {
        pauseTimer = 0;
        if (AnimatorAlive())
            m_Animator->SetSpeed(pausedSpeed);
        return;
    }
    pauseTimer -= GameClock::DeltaTime();
}
} // namespace Game
