#pragma once
// The actors of the current scene by id, with the player's own actor.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Scene/SceneActor.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct SceneActorRecord;
struct WalkTarget;

class SceneActorManager final : public Singleton<SceneActorManager>
{
    ZORVO_CLASS(SceneActorManager, Singleton<SceneActorManager>)

    // Until the registry is built the player's actor is the placeholder (id 0), shown while set.
    bool hasPlayerActor = false;
    System::Ref<SceneActor> placeholder;

    void Init() override;

    // The actor with the id (when registered) shows the value on its label.
    void SetActorValue(uint32_t actorId, uint16_t value);
    void LoadActorList(const std::vector<SceneActorRecord>& records);
    void AddActor(const SceneActorRecord& record);
    void RemoveActor(uint32_t actorId);
    void MoveActor(uint32_t actorId, bool path, int32_t speedBonus, bool near, float x, float z);
    void MoveActorAndSync(uint32_t actorId, uint32_t heading, const WalkTarget& entry, float x, float z);
    void UpdateActor(const SceneActorRecord& record);
    void SetActorMarker(uint32_t actorId, uint8_t kind);
    void MoveActorBy(uint32_t actorId, int32_t heading, int32_t kind, float x, float z);
    // The player's own actor; null while the scene has none.
    SceneActor* GetPlayerActor();
    // The actor of the id; null when it is not registered.
    SceneActor* GetActor(uint32_t actorId);
    // Every actor but the player's own hidden (false) or shown again (true).
    void SetOthersVisible(bool visible);
};
} // namespace Game
