// The battle's animation operations of a scene figure's model, over its avatar's animator.

#include "Game/Characters/ActorModel.h"
#include "Game/Data/GameConstants.h"

#include <utility>

namespace Game
{
namespace
{
IActorAnimator* LiveAnimator(ActorModel& model)
{
    if (IsDead(model.avatar.Get()))
        return nullptr;
    IActorAnimator* animator = model.avatar->GetAnimator();
    return animator != nullptr && animator->IsAlive() ? animator : nullptr;
}

IActorAnimator* ControlledAnimator(ActorModel& model)
{
    IActorAnimator* animator = LiveAnimator(model);
    return animator != nullptr && animator->HasController() ? animator : nullptr;
}
} // namespace

void ActorModel::PlayAnimState(int32_t kind)
{
    if (IActorAnimator* animator = LiveAnimator(*this); animator != nullptr && kind >= 0 && kind <= 16)
        animator->ApplyActionKind(kind);
}

void ActorModel::SetLayerByKind(const System::Ref<ActorModel>& model, int32_t kind)
{
    if (!IsDead(model.Get()))
        model->PlayAnimState(kind);
}

void ActorModel::SetPose(float value)
{
    IActorAnimator* animator = ControlledAnimator(*this);
    if (animator == nullptr || value == cachedPose)
        return;
    animator->ResetLocalPlacement();
    animator->SetFloat(GameConstants::kAnimFloatB, value);
    cachedPose = value;
}

void ActorModel::TriggerAdvance()
{
    if (IActorAnimator* animator = ControlledAnimator(*this))
        animator->SetTrigger(GameConstants::kAnimTriggerA);
}

void ActorModel::PlayArrival(std::function<void()> done)
{
    IActorAnimator* animator = ControlledAnimator(*this);
    if (animator == nullptr)
    {
        if (done)
            done();
        return;
    }
    animator->ApplyActionKind(kArrivalState);
    animationEnd = std::move(done);
    animationEndTimer = -1;
}

void ActorModel::PlayDeath(std::function<void()> done)
{
    IActorAnimator* animator = ControlledAnimator(*this);
    if (animator == nullptr)
    {
        if (done)
            done();
        return;
    }
    animator->SetBool(GameConstants::kAnimFlag, true);
    animator->SetTrigger(GameConstants::kAnimTriggerD);
    animationEnd = std::move(done);
    animationEndTimer = -1;
}

void ActorModel::UpdateAnimationEnd(float deltaTime)
{
    if (!animationEnd)
        return;
    IActorAnimator* animator = LiveAnimator(*this);
    // The animator takes the new state on its next step: its length is read one frame later.
    if (animationEndTimer < 0)
    {
        animationEndTimer = animator != nullptr ? animator->CurrentStateLength() : 0.0f;
        return;
    }
    animationEndTimer -= deltaTime;
    if (animationEndTimer > 0 && animator != nullptr)
        return;
    std::function<void()> done = std::move(animationEnd);
    animationEnd = nullptr;
    animationEndTimer = -1;
    done();
}
} // namespace Game
