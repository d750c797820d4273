#pragma once
// Sits on the renderer object of every character model: the scene figure owning the model registers
// itself as the target, and the relay reports that target on the hub's scene-object channel.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/MainScreen/SceneObjectEvent.h"

namespace Game
{
#define GAME_MODEL_TARGET_RELAY_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::Component>, target, Public)                                       \
    F(System::Ref<SceneObjectEvent>, event, Public)
class ModelTargetRelay final : public GameBehaviour
{
    ZORVO_CLASS(ModelTargetRelay, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_MODEL_TARGET_RELAY_FIELDS)

    static constexpr int32_t kTargetKind = 1;

    void Awake();
    void SetTarget(const System::Ref<ZorvoEngine::Component>& newTarget);
    // Raises the channel with the target's object, only when the hub already exists.
    void Notify();
    bool HasNoTarget() const;
    void SetEnabled(bool value);
};
} // namespace Game
