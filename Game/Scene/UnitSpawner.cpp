#include "Game/Scene/UnitSpawner.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/SceneSpawner.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Text/Misc/TransformHelpers.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>
#include <unordered_map>

namespace Game
{
GAME_DEFINE_CLASS(SpawnedUnit) {}
GAME_DEFINE_CLASS(UnitSpawner)
{
    ZORVO_METHOD(Stop);
}

namespace
{
// The battle models the spawner made (by instance id: ids are never given twice) and their display
// ids; the models given back, oldest first.
struct KeptActor
{
    int32_t displayId;
    float releasedAt; // game time
    System::Ref<ZorvoEngine::GameObject> actor;
};

struct ActorPool
{
    std::unordered_map<int32_t, int32_t> made;
    std::vector<KeptActor> kept;
};

// A model given back may still be moved by a tween of the battle it left (a knock-back runs on
// after the unit is removed): it is handed out again once no tween runs at all, or once it has
// rested longer than any battle tween lasts.
constexpr float kRestSeconds = 5.0f;

bool MayHandOut(const KeptActor& k)
{
    return Tweening::Tweens::ActiveCount() == 0 || GameClock::Time() - k.releasedAt >= kRestSeconds;
}

ActorPool& Pool()
{
    static ActorPool pool;
    return pool;
}

System::Ref<ZorvoEngine::GameObject> NewObject(const System::Ref<SpawnedUnit>& request)
{
    if (request->kind == BattleActorPool::kBattleModel)
        if (System::Ref<ZorvoEngine::GameObject> kept = BattleActorPool::Take(request->displayId))
            return kept;
    System::Ref<ZorvoEngine::GameObject> object = System::New<ZorvoEngine::GameObject>(
        System::String::New("Spawn" + std::to_string(request->kind) + "_" + std::to_string(request->displayId)));
    if (request->kind == BattleActorPool::kBattleModel)
        BattleActorPool::NoteMade(object, request->displayId);
    return object;
}

// Without an asset source (a headless tool) no model could load: the spawn makes an empty object.
bool BuildsModel(const SpawnedUnit& request)
{
    return request.kind == BattleActorPool::kBattleModel && request.info && AssetSource::IsInstalled();
}

// A character model of the request's display for the spawn, built by the scene spawner (none when it
// could not be made). A model that arrives after the spawner stopped goes to the battle actor pool.
System::Ref<System::IEnumerator> BuildModel(System::Ref<UnitSpawner> spawner, uint32_t generation, System::Ref<SpawnedUnit> request,
                                            System::Ref<SpawnedUnit> spawned)
{
    const System::Ref<SpawnRequest> spawn =
        System::New<SpawnRequest>(request->info, 1, nullptr, ZorvoEngine::Vector3{0, 0, 0}, ZorvoEngine::Quaternion{0, 0, 0, 1});
    const CoroutineHandle routine = SceneSpawner::Instance()->StartSpawn(BattleActorPool::kBattleModel, spawn, nullptr);
    if (const System::Ref<ZorvoEngine::Coroutine> wait = routine.Coroutine())
        co_yield wait;
    if (IsDead(spawn->model.Get()))
        co_return;
    const System::Ref<ZorvoEngine::GameObject> model = spawn->model->get_gameObject();
    BattleActorPool::NoteMade(model, request->displayId);
    if (spawner->Generation() != generation)
        BattleActorPool::Release(model);
    else
        spawned->object = model;
}

System::Ref<System::IEnumerator> SpawnRoutine(System::Ref<UnitSpawner> spawner, UnitSpawner::Completion done,
                                              System::Ref<SpawnedUnit> request, int32_t count,
                                              ZorvoEngine::Vector3 position)
{
    co_yield nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        System::Ref<SpawnedUnit> spawned = System::New<SpawnedUnit>();
        spawned->owner = request->owner;
        spawned->kind = request->kind;
        spawned->key = request->key;
        spawned->displayId = request->displayId;
        spawned->info = request->info;
        spawned->delayMs = request->delayMs;
        spawned->durationMs = request->durationMs;
        if (BuildsModel(*request))
        {
            spawned->object = BattleActorPool::Take(request->displayId);
            if (spawned->object)
            {
                // A kept model of the same looks shows the new spawn's display (its id and texts).
                if (const System::Ref<ActorModel> actor = spawned->object->GetComponent<ActorModel>(); !IsDead(actor.Get()))
                    actor->displayInfo = request->info;
            }
            else
                co_yield CoroutineMgr::Start(BuildModel(spawner, spawner->Generation(), request, spawned)).Coroutine();
            // No model could be made: the completion still counts the spawn off, with an empty object.
            if (!spawned->object)
                spawned->object = NewObject(request);
        }
        else
            spawned->object = NewObject(request);
        spawned->object->get_transform()->set_position(position);
        if (done)
            done(spawned);
    }
}
} // namespace

