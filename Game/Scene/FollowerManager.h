#pragma once
// Followers: models that walk after an owner's model (a scene actor's extra parts, companions of
// scene units). The manager spawns them with spawn kind 6 through its own handler, puts a
// FollowerComponent on each delivered model and keeps the live ones; the component keeps its model
// within reach of the owner's model every frame.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Characters/PartChain.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Scene/SceneSpawner.h"

#include <functional>
#include <memory>
#include <vector>

namespace Game
{
class FollowerComponent;

// What a follower's owner offers (scene actors).
class IFollowerOwner
{
public:
    virtual ~IFollowerOwner() = default;
    virtual System::Ref<ActorModel> GetOwnerModel() = 0;
    virtual ZorvoEngine::Vector3 GetOwnerPosition() = 0;
    virtual void AddFollower(const System::Ref<FollowerComponent>& follower) = 0;
    virtual void RemoveFollower(const System::Ref<FollowerComponent>& follower) = 0;
};

class FollowerComponent final : public GameBehaviour
{
    ZORVO_CLASS(FollowerComponent, GameBehaviour)

public:
    static constexpr float kPlaceDistance = 8.0f;
    static constexpr float kNearDistance = 2.0f;
    static constexpr float kNearLerp = 0.6f;

    int32_t number = 0;
    bool follow = true;
    ZorvoEngine::Vector3 lerpPoint{0, 0, 0};
    int32_t followerKind = 0;
    System::Ref<ActorModel> model;
    System::Ref<ActorModel> ownerModel;
    System::Ref<System::Object> attachedObject;

    void Init(int32_t kind, System::Ref<ActorModel> followerModel, int32_t followerNumber);
    int32_t GetNumber() const { return number; }
    bool GetFollow() const { return follow; }
    void SetFollow(bool value) { follow = value; }
    int32_t GetFollowerKind() const { return followerKind; }
    const System::Ref<ActorModel>& GetModel() const { return model; }
    const System::Ref<ActorModel>& GetOwnerModel() const { return ownerModel; }
    void SetOwnerModel(System::Ref<ActorModel> owner);
    void SetAttachedObject(System::Ref<System::Object> object);
    System::Ref<System::Object> AttachedOrModel() const;
    void SetModelData(const System::Ref<EffectDisplayInfo>& data);
    ZorvoEngine::Vector3 GetPosition();
    float FadeTime() const;
    bool IsVisible() const;
    void SetVisible(bool visible);
    // Spawned followers (kind not 0) hand their model back to the spawner; the component goes.
    void Release();

    // The follow step.
    void Update();

private:
    // The two transforms the step reads every frame, taken when the models are set.
    System::Ref<ZorvoEngine::Transform> m_Own;
    System::Ref<ZorvoEngine::Transform> m_Owner;
};

// A follower as a link of a scene actor's part chain: kind = follower kind, order = number.
class FollowerPart final : public ActorPart
{
public:
    explicit FollowerPart(System::Ref<FollowerComponent> follower) : m_Follower(std::move(follower)) {}
    int32_t GetOrder() override;
    void SetVisible(bool visible) override;
    System::Ref<ActorModel> GetModel() override;
    void AttachTo(const System::Ref<ActorModel>& anchor) override;
    void SetOwnerModel(const System::Ref<ActorModel>& owner) override;
    int32_t GetKind() override;
    void Dispose() override;
    void Detach() override;
    const System::Ref<FollowerComponent>& Follower() const { return m_Follower; }

private:
    System::Ref<FollowerComponent> m_Follower;
};

class FollowerSpawnRequest final : public SpawnRequest
{
    ZORVO_CLASS(FollowerSpawnRequest, SpawnRequest)

public:
    using Completion = std::function<void(IFollowerOwner* owner, const System::Ref<FollowerComponent>& follower)>;
    int32_t followerKind = 0;
    int32_t followerNumber = 0;
    int32_t index = 0;
    // Weak: an owner that went away while its follower loaded gets nothing. The object implements
    // IFollowerOwner.
    System::WeakRef<System::Object> owner;
    Completion completion;
};

class FollowerSpawnHandler final : public TypedSpawnHandler<FollowerSpawnRequest>
{
    ZORVO_CLASS(FollowerSpawnHandler, SpawnHandler)

public:
    CoroutineHandle Spawn(int32_t kind, System::Ref<EffectDisplayInfo> data, int32_t number, const System::Ref<ZorvoEngine::GameObject>& parent,
                          int32_t followerKind, int32_t followerNumber, int32_t index, const System::Ref<System::Object>& owner,
                          FollowerSpawnRequest::Completion completion, ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion rotation);
};

class FollowerManager final : public Singleton<FollowerManager>
{
    ZORVO_CLASS(FollowerManager, Singleton<FollowerManager>)

public:
    static constexpr int32_t kSpawnKind = 6;
    static constexpr const char* kName = "FollowerManager";

    void Init() override;
    void OnRelease() override;

    // owner: an object implementing IFollowerOwner, or null.
    void SpawnFollower(const System::Ref<System::Object>& owner, System::Ref<EffectDisplayInfo> data, int32_t followerKind, int32_t number,
                       FollowerSpawnRequest::Completion callback, int32_t index);
    void OnFollowerSpawned(const System::Ref<FollowerSpawnRequest>& request);
    System::Ref<FollowerComponent> Attach(IFollowerOwner* owner, const System::Ref<ActorModel>& model, int32_t followerKind, int32_t number);
    // Taken off the list (logged when it was not on it) and released.
    void Remove(const System::Ref<FollowerComponent>& follower);
    void AddIfMissing(const System::Ref<FollowerComponent>& follower);
    void RemoveIfPresent(const System::Ref<FollowerComponent>& follower);
    void HideAll();
    void ShowAll();
    // Requests cancelled, every follower released, the list emptied.
    void ReleaseAll();

    const std::vector<System::Ref<FollowerComponent>>& Followers() const { return m_Followers; }
    System::Ref<ZorvoEngine::GameObject> GetObject();

private:
    std::vector<System::Ref<FollowerComponent>> m_Followers;
    System::Ref<FollowerSpawnHandler> m_Handler;
    System::Ref<ZorvoEngine::GameObject> m_Object;
};
} // namespace Game
