#pragma once
// One pooled scene model: either a skinned part put together on pooled bone objects with its own
// material copy, texture and animator controller, or a whole prefab cloned under it. Released models
// are torn down so the object can take any other model.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Platform/Managed/List.h"

namespace ZorvoEngine
{
class Renderer;
class SkinnedMeshRenderer;
class Material;
class Texture;
} // namespace ZorvoEngine

namespace Game
{
class AnimatorControllerAsset;
class EffectDisplayInfo;
class InstancePool;
class ModelTargetRelay;
class SkinnedPartAsset;

// Effects the models attach at their effect node; the scene layer that owns the effects installs
// them. While none is installed a model starts no effect.
class ModelEffectServices
{
public:
    virtual ~ModelEffectServices() = default;
    virtual System::Ref<System::Object> PlayEffectEx(int32_t kind, uint16_t id, int32_t layer, int32_t value,
                                                     const System::Ref<ZorvoEngine::Transform>& parent, int32_t last) = 0;
    // A looping effect under the parent offset by a position: local, or added to the effect's world
    // place before it is attached (worldOffset). Without an override it plays at the parent.
    virtual System::Ref<System::Object> SpawnEffectAt(int32_t kind, uint16_t id, int32_t layer, const System::Ref<ZorvoEngine::Transform>& parent,
                                                      ZorvoEngine::Vector3 position, bool worldOffset)
    {
        (void)position;
        (void)worldOffset;
        return PlayEffectEx(kind, id, layer, 1, parent, 0);
    }
    virtual void StopEffect(const System::Ref<System::Object>& effect) = 0;
};
void SetModelEffectServices(ModelEffectServices* services);
ModelEffectServices* GetModelEffectServices();

using GameObjectList = System::List<System::Ref<ZorvoEngine::GameObject>>;

// The template animator is held as its controller and enabled flag; the avatar's animator source
// puts them on the model object's engine Animator.
#define GAME_CHARACTER_MODEL_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, prefabInstance, Public)                              \
    F(System::Ref<ZorvoEngine::Object>, animatorController, Public)                              \
    F(System::Boolean, animatorEnabled, Public)                                                  \
    F(System::Ref<ZorvoEngine::Renderer>, meshRenderer, Public)                                  \
    F(System::Ref<ZorvoEngine::SkinnedMeshRenderer>, skinnedRenderer, Public)                    \
    F(System::Ref<ModelTargetRelay>, targetRelay, Public)                                        \
    F(System::Ref<GameObjectList>, bones, Public)                                                \
    F(System::Ref<System::Object>, attachedEffect, Public)                                       \
    F(System::Ref<ZorvoEngine::SkinnedMeshRenderer>, templateRenderer, Public)
class CharacterModel final : public GameBehaviour, public IPoolable
{
    ZORVO_CLASS(CharacterModel, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_CHARACTER_MODEL_FIELDS)

    static System::Ref<ZorvoEngine::GameObject> CreateTemplate();

    // Part mode. Missing inputs, bone lists of different lengths and bone indices outside the names
    // are logged; a failed assembly gives its bone objects back and leaves the renderer untouched.
    bool Assemble(InstancePool& bonePool, const System::Ref<SkinnedPartAsset>& part,
                  const System::Ref<ZorvoEngine::Texture>& texture, const System::Ref<AnimatorControllerAsset>& animatorAsset,
                  const System::Ref<ZorvoEngine::Material>& materialTemplate, const System::Ref<EffectDisplayInfo>& info);
    // Prefab mode: the relay added to the renderer object, or null when the clone has no renderer.
    System::Ref<ModelTargetRelay> AssembleFromPrefab(const System::Ref<ZorvoEngine::GameObject>& prefab);

    void OnSpawn() override {}
    void OnDespawn() override;

private:
    void ResetPlacement();
    void ReturnBones(InstancePool& bonePool);
};
} // namespace Game
