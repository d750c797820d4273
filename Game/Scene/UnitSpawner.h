#pragma once
// The spawner of battle models and summon objects: every spawn hands its objects to the completion
// callback with its owner and timing values. A battle model spawned with a display info is a
// character model that the scene spawner builds through the model manager (it arrives once its
// avatar has loaded; without an asset source, in a headless tool, it is an empty object); any other
// spawn makes empty game objects the frame after it was asked for.
// Stop drops the spawns still pending.
//
// The battle actor pool: battle models (kind 4) that the battle gives back when their units leave
// the field wait there, switched off, and a later spawn of the same display id takes one of them
// instead of making a new object (once nothing of the battle it left can still move it).

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Runtime.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>
#include <vector>

namespace Game
{
class EffectDisplayInfo;

class SpawnedUnit final : public System::Object
{
    ZORVO_CLASS(SpawnedUnit, System::Object)

public:
    System::Ref<ZorvoEngine::GameObject> object;
    System::Ref<System::Object> owner;
    int32_t kind = 0;
    int32_t key = 0;
    int32_t displayId = 0;
    // The display the model was built from (null for an empty object).
    System::Ref<EffectDisplayInfo> info;
    float delayMs = 0;
    float durationMs = 0;
};

class UnitSpawner final : public System::Object
{
    ZORVO_CLASS(UnitSpawner, System::Object)

public:
    using Completion = std::function<void(const System::Ref<SpawnedUnit>&)>;
    static System::Ref<UnitSpawner> Create(Completion onSpawned);

    // count objects of the kind for the owner; each arrives a frame later.
    void Spawn(int32_t kind, int32_t displayId, int32_t count, const System::Ref<System::Object>& owner,
               ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion rotation, float delayMs, float durationMs,
               int32_t key = 0);
    // count character models of the display for the owner (kind 4; any other kind spawns empty
    // objects as above, keyed by the display's row).
    void Spawn(int32_t kind, const System::Ref<EffectDisplayInfo>& info, int32_t count, const System::Ref<System::Object>& owner,
               ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion rotation, float delayMs, float durationMs,
               int32_t key = 0);
    // The battle actor pool's key of a display: its row and its second model number.
    static int32_t PoolKeyOf(const EffectDisplayInfo& info);
    void Stop();
    int32_t PendingCount() const;
    // Counts the stops: a model still being built for a spawn stopped since is not handed out.
    uint32_t Generation() const { return m_Generation; }

private:
    void Start(int32_t kind, int32_t displayId, const System::Ref<EffectDisplayInfo>& info, int32_t count,
               const System::Ref<System::Object>& owner, ZorvoEngine::Vector3 position, float delayMs, float durationMs,
               int32_t key);
    Completion m_OnSpawned;
    std::vector<CoroutineHandle> m_Pending;
    uint32_t m_Generation = 0;
};

class BattleActorPool
{
public:
    // The spawn kind of battle models.
    static constexpr int32_t kBattleModel = 4;
    static constexpr size_t kKept = 32;
    // Takes back a live battle model the spawner made, switched off (one it did not make is only
    // switched off); with the pool full, the model kept longest is destroyed.
    static void Release(const System::Ref<ZorvoEngine::GameObject>& actor);
    // A kept live model of the display id, switched on at the top of the hierarchy as a new object
    // would stand, or null. A model is kept back while tweens run, for a while after its release.
    static System::Ref<ZorvoEngine::GameObject> Take(int32_t displayId);
    // Records a battle model the spawner made for the display id.
    static void NoteMade(const System::Ref<ZorvoEngine::GameObject>& actor, int32_t displayId);
    static size_t KeptCount();
};
} // namespace Game
