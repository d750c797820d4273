#pragma once
// The named objects the server places in the scene (messages 2:31 and 2:32): each placement record
// becomes a pooled model (spawn kind 7) labelled with its table row's text, kept by its 16-bit id,
// shown, hidden, removed, and touched by the player from close by.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Scene/SceneSpawner.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Game
{
class PlacedObject final : public GameBehaviour
{
    ZORVO_CLASS(PlacedObject, GameBehaviour)

public:
    System::Ref<ActorModel> model;
    SpotRecord record{};
    HomeObjectRow row{};

    void Init(const HomeObjectRow& objectRow, const SpotRecord& placement);
    uint16_t GetId() const { return record.Id; }
    void SetVisible(bool visible);
    // Close enough to the player's actor (max(2.5, the player's radius + max(2.5, own radius + 0.5)))?
    // An all-zero record never is.
    bool TryInteract();
};

class PlacedObjectSpawnRequest final : public SpawnRequest
{
    ZORVO_CLASS(PlacedObjectSpawnRequest, SpawnRequest)

public:
    HomeObjectRow row{};
    SpotRecord record{};
};

class PlacedObjectSpawnHandler final : public TypedSpawnHandler<PlacedObjectSpawnRequest>
{
    ZORVO_CLASS(PlacedObjectSpawnHandler, SpawnHandler)

public:
    CoroutineHandle Spawn(int32_t kind, System::Ref<EffectDisplayInfo> data, int32_t number, const System::Ref<ZorvoEngine::GameObject>& parent,
                          const HomeObjectRow& row, const SpotRecord& record, ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion rotation);
};

class PlacedObjectManager final : public Singleton<PlacedObjectManager>
{
    ZORVO_CLASS(PlacedObjectManager, Singleton<PlacedObjectManager>)

public:
    static constexpr int32_t kSpawnKind = 7;
    static constexpr int32_t kFarTextId = 21695;

    void Init() override;
    void OnRelease() override;

    void AddAll(const std::vector<SpotRecord>& records);
    // Id 0 and a key without a table row are ignored.
    void Add(const SpotRecord& record);
    void OnObjectSpawned(const System::Ref<PlacedObjectSpawnRequest>& request);
    void Remove(uint16_t id);
    PlacedObject* Get(uint16_t id);
    void SetVisible(uint16_t id, bool visible);
    // An object that is not there tells the player so (text 21695).
    void Interact(uint16_t id);
    // Spawns cancelled, every model back to the spawner.
    void ReleaseAll();
    // Forgets the objects without releasing them.
    void ClearObjects() { m_Objects.clear(); }
    int32_t Count() const { return static_cast<int32_t>(m_Objects.size()); }
    // The objects by id in the order they arrived.
    const std::vector<std::pair<uint16_t, System::Ref<PlacedObject>>>& Objects() const { return m_Objects; }

private:
    std::vector<std::pair<uint16_t, System::Ref<PlacedObject>>> m_Objects;
    System::Ref<PlacedObjectSpawnHandler> m_Handler;
};
} // namespace Game
