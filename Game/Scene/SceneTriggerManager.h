#pragma once
// The interactive objects the server places in the scene, by object id: each spawn entry (or the
// object's table row) becomes a pooled model (spawn kind 2) carrying a SceneTriggerObject with its
// row, collider and state machine. Replies, the walk-target dispatcher and the event scripts reach
// the objects only through this manager.

#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Scene/SceneSpawner.h"
#include "Game/Scene/SceneTriggerObject.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
struct Mod2Timing;
using SceneSpawnEntry = Mod2Timing;
struct TriggerEffectDesc;
class SceneTriggerObject;

class TriggerSpawnRequest final : public SpawnRequest
{
    ZORVO_CLASS(TriggerSpawnRequest, SpawnRequest)

public:
    // The row's first 52 bytes are what the object reads; the whole row is kept.
    SceneObjectRow row{};
    uint64_t spawnKey = 0;
    uint32_t spawnExtra = 0;
};

class TriggerSpawnHandler final : public TypedSpawnHandler<TriggerSpawnRequest>
{
    ZORVO_CLASS(TriggerSpawnHandler, SpawnHandler)

public:
    CoroutineHandle Spawn(int32_t kind, System::Ref<EffectDisplayInfo> data, int32_t number, const System::Ref<ZorvoEngine::GameObject>& parent,
                          const SceneObjectRow& row, uint64_t spawnKey, uint32_t spawnExtra, ZorvoEngine::Vector3 position,
                          ZorvoEngine::Quaternion rotation);
};

class SceneTriggerManager final : public Singleton<SceneTriggerManager>
{
    ZORVO_CLASS(SceneTriggerManager, Singleton<SceneTriggerManager>)

public:
    static constexpr int32_t kSpawnKind = 2;
    static constexpr const char* kName = "SceneTriggers";

    // The registered objects by id.
    std::map<uint16_t, System::Ref<SceneTriggerObject>> objects;

    void Init() override;
    void OnRelease() override;
    TriggerSpawnHandler* Handler() const { return m_Handler.Get(); }

    // The 8-byte key and 4-byte extra of a spawn entry.
    static uint64_t SpawnKeyOf(const SceneSpawnEntry& entry);
    static uint32_t SpawnExtraOf(const SceneSpawnEntry& entry);

    // Every entry in order. Alias: LoadObjects.
    void SpawnAll(const std::vector<SceneSpawnEntry>& entries);
    void LoadObjects(const std::vector<SceneSpawnEntry>& entries) { SpawnAll(entries); }
    // Row id = low 16 bits of the key; id 0 or a missing row does nothing.
    void Spawn(uint64_t spawnKey, uint32_t spawnExtra);
    void SpawnFromRow(const SceneObjectRow& row, uint64_t spawnKey, uint32_t spawnExtra);
    // The row's own spawn entry (initial state and solid flag of the row).
    void SpawnDefault(const SceneObjectRow& row);
    void OnObjectLoaded(const System::Ref<TriggerSpawnRequest>& request);
    void Register(const System::Ref<SceneTriggerObject>& object);

    // A registered object is shown; an unregistered id is spawned from its row.
    void Show(uint16_t id);
    void Hide(uint16_t id);
    bool SetVisible(uint16_t id, bool visible);
    SceneTriggerObject* GetById(uint16_t id) const;
    // The object's active flag (its object's own) and state byte; false when no object has the id.
    struct TriggerState
    {
        bool active = false;
        uint8_t state = 0;
    };
    bool GetById(uint16_t id, TriggerState& found) const;
    // Not forced; state 2 also forgets the id (the object stays). Alias: SetObjectValue.
    bool SetState(uint16_t id, uint8_t state);
    void SetObjectValue(uint16_t id, uint8_t value) { SetState(id, value); }
    // The server's effect description on the object. Alias: ApplyRecord.
    bool PlayEffect(uint16_t id, const TriggerEffectDesc& description);
    void ApplyRecord(uint16_t id, const TriggerEffectDesc& description) { PlayEffect(id, description); }
    bool PlayAnimation(uint16_t id, int32_t value);
    bool SetHeadIcon(uint16_t id, int32_t icon);
    bool ShowBubble(uint16_t id, const System::Ref<System::String>& text, float seconds);
    // The player reached the object (walk target type 4): its reach check.
    bool OnReached(uint16_t id);
    void ClearObjects() { objects.clear(); }
    // Spawns cancelled, every object's model back to the spawner, the dictionary emptied.
    void Reset();

private:
    System::Ref<TriggerSpawnHandler> m_Handler;
};
} // namespace Game
