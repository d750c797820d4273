#include "Game/Scene/EffectManager.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <map>
#include <string>

namespace Game
{

namespace
{
using HeldList = System::List<Ref<ZorvoEngine::Object>>;
struct EffectState
{
    // Held by the active list while the step looks at it.
    EffectData* current = nullptr;
    std::map<std::string, Ref<ZorvoEngine::Object>> prefabs;
    // The cached prefabs again, where the asset unload's scan sees them (it walks no std::map).
    Ref<HeldList> held;
    std::vector<Ref<EffectData>> active;
    std::vector<Ref<EffectData>> finished;
    std::function<void(const Ref<EffectData>&)> spawned;
};
EffectState& Effects()
{
    static EffectState state;
    return state;
}
} // namespace

GAME_DEFINE_CLASS(EffectManager)
{
    ZORVO_METHOD(Update);
    // The cached prefabs stay while the unused assets go: an entry whose prefab went would never
    // be loaded again, and its effect would not show.
    b.AddStaticField("heldPrefabs", &Effects().held, System::TypeRefOf<Ref<HeldList>>(), System::FieldSpec(System::Fields::Private));
}

namespace
{
std::string KeyOf(const Ref<System::String>& path) { return path.Get() ? path->ToUtf8() : std::string(); }
constexpr Vector3 kZero{0, 0, 0};
} // namespace

// ---- Effects ----

Ref<EffectData> EffectManager::SpawnEffect(uint8_t kind, uint16_t id, int32_t layer, bool loop, const TransformRef& parent,
                                           bool absolute, bool worldOffset, Vector3 position, Vector3 rotation, Vector3 scale,
                                           float speed, float duration, EffectFinishedHandler onFinished)
{
    if (id == 0)
        return nullptr;
    Ref<EffectData> effect = System::New<EffectData>();
    effect->kind = kind;
    effect->effectId = id;
    effect->layer = kind == 0 ? EffectData::kKindZeroLayer : layer;
    effect->SetFlag(EffectData::kLoop, loop);
    effect->SetFlag(EffectData::kAbsolute, absolute);
    effect->SetFlag(EffectData::kWorldOffset, worldOffset);
    effect->speed = speed;
    effect->positionOffset = position;
    effect->rotationOffset = rotation;
    effect->scaleOffset = scale;
    effect->parent = parent;
    effect->onFinished = std::move(onFinished);
    effect->duration = duration;
    if (Effects().spawned)
        Effects().spawned(effect);
    CoroutineMgr::Start(effect->StartSetUp());
    return effect;
}

Ref<EffectData> EffectManager::PlayEffect(uint8_t kind, uint16_t id, bool loop, const TransformRef& parent)
{
    return SpawnEffect(kind, id, 0, loop, parent, false, false, kZero, kZero, kZero, 1, 0, nullptr);
}

Ref<EffectData> EffectManager::PlayEffectEx(uint8_t kind, uint16_t id, int32_t layer, bool loop, const TransformRef& parent)
{
    return SpawnEffect(kind, id, layer, loop, parent, false, false, kZero, kZero, kZero, 1, 0, nullptr);
}

Ref<EffectData> EffectManager::PlayEffectWithCallback(uint8_t kind, uint16_t id, int32_t layer, bool loop, const TransformRef& parent,
                                                      EffectFinishedHandler onFinished)
{
    return SpawnEffect(kind, id, layer, loop, parent, false, false, kZero, kZero, kZero, 1, 0, std::move(onFinished));
}

Ref<EffectData> EffectManager::PlayEffectWithCallbackEx(uint8_t kind, uint16_t id, int32_t layer, bool loop, const TransformRef& parent,
                                                        EffectFinishedHandler onFinished, float speed, float duration)
{
    return SpawnEffect(kind, id, layer, loop, parent, false, false, kZero, kZero, kZero, speed, duration, std::move(onFinished));
}

Ref<EffectData> EffectManager::PlayEffectAt(uint8_t kind, uint16_t id, bool loop, Vector3 position, Vector3 rotation, Vector3 scale)
{
    return SpawnEffect(kind, id, 0, loop, nullptr, false, false, position, rotation, scale, 1, 0, nullptr);
}

Ref<EffectData> EffectManager::PlayEffectAtEx(uint8_t kind, uint16_t id, int32_t layer, bool loop, Vector3 position, Vector3 rotation,
                                              Vector3 scale, float speed)
{
    return SpawnEffect(kind, id, layer, loop, nullptr, false, false, position, rotation, scale, speed, 0, nullptr);
}

Ref<EffectData> EffectManager::PlayEffectOn(uint8_t kind, uint16_t id, bool loop, const TransformRef& parent, bool absolute,
                                            Vector3 position, Vector3 rotation, Vector3 scale)
{
    return SpawnEffect(kind, id, 0, loop, parent, absolute, false, position, rotation, scale, 1, 0, nullptr);
}

Ref<EffectData> EffectManager::PlayEffectOnEx(uint8_t kind, uint16_t id, bool loop, const TransformRef& parent, bool absolute,
                                              bool worldOffset, Vector3 position, Vector3 rotation, Vector3 scale)
{
    return SpawnEffect(kind, id, 0, loop, parent, absolute, worldOffset, position, rotation, scale, 1, 0, nullptr);
}

Ref<EffectData> EffectManager::PlayEffectTimed(uint8_t kind, uint16_t id, const TransformRef& parent, bool loop, bool absolute,
                                               bool worldOffset, Vector3 position, Vector3 rotation, float speed, float duration)
{
    return SpawnEffect(kind, id, 0, loop, parent, absolute, worldOffset, position, rotation, kZero, speed, duration, nullptr);
}

Ref<EffectData> EffectManager::PlayEffectScaled(uint8_t kind, uint16_t id, int32_t layer, bool loop, const TransformRef& parent,
                                                EffectFinishedHandler onFinished, Vector3 scale, float duration)
{
    return SpawnEffect(kind, id, layer, loop, parent, false, false, kZero, kZero, scale, 1, duration, std::move(onFinished));
}

Ref<System::IEnumerator> EffectManager::LoadPrefab(Ref<System::String> path)
{
    const std::string key = KeyOf(path);
    // Without an asset source (a headless tool) nothing loads: the prefab is missing.
    if (Effects().prefabs.count(key) != 0 || !AssetSource::IsInstalled())
        co_return;
    Ref<AssetRequest> request = System::New<AssetRequest>();
    co_yield CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<ZorvoEngine::GameObject>(key, request)).Coroutine();
    const Ref<ZorvoEngine::Object> asset = request->Asset();
    if (!IsDead(asset.Get()) && Effects().prefabs.count(key) == 0)
    {
        Effects().prefabs[key] = asset;
        if (!Effects().held.Get())
            Effects().held = System::New<HeldList>();
        Effects().held->Add(asset);
    }
    request->Release();
}