System::Ref<UnitSpawner> UnitSpawner::Create(Completion onSpawned)
{
    System::Ref<UnitSpawner> s = System::New<UnitSpawner>();
    s->m_OnSpawned = std::move(onSpawned);
    return s;
}

void UnitSpawner::Spawn(int32_t kind, int32_t displayId, int32_t count, const System::Ref<System::Object>& owner,
                        ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion, float delayMs, float durationMs,
                        int32_t key)
{
    Start(kind, displayId, nullptr, count, owner, position, delayMs, durationMs, key);
}

void UnitSpawner::Spawn(int32_t kind, const System::Ref<EffectDisplayInfo>& info, int32_t count, const System::Ref<System::Object>& owner,
                        ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion, float delayMs, float durationMs,
                        int32_t key)
{
    Start(kind, info ? PoolKeyOf(*info) : 0, info, count, owner, position, delayMs, durationMs, key);
}

void UnitSpawner::Start(int32_t kind, int32_t displayId, const System::Ref<EffectDisplayInfo>& info, int32_t count,
                        const System::Ref<System::Object>& owner, ZorvoEngine::Vector3 position, float delayMs, float durationMs,
                        int32_t key)
{
    System::Ref<SpawnedUnit> request = System::New<SpawnedUnit>();
    request->owner = owner;
    request->kind = kind;
    request->key = key;
    request->displayId = displayId;
    request->info = info;
    request->delayMs = delayMs;
    request->durationMs = durationMs;
    std::erase_if(m_Pending, [](const CoroutineHandle& h) { return !h.IsRunning(); });
    m_Pending.push_back(CoroutineMgr::Start(SpawnRoutine(System::Ref<UnitSpawner>(this), m_OnSpawned, request, count, position)));
}

int32_t UnitSpawner::PoolKeyOf(const EffectDisplayInfo& info)
{
    return static_cast<int32_t>(info.DisplayId) | (static_cast<int32_t>(info.ModelId) << 16);
}

void UnitSpawner::Stop()
{
    ++m_Generation;
    for (const CoroutineHandle& h : m_Pending)
        h.Stop();
    m_Pending.clear();
}

int32_t UnitSpawner::PendingCount() const
{
    int32_t n = 0;
    for (const CoroutineHandle& h : m_Pending)
        n += h.IsRunning() ? 1 : 0;
    return n;
}

void BattleActorPool::NoteMade(const System::Ref<ZorvoEngine::GameObject>& actor, int32_t displayId)
{
    Pool().made[actor->GetInstanceID()] = displayId;
}

void BattleActorPool::Release(const System::Ref<ZorvoEngine::GameObject>& actor)
{
    if (IsDead(actor.Get()))
        return;
    actor->SetActive(false);
    ActorPool& pool = Pool();
    const auto made = pool.made.find(actor->GetInstanceID());
    if (made == pool.made.end())
        return;
    std::erase_if(pool.kept, [](const KeptActor& k) { return IsDead(k.actor.Get()); });
    for (const KeptActor& k : pool.kept)
        if (k.actor.Get() == actor.Get())
            return;
    if (pool.kept.size() >= kKept)
    {
        // No room: the model kept longest is dropped for good.
        const System::Ref<ZorvoEngine::GameObject> oldest = pool.kept.front().actor;
        pool.kept.erase(pool.kept.begin());
        pool.made.erase(oldest->GetInstanceID());
        ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(oldest.Get()));
    }
    pool.kept.push_back(KeptActor{made->second, GameClock::Time(), actor});
}

System::Ref<ZorvoEngine::GameObject> BattleActorPool::Take(int32_t displayId)
{
    ActorPool& pool = Pool();
    for (auto it = pool.kept.begin(); it != pool.kept.end(); ++it)
    {
        if (it->displayId != displayId || IsDead(it->actor.Get()) || !MayHandOut(*it))
            continue;
        System::Ref<ZorvoEngine::GameObject> actor = std::move(it->actor);
        pool.kept.erase(it);
        // As a new object stands: at the top of the hierarchy, unturned, unscaled, on layer 0 with
        // whatever the battle put under it, on.
        const System::Ref<ZorvoEngine::Transform> transform = actor->get_transform();
        transform->SetParent(nullptr, false);
        transform->set_localRotation(ZorvoEngine::Quaternion{0, 0, 0, 1});
        transform->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
        TransformHelpers::SetLayerRecursive(actor, 0);
        actor->SetActive(true);
        return actor;
    }
    return nullptr;
}

size_t BattleActorPool::KeptCount()
{
    std::erase_if(Pool().kept, [](const KeptActor& k) { return IsDead(k.actor.Get()); });
    return Pool().kept.size();
}
} // namespace Game
