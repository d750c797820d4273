#pragma once
// Every figure of the 3D scene is an ActorModel taken from one shared pool. The spawner owns that
// pool and a hidden template model; a spawn routine per started spawn takes a model, names, tags,
// parents and places it, runs the model's avatar load and then calls the request back. Managers do
// not start spawns themselves: each owns a spawn handler that remembers its active requests, lets
// it cancel them and gives the models of cancelled or foreign requests straight back to the pool.

#include "Game/Foundation/Hook.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Characters/SceneTags.h"
#include "Game/Foundation/Singleton.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Game
{
class ActorModel;
class EffectDisplayInfo;

class SpawnRequest : public System::Object
{
    ZORVO_CLASS(SpawnRequest, System::Object)

public:
    using Callback = std::function<void(const System::Ref<SpawnRequest>&)>;
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kSpawning = 1;
    static constexpr int32_t kDelivered = 2;

    // System::New<SpawnRequest>(data, number, callback, position, rotation).
    void Ctor(System::Ref<EffectDisplayInfo> requestData, int32_t requestNumber, Callback onDone, ZorvoEngine::Vector3 at,
              ZorvoEngine::Quaternion turn);

    int32_t state = kIdle;
    System::Ref<EffectDisplayInfo> data;
    ZorvoEngine::Vector3 position{0, 0, 0};
    ZorvoEngine::Quaternion rotation{0, 0, 0, 1};
    Callback callback;
    int32_t number = 0;
    System::Ref<ActorModel> model;

    int32_t GetState() const { return state; }
    void SetState(int32_t value) { state = value; }
    const System::Ref<ActorModel>& GetModel() const { return model; }
    void SetModel(System::Ref<ActorModel> value) { model = std::move(value); }
    void Cancel() { state = kIdle; }
};

// The request of the actor registry's handler: two values after the base fields (the second is the
// id of the actor the model is for).
class ActorSpawnRequest final : public SpawnRequest
{
    ZORVO_CLASS(ActorSpawnRequest, SpawnRequest)

public:
    int32_t valueA = 0;
    int32_t actorId = 0;
};

// The generic handler: the set of active requests, the owner's delivery, cancel-all. Derived handlers
// say which requests are their own type and deliver those to their owner.
class SpawnHandler : public System::Object
{
    ZORVO_CLASS(SpawnHandler, System::Object)

public:
    // The routine's completion: an active request of the own type that was not cancelled is
    // delivered (state 2); any other request's model goes back to the pool.
    void OnSpawned(const System::Ref<SpawnRequest>& request);
    CoroutineHandle Spawn(int32_t kind, const System::Ref<SpawnRequest>& request, const System::Ref<ZorvoEngine::GameObject>& parent);
    // A plain request that completes through this handler.
    System::Ref<SpawnRequest> CreateRequest(System::Ref<EffectDisplayInfo> data, int32_t number, ZorvoEngine::Vector3 position,
                                            ZorvoEngine::Quaternion rotation);
    // Every active request is cancelled; each leaves the set when its routine completes.
    void CancelAll();
    int32_t ActiveCount() const { return static_cast<int32_t>(m_Active.size()); }

protected:
    SpawnRequest::Callback CompletionCallback();
    virtual bool IsOwnType(const SpawnRequest&) const { return false; }
    virtual void Deliver(const System::Ref<SpawnRequest>&) {}

private:
    std::vector<System::Ref<SpawnRequest>> m_Active;
};

// A handler whose own requests are those of type Request: each loaded one goes to the owner's callback.
template<class Request>
class TypedSpawnHandler : public SpawnHandler
{
public:
    using OwnerCallback = std::function<void(const System::Ref<Request>&)>;
    void Ctor(OwnerCallback owner) { m_Owner = std::move(owner); }

protected:
    bool IsOwnType(const SpawnRequest& request) const override { return dynamic_cast<const Request*>(&request) != nullptr; }
    void Deliver(const System::Ref<SpawnRequest>& request) override
    {
        if (m_Owner)
            m_Owner(System::Ref<Request>(static_cast<Request*>(request.Get())));
    }

private:
    OwnerCallback m_Owner;
};

// The actor registry's model loader.
class ActorSpawnHandler final : public TypedSpawnHandler<ActorSpawnRequest>
{
    ZORVO_CLASS(ActorSpawnHandler, SpawnHandler)

public:
    System::Ref<ActorSpawnRequest> CreateActorRequest(System::Ref<EffectDisplayInfo> data, int32_t number, int32_t valueA,
                                                      int32_t actorId, ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion rotation);
    CoroutineHandle Spawn(int32_t kind, System::Ref<EffectDisplayInfo> data, int32_t number,
                          const System::Ref<ZorvoEngine::GameObject>& parent, int32_t valueA, int32_t actorId,
                          ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion rotation);
    using SpawnHandler::Spawn;
};

class SceneSpawner final : public Singleton<SceneSpawner>
{
    ZORVO_CLASS(SceneSpawner, Singleton<SceneSpawner>)

public:
    static constexpr int32_t kKindCount = 8;
    static constexpr int32_t kMaxPooled = 100;
    static constexpr int32_t kModelLayer = 9;
    static constexpr const char* kName = "SceneSpawner";
    static constexpr const char* kRootName = "SceneModels";

    // Builds the spawner's object, the pool root, the template and the pool; again after the objects
    // were destroyed (a test tearing the scene down), never twice while they live.
    void Awake();
    void OnRelease() override;

    // Null parent: the pool root. A kind outside 0-7 spawns nothing and answers an empty handle.
    CoroutineHandle StartSpawn(int32_t kind, const System::Ref<SpawnRequest>& request, System::Ref<ZorvoEngine::GameObject> parent);
    // A request without callback; the model is taken at once (kind 0: the template model).
    System::Ref<ActorModel> Spawn(int32_t kind, System::Ref<EffectDisplayInfo> data, const System::Ref<ZorvoEngine::GameObject>& parent,
                                  ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion rotation);
    // Back to the pool (destroyed when 100 are stored); the template and dead models are ignored.
    void ReleaseModel(const System::Ref<ActorModel>& model);
    void ReleaseRequestModel(const System::Ref<SpawnRequest>& request);

    System::Ref<ZorvoEngine::GameObject> GetRoot();
    System::Ref<ActorModel> GetTemplateModel();
    int32_t PooledCount();

    // The effect system's spawn flag (player characters load inactive while it is set).
    static Hook<bool()>& SpawnFlagSource();

private:
    System::Ref<System::IEnumerator> Routine(int32_t kind, System::Ref<SpawnRequest> request, System::Ref<ZorvoEngine::GameObject> parent);
    void Ensure();

    System::Ref<ZorvoEngine::GameObject> m_Object;
    System::Ref<ZorvoEngine::GameObject> m_Root;
    System::Ref<ZorvoEngine::GameObject> m_TemplateObject;
    System::Ref<ActorModel> m_TemplateModel;
    std::unique_ptr<PrefabPool<ActorModel>> m_Pool;
};

// A new loader of an owner's kind whose loaded requests go to the owner's `deliver` while the owner
// lives; once the owner is gone, each loaded model goes back to the spawner.
template<class Handler, class Owner, class Request>
System::Ref<Handler> NewOwnedSpawnHandler(Owner* owner, void (Owner::*deliver)(const System::Ref<Request>&))
{
    const System::WeakRef<Owner> self{System::Ref<Owner>(owner)};
    return System::New<Handler>([self, deliver](const System::Ref<Request>& request) {
        if (System::Ref<Owner> live = self.Lock())
            ((*live).*deliver)(request);
        else
            SceneSpawner::Instance()->ReleaseRequestModel(request);
    });
}
} // namespace Game