Ref<ZorvoEngine::GameObject> EffectManager::CachedPrefab(const Ref<System::String>& path)
{
    const auto it = Effects().prefabs.find(KeyOf(path));
    if (it == Effects().prefabs.end())
        return nullptr;
    Ref<ZorvoEngine::GameObject> prefab = System::As<ZorvoEngine::GameObject>(it->second);
    return IsDead(prefab.Get()) ? nullptr : prefab;
}

Ref<System::IEnumerator> EffectManager::Preload(uint8_t kind, uint16_t id)
{
    if (Effects().prefabs.count(KeyOf(GameUtil::GetEffectAssetPath(kind, id))) != 0)
        co_return;
    Ref<EffectData> effect = System::New<EffectData>();
    effect->kind = kind;
    effect->effectId = id;
    effect->layer = kind == 0 ? EffectData::kKindZeroLayer : 0;
    effect->speed = 1;
    effect->positionOffset = Vector3{0, -1000, 0};
    co_yield CoroutineMgr::Start(effect->StartSetUp()).Coroutine();
}

void EffectManager::ClearCache()
{
    Effects().prefabs.clear();
    Effects().held = nullptr;
}

void EffectManager::Update()
{
    Tick();
    Purge();
}

void EffectManager::Tick()
{
    EffectState& state = Effects();
    state.finished.clear();
    // The game time stands still within a step: read once.
    const float now = GameClock::Time();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < state.active.size(); ++i)
    {
        // The records lie apart on the heap: their timers are fetched a few records ahead.
        if (i + kAhead < state.active.size())
            __builtin_prefetch(state.active[i + kAhead].Get());
        EffectData* effect = state.active[i].Get();
        state.current = effect;
        if (effect->HasFlag(EffectData::kFinished))
            Finish(Ref<EffectData>(effect));
        else if (effect->HasFlag(EffectData::kPlaying))
        {
            effect->UpdateTimer(now);
            if (!effect->HasFlag(EffectData::kPlaying))
                Finish(Ref<EffectData>(effect));
        }
        else
        {
            effect->UpdateTimer(now);
            if (effect->HasFlag(EffectData::kPlaying))
                effect->Play();
        }
    }
}

