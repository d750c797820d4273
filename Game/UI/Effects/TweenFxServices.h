#pragma once
// What the effect sequences ask of the scene, the battle and the home scene's camera. Those
// features sit above the UI, so they install a provider at start-up; while none is installed no
// target resolves (steps add nothing for them) and every operation does nothing.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
class TweenFxServices
{
public:
    using TransformRef = System::Ref<ZorvoEngine::Transform>;
    using ModelRef = System::Ref<System::Object>;
    virtual ~TweenFxServices() = default;

    // Target kinds 1-8 (player actor's model, scene unit, camera controller, registry object,
    // acting battle unit, battle unit of side 0 or 1, trigger); null for others and missing ones.
    virtual TransformRef ResolveTarget(int32_t kind, int32_t id) = 0;
    // The actor model component on the target's object (null without one).
    virtual ModelRef GetModel(const TransformRef& target) = 0;

    // The actor model.
    virtual void ShowBubble(const ModelRef& model, const System::Ref<System::String>& text, int32_t kind, float seconds) = 0;
    // The layer settings of a scene unit type (0-16) applied to the model.
    virtual void SetLayerByUnitType(const ModelRef& model, int32_t unitType) = 0;
    virtual void SetModelVisible(const ModelRef& model, bool visible) = 0;
    // The scene unit whose id the model carries, shown or hidden.
    virtual void SetUnitOfModelVisible(const ModelRef& model, bool visible) = 0;
    virtual bool IsModelObjectActive(const ModelRef& model) = 0;
    virtual void AttachEffect(const ModelRef& model, const System::Ref<System::Object>& effect) = 0;
    virtual void StopAttachedEffect(const ModelRef& model) = 0;
    virtual void SetMoveSpeed(const ModelRef& model, float speed) = 0;
    virtual void ResetMoveSpeed(const ModelRef& model) = 0;
    virtual void WalkTo(const ModelRef& model, uint16_t sceneId, ZorvoEngine::Vector3 point, float tolerance,
                        std::function<void()> arrived) = 0;
    // A path-finding move.
    virtual void MoveModelTo(const ModelRef& model, ZorvoEngine::Vector3 point) = 0;
    virtual void PlaceModelAt(const ModelRef& model, ZorvoEngine::Vector3 point) = 0;
    virtual void SetPlayerModelFlag(uint8_t flag) = 0;
    // The player's model part: whether there is one, and a timed sub-event queued on it.
    virtual bool PlayerHasModelPart() = 0;
    virtual void QueueTimedEventOnPlayer(int32_t entry, float speedFactor) = 0;

    // The home scene's camera controller.
    virtual void SetCameraFollowEnabled(bool enabled) = 0;
    virtual void SetCameraFollowTarget(const TransformRef& target) = 0;
    // Follows the player's model again.
    virtual void CameraFollowPlayer() = 0;
    virtual void SetCameraCullingLayer(int32_t layer) = 0;
    virtual void RestoreCameraCullingMask() = 0;
    virtual void SnapCameraToFollow() = 0;
    virtual uint16_t CurrentSceneId() = 0;

    // Effects.
    virtual System::Ref<System::Object> SpawnEffect(int32_t kind, int32_t effectId, const TransformRef& parent,
                                                    ZorvoEngine::Vector3 position, ZorvoEngine::Vector3 rotation,
                                                    float duration) = 0;
    virtual void StopEffect(const System::Ref<System::Object>& effect) = 0;
    virtual std::vector<int32_t> EffectSubEvents(int32_t effectId) = 0;

    // The battle.
    virtual bool IsBattleRunning() = 0;
    virtual void RunFirstList() = 0;
    virtual void RunSecondList() = 0;
    virtual float BattleSpeedFactor() = 0;
    virtual void SetCellEffect(int32_t cellA, int32_t cellB, int32_t rowId, int32_t value) = 0;
    virtual void SpawnUnitEffect(int32_t side, int32_t slot, int32_t kind, int32_t effectId, ZorvoEngine::Vector3 position,
                                 ZorvoEngine::Vector3 rotation) = 0;
    virtual void ShakeCamera(int32_t level, float seconds) = 0;
    // The battle tween forwarder: the window a step opened, and its player paused.
    virtual void RecordStepWindow(int32_t windowId) = 0;
    virtual void PauseBattleTween() = 0;
    // The battle effect system's player.
    virtual void PauseEffectPlayer() = 0;
    virtual void PlayEffectPlayer() = 0;
};

// The installed provider (null: none). The caller keeps ownership.
void SetTweenFxServices(TweenFxServices* services);
TweenFxServices* GetTweenFxServices();
} // namespace Game
