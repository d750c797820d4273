#pragma once
// The actors of the current scene by id, with the player's own actor. Actors are added from the
// server's actor list and appear messages, each asks the actor spawn handler for its body model and
// gets it attached when it arrives; the scene counts as loading until every model of the list has
// arrived. Until the player's own actor has its model the placeholder (id 0) stands for it.

#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Scene/SceneActor.h"
#include "Game/UI/Hub/HubRecords.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Game
{
struct SceneActorRecord;
struct WalkTarget;
class ActorSpawnHandler;
class ActorSpawnRequest;
class EffectDisplayInfo;

class SceneActorManager final : public Singleton<SceneActorManager>, public IEventListener<StateCode>
{
    ZORVO_CLASS(SceneActorManager, Singleton<SceneActorManager>)

public:
    // Hub notifications (state codes): actors ready, player actor ready; 5 starts a new actor list.
    static constexpr int32_t kActorsReady = 3;
    static constexpr int32_t kPlayerActorReady = 4;
    static constexpr int32_t kNewList = 5;

    int32_t pendingLoads = -1;
    bool listReceived = false;
    System::Ref<SceneActor> placeholder;
    System::Ref<SceneActor> playerActor;

    void Init() override;
    void OnRelease() override;
    // Hub state code 5: the next actor list is awaited again.
    void OnEvent(const StateCode& code) override;

    // Queries.
    SceneActor* GetActor(uint32_t actorId);
    bool HasActor(uint32_t actorId) const;
    // The player's own actor, else the placeholder: never null.
    SceneActor* GetPlayerActor();
    bool IsLoading() const;
    int32_t ActorCount() const { return static_cast<int32_t>(m_Actors.size()); }

    // Population (module-2 messages).
    void LoadActorList(const std::vector<SceneActorRecord>& records);
    void AddActor(const SceneActorRecord& record);
    void RemoveActor(uint32_t actorId);
    void UpdateActor(const SceneActorRecord& record);
    // Outstanding model requests cancelled, every actor released and forgotten.
    void ClearActors();

    // Forwarders by id: an id that is not registered does nothing.
    void SetActorMarker(uint32_t actorId, uint8_t kind);
    void MoveActor(uint32_t actorId, bool path, int32_t speedBonus, bool near, float x, float z);
    void MoveActorBy(uint32_t actorId, int32_t heading, int32_t kind, float x, float z);
    void MoveActorAndSync(uint32_t actorId, uint32_t heading, const WalkTarget& entry, float x, float z);
    // The tap interaction of the actor (false when it is not registered).
    bool InteractWithActor(uint32_t actorId, float range);
    // Degrees 0..360 only.
    bool SetActorHeading(uint32_t actorId, int32_t degrees);
    // The display value of the actor's model, shown on its head display.
    void SetActorValue(uint32_t actorId, uint16_t value);

    // Visibility: every actor, or every actor but the player's own.
    void SetActorsVisible(bool visible, bool includePlayer);
    void SetOthersVisible(bool visible) { SetActorsVisible(visible, false); }
    void SetPartsShown(bool shown);

    // Model requests (request kind 1 of the spawner). The loaded model comes back to OnModelLoaded.
    void RequestModel(const System::Ref<EffectDisplayInfo>& info, bool visible, bool player, int32_t id, ZorvoEngine::Vector3 position,
                      ZorvoEngine::Quaternion rotation);
    void RequestModelAt(const System::Ref<EffectDisplayInfo>& info, float x, float y, float z);
    void RequestPlayerModel(const SceneActorRecord& record);
    void OnModelLoaded(const System::Ref<ActorSpawnRequest>& request);
    // Called by SceneActor::AttachModel for the player's own actor.
    void SetPlayerActor(SceneActor* actor);

private:
    System::Ref<ActorSpawnHandler> Loader();

    // Insertion order (callers iterate over snapshots of it).
    std::vector<std::pair<int32_t, System::Ref<SceneActor>>> m_Actors;
    System::Ref<ActorSpawnHandler> m_Loader;
    bool m_Listening = false;
};
} // namespace Game