void EffectManager::Finish(const Ref<EffectData>& effect)
{
    effect->InvokeFinished();
    effect->Detach();
    effect->SetFlag(EffectData::kFinished, true);
    Effects().finished.push_back(effect);
}

void EffectManager::Purge()
{
    EffectState& state = Effects();
    for (const Ref<EffectData>& effect : state.finished)
    {
        const auto it = std::find(state.active.begin(), state.active.end(), effect);
        if (it != state.active.end())
            state.active.erase(it);
        if (effect->HasFlag(EffectData::kFinished))
            effect->Reset();
        state.current = nullptr;
    }
    state.finished.clear();
}

const std::vector<Ref<EffectData>>& EffectManager::ActiveEffects() { return Effects().active; }

EffectData* EffectManager::Current() { return Effects().current; }

void EffectManager::AddActive(const Ref<EffectData>& effect) { Effects().active.push_back(effect); }

void EffectManager::StopEffect(const System::Ref<System::Object>& effect)
{
    if (const Ref<EffectData> record = System::As<EffectData>(effect))
        record->SetFlag(EffectData::kFinished, true);
}

namespace
{
class EffectManagerModelEffects final : public ModelEffectServices
{
public:
    System::Ref<System::Object> PlayEffectEx(int32_t kind, uint16_t id, int32_t layer, int32_t value,
                                             const System::Ref<ZorvoEngine::Transform>& parent, int32_t last) override
    {
        (void)last;
        return EffectManager::Instance()->PlayEffectEx(static_cast<uint8_t>(kind), id, layer, value != 0, parent);
    }
    System::Ref<System::Object> SpawnEffectAt(int32_t kind, uint16_t id, int32_t layer, const System::Ref<ZorvoEngine::Transform>& parent,
                                              ZorvoEngine::Vector3 position, bool worldOffset) override
    {
        return EffectManager::Instance()->SpawnEffect(static_cast<uint8_t>(kind), id, layer, true, parent, false, worldOffset, position,
                                                      kZero, kZero, 1, 0, nullptr);
    }
    void StopEffect(const System::Ref<System::Object>& effect) override { EffectManager::StopEffect(effect); }
};
EffectManagerModelEffects gEffectManagerModelEffects;
} // namespace

void EffectManager::InstallModelEffects() { SetModelEffectServices(&gEffectManagerModelEffects); }

void EffectManager::ObserveSpawnsForTests(std::function<void(const Ref<EffectData>&)> observer)
{
    Effects().spawned = std::move(observer);
}

void EffectManager::ResetForTests()
{
    std::function<void(const Ref<EffectData>&)> spawned = std::move(Effects().spawned);
    for (const Ref<EffectData>& effect : std::vector<Ref<EffectData>>(Effects().active))
        if (!IsDead(effect->instance.Get()))
            ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(effect->instance.Get()));
    Effects() = EffectState{};
    Effects().spawned = std::move(spawned);
}
} // namespace Game
