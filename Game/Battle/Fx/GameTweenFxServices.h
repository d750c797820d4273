#pragma once
// The effect sequences' view of the game: targets and models from the scene's actors, the battle's
// units and the home scene's camera controller; effects through the effect manager; the battle's
// flow, tween and manager; the event scripts' sequence player. Installed with the battle's
// sequence player (InstallBattleFx).
//
// Without a link: scene units, scene objects and trigger objects by id (target kinds 2, 4 and 8)
// are the models and objects of the scene's unit, object and trigger managers; a model's speech
// bubble shows on the player's scene actor (the player's own model) or on its own head display; its
// layer settings by object kind go through the player's scene actor for the player's model and to
// the model itself for any other; an effect's timed sub-events are the cues of its timed-cue row,
// and they are queued on the player's avatar (the model part), which plays each cue's sound when it
// is due. A link set by a test or a later owner replaces the matching default.

#include "Game/Foundation/Hook.h"
#include "Game/UI/Effects/TweenFxServices.h"

#include <functional>
#include <utility>
#include <vector>

namespace Game
{
class ActorModel;

class GameTweenFxServices final : public TweenFxServices
{
public:
    struct Links
    {
        // Each link replaces a default the services have (this file's head), so the player leaves them empty.
        static constexpr const char* kDefault = "unset, the services' own default (this file's head) answers";
        Hook<TransformRef(uint16_t unitId)> sceneUnit{"GameTweenFxServices::Links", "sceneUnit", kDefault};
        Hook<TransformRef(uint16_t objectId)> sceneObject{"GameTweenFxServices::Links", "sceneObject", kDefault};
        Hook<TransformRef(uint16_t triggerId)> trigger{"GameTweenFxServices::Links", "trigger", kDefault};
        Hook<void(const System::Ref<ActorModel>&, const System::Ref<System::String>& text, int32_t kind, float seconds)>
            showBubble{"GameTweenFxServices::Links", "showBubble", kDefault};
        Hook<void(const System::Ref<ActorModel>&, uint8_t objectKind)> setLayerByKind{"GameTweenFxServices::Links", "setLayerByKind",
                                                                                    kDefault};
        Hook<std::vector<int32_t>(int32_t effectId)> effectSubEvents{"GameTweenFxServices::Links", "effectSubEvents", kDefault};
        Hook<bool()> playerHasModelPart{"GameTweenFxServices::Links", "playerHasModelPart", kDefault};
        Hook<void(int32_t entry, float speedFactor)> queueTimedEventOnPlayer{"GameTweenFxServices::Links", "queueTimedEventOnPlayer",
                                                                             kDefault};
    };
    static Links& GetLinks();

    TransformRef ResolveTarget(int32_t kind, int32_t id) override;
    ModelRef GetModel(const TransformRef& target) override;

    void ShowBubble(const ModelRef& model, const System::Ref<System::String>& text, int32_t kind, float seconds) override;
    void SetLayerByUnitType(const ModelRef& model, int32_t unitType) override;
    void SetModelVisible(const ModelRef& model, bool visible) override;
    void SetUnitOfModelVisible(const ModelRef& model, bool visible) override;
    bool IsModelObjectActive(const ModelRef& model) override;
    void AttachEffect(const ModelRef& model, const System::Ref<System::Object>& effect) override;
    void StopAttachedEffect(const ModelRef& model) override;
    void SetMoveSpeed(const ModelRef& model, float speed) override;
    void ResetMoveSpeed(const ModelRef& model) override;
    void WalkTo(const ModelRef& model, uint16_t sceneId, ZorvoEngine::Vector3 point, float tolerance,
                std::function<void()> arrived) override;
    void MoveModelTo(const ModelRef& model, ZorvoEngine::Vector3 point) override;
    void PlaceModelAt(const ModelRef& model, ZorvoEngine::Vector3 point) override;
    void SetPlayerModelFlag(uint8_t flag) override;
    bool PlayerHasModelPart() override;
    void QueueTimedEventOnPlayer(int32_t entry, float speedFactor) override;

    void SetCameraFollowEnabled(bool enabled) override;
    void SetCameraFollowTarget(const TransformRef& target) override;
    void CameraFollowPlayer() override;
    void SetCameraCullingLayer(int32_t layer) override;
    void RestoreCameraCullingMask() override;
    void SnapCameraToFollow() override;
    uint16_t CurrentSceneId() override;

    System::Ref<System::Object> SpawnEffect(int32_t kind, int32_t effectId, const TransformRef& parent,
                                            ZorvoEngine::Vector3 position, ZorvoEngine::Vector3 rotation,
                                            float duration) override;
    void StopEffect(const System::Ref<System::Object>& effect) override;
    std::vector<int32_t> EffectSubEvents(int32_t effectId) override;

    bool IsBattleRunning() override;
    void RunFirstList() override;
    void RunSecondList() override;
    float BattleSpeedFactor() override;
    void SetCellEffect(int32_t cellA, int32_t cellB, int32_t rowId, int32_t value) override;
    void SpawnUnitEffect(int32_t side, int32_t slot, int32_t kind, int32_t effectId, ZorvoEngine::Vector3 position,
                         ZorvoEngine::Vector3 rotation) override;
    void ShakeCamera(int32_t level, float seconds) override;
    void RecordStepWindow(int32_t windowId) override;
    void PauseBattleTween() override;
    void PauseEffectPlayer() override;
    void PlayEffectPlayer() override;

    // The effect attached to the model (null: none).
    System::Ref<System::Object> GetAttachedEffect(const ModelRef& model);

private:
    // Models with the effect attached to each; entries of destroyed models are dropped on the way.
    std::vector<std::pair<ModelRef, System::Ref<System::Object>>> m_Attached;
};

// The provider the effect sequences use from now on (one per process).
void InstallTweenFxServices();
} // namespace Game
