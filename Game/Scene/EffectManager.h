#pragma once
// The effect manager: the one place that spawns, advances and frees the game's visual effects
// (EffectData.h). It keeps the loaded effect prefabs by path, the active effects in the order their
// set-up ended and the effects finished in the current frame step; its transform is the default
// parent of effects. The spawn operations return the new record (null for id 0) at once; the
// record's set-up routine loads the prefab and appends it to the active list, and the manager's
// Update plays, times, finishes and frees it.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Scene/EffectData.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/String.h"

#include <functional>
#include <utility>
#include <vector>

namespace Game
{
class EffectManager final : public MonoSingleton<EffectManager>
{
    ZORVO_CLASS(EffectManager, MonoSingleton<EffectManager>)

public:
    using Vector3 = ZorvoEngine::Vector3;
    using TransformRef = System::Ref<ZorvoEngine::Transform>;

    // ---- Effects ----
    // Kind, id, layer (kind 0 always 5), flags, parent, offsets, speed, duration (0: until stopped)
    // and finish callback; null for id 0.
    System::Ref<EffectData> SpawnEffect(uint8_t kind, uint16_t id, int32_t layer, bool loop, const TransformRef& parent, bool absolute,
                                        bool worldOffset, Vector3 position, Vector3 rotation, Vector3 scale, float speed,
                                        float duration, EffectFinishedHandler onFinished);
    System::Ref<EffectData> PlayEffect(uint8_t kind, uint16_t id, bool loop, const TransformRef& parent);
    System::Ref<EffectData> PlayEffectEx(uint8_t kind, uint16_t id, int32_t layer, bool loop, const TransformRef& parent);
    System::Ref<EffectData> PlayEffectWithCallback(uint8_t kind, uint16_t id, int32_t layer, bool loop, const TransformRef& parent,
                                                   EffectFinishedHandler onFinished);
    System::Ref<EffectData> PlayEffectWithCallbackEx(uint8_t kind, uint16_t id, int32_t layer, bool loop, const TransformRef& parent,
                                                     EffectFinishedHandler onFinished, float speed, float duration);
    System::Ref<EffectData> PlayEffectAt(uint8_t kind, uint16_t id, bool loop, Vector3 position, Vector3 rotation, Vector3 scale);
    System::Ref<EffectData> PlayEffectAtEx(uint8_t kind, uint16_t id, int32_t layer, bool loop, Vector3 position, Vector3 rotation,
                                           Vector3 scale, float speed);
    System::Ref<EffectData> PlayEffectOn(uint8_t kind, uint16_t id, bool loop, const TransformRef& parent, bool absolute,
                                         Vector3 position, Vector3 rotation, Vector3 scale);
    System::Ref<EffectData> PlayEffectOnEx(uint8_t kind, uint16_t id, bool loop, const TransformRef& parent, bool absolute,
                                           bool worldOffset, Vector3 position, Vector3 rotation, Vector3 scale);
    System::Ref<EffectData> PlayEffectTimed(uint8_t kind, uint16_t id, const TransformRef& parent, bool loop, bool absolute,
                                            bool worldOffset, Vector3 position, Vector3 rotation, float speed, float duration);
    System::Ref<EffectData> PlayEffectScaled(uint8_t kind, uint16_t id, int32_t layer, bool loop, const TransformRef& parent,
                                             EffectFinishedHandler onFinished, Vector3 scale, float duration);
    // A routine making sure the effect's prefab is cached (a copy plays far below the scene).
    static System::Ref<System::IEnumerator> Preload(uint8_t kind, uint16_t id);
    // A routine loading one prefab path into the cache.
    static System::Ref<System::IEnumerator> LoadPrefab(System::Ref<System::String> path);
    // The cached prefab object of a path, or null.
    static System::Ref<ZorvoEngine::GameObject> CachedPrefab(const System::Ref<System::String>& path);
    static void ClearCache();
    // The component's frame: Tick, then Purge.
    void Update();
    static void Tick();
    static void Purge();
    static void Finish(const System::Ref<EffectData>& effect);
    static const std::vector<System::Ref<EffectData>>& ActiveEffects();
    // The record the frame step is looking at; null between steps.
    static EffectData* Current();
    // Appended by a set-up routine that ended with a live instance.
    static void AddActive(const System::Ref<EffectData>& effect);

    // Ends an effect: a record is marked finished (freed in the next frame step); null or anything
    // but a record does nothing.
    static void StopEffect(const System::Ref<System::Object>& effect);
    // The character models start and stop their attached effects here from now on.
    static void InstallModelEffects();
    // Tests: every record spawned from now on is shown to the observer (empty stops it), whether or
    // not its set-up ever ends.
    static void ObserveSpawnsForTests(std::function<void(const System::Ref<EffectData>&)> observer);
    // Tests: the cache and the active and finished lists emptied (the spawn list kept).
    static void ResetForTests();
};
} // namespace Game
