#pragma once
// The avatar's animator over the model's engine Animator: parameters, triggers, speed and the
// current state go to the Animator component; action kinds are played by the scene's numbered
// animation states. A destroyed Animator is dead and every call on it does nothing.
#include "Game/Characters/ActorAvatar.h"

#include <memory>

namespace ZorvoEngine
{
class Animator;
}

namespace Game
{
class CharacterModel;

class EngineActorAnimator final : public IActorAnimator
{
public:
    explicit EngineActorAnimator(const System::Ref<ZorvoEngine::Animator>& animator);
    ~EngineActorAnimator() override;

    // The Animator of a loaded model: the one on its prefab clone, or (part models) the one on the
    // model object, added on first use and given the model's controller and enabled flag. Null when
    // the model has neither a clone animator nor a controller.
    static std::shared_ptr<IActorAnimator> ForModel(CharacterModel& model);
    // Installs ForModel as the avatars' animator source.
    static void Install();

    bool IsAlive() override;
    bool HasController() override;
    void SetBool(int32_t id, bool value) override;
    void SetFloat(int32_t id, float value) override;
    void SetInteger(int32_t id, int32_t value) override;
    void SetTrigger(int32_t id) override;
    void ResetTrigger(int32_t id) override;
    float GetSpeed() override;
    void SetSpeed(float speed) override;
    bool CurrentStateIs(const std::string& name) override;
    float CurrentStateLength() override;
    void CrossFadeAllLayers(const std::string& state, float seconds) override;
    void ResetLocalPlacement() override;
    void ApplyActionKind(int32_t kind) override;
    int32_t GetInteger(int32_t id) override;
    std::string ControllerName() override;

    const System::Ref<ZorvoEngine::Animator>& Engine() const { return m_Animator; }

private:
    System::Ref<ZorvoEngine::Animator> m_Animator;
};
} // namespace Game
