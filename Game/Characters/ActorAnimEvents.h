#pragma once
// The receiver of a character's animation events and action-state notifications outside battle:
// the queue of action ids the animator plays one after another with the step within the action,
// animation-paced sounds, voices and animator pauses.

#include "Game/Foundation/Hook.h"
#include "Game/Characters/ActorAvatar.h"

#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <vector>

namespace Game
{
class ActorAnimEvents final : public GameBehaviour
{
    ZORVO_CLASS(ActorAnimEvents, GameBehaviour)

public:
    // The action parameter (also the tag of the action states) and the done flag.
    static constexpr const char* kActionParamName = "ActionId";
    static constexpr const char* kActionDoneParamName = "ActionDone";
    static int32_t ActionParam();
    static int32_t ActionDoneParam();
    // The home scene's mode (0: animation sounds are silent); installed with the scene.
    static Hook<int32_t()>& SceneModeSource();
    // The battle's time factor (larger is slower); 1 until the battle installs it.
    static Hook<float()>& BattleFactorSource();
    // The controller row of a controller number: action id -> packed value (bits 8-15: hits).
    static Hook<const std::map<int32_t, uint32_t>*(int32_t controllerNumber)>& ControllerRowSource();

    int32_t controllerNumber = 0;
    std::deque<int32_t> actionQueue;
    int32_t actionStep = -1;
    int32_t hitTotal = 0;
    int32_t hitCount = 0;
    float pauseTimer = 0;
    float pausedSpeed = 0;

    void Bind(std::shared_ptr<IActorAnimator> animator, System::Ref<ActorAvatar> owner);
    void QueueAction(int32_t actionId) { actionQueue.push_back(actionId); }
    // Counts the hits of the action ids and starts the first queued action.
    void StartAction(const std::vector<int32_t>& actionIds);
    void NextAction();
    int32_t GetActionStep() const { return actionStep; }
    // Only 0, 1 and 2 are taken.
    void SetActionStep(int32_t value);
    int32_t GetHitTotal() const { return hitTotal; }
    void Reset();
    // An animator state began; hasActionTag: it is one of the action states.
    void OnActionStateEntered(bool hasActionTag);

    void OnSound(int32_t id);
    // 2: the first voice of the display data, 1: the second.
    void OnVoice(int32_t kind);
    void OnPause(float seconds);
    void OnMark() {}
    void Update();

    System::Ref<ActorAvatar> GetOwner() const { return m_Avatar; }

private:
    bool AnimatorAlive() const { return m_Animator && m_Animator->IsAlive(); }
    System::Ref<ActorAvatar> m_Avatar;
    std::shared_ptr<IActorAnimator> m_Animator;
};
} // namespace Game
