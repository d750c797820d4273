#include "Game/Scene/SceneActorManager.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/PlayerStateRecords.h"
#include "Game/Scene/SceneActor.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneActorManager)

void SceneActorManager::SetActorValue(uint32_t actorId, uint16_t value)
{
    RecordCall("SceneActorManager", "SetActorValue", actorId, value);
}
void SceneActorManager::LoadActorList(const std::vector<SceneActorRecord>& records)
{
    RecordCall("SceneActorManager", "LoadActorList", records);
}
void SceneActorManager::AddActor(const SceneActorRecord& record)
{
    RecordCall("SceneActorManager", "AddActor", record);
}
void SceneActorManager::RemoveActor(uint32_t actorId) { RecordCall("SceneActorManager", "RemoveActor", actorId); }
void SceneActorManager::MoveActor(uint32_t actorId, bool path, int32_t speedBonus, bool near, float x, float z)
{
    RecordCall("SceneActorManager", "MoveActor", actorId, path, speedBonus, near, x, z);
}
void SceneActorManager::MoveActorAndSync(uint32_t actorId, uint32_t heading, const WalkTarget& entry, float x, float z)
{
    RecordCall("SceneActorManager", "MoveActorAndSync", actorId, heading, entry, x, z);
}
void SceneActorManager::UpdateActor(const SceneActorRecord& record)
{
    RecordCall("SceneActorManager", "UpdateActor", record);
}
void SceneActorManager::SetActorMarker(uint32_t actorId, uint8_t kind)
{
    RecordCall("SceneActorManager", "SetActorMarker", actorId, kind);
}
void SceneActorManager::MoveActorBy(uint32_t actorId, int32_t heading, int32_t kind, float x, float z)
{
    RecordCall("SceneActorManager", "MoveActorBy", actorId, heading, kind, x, z);
}
void SceneActorManager::Init() { placeholder = System::New<SceneActor>(0, std::vector<uint32_t>{}); }
SceneActor* SceneActorManager::GetPlayerActor() { return hasPlayerActor ? placeholder.Get() : nullptr; }
SceneActor* SceneActorManager::GetActor(uint32_t) { return nullptr; }
void SceneActorManager::SetOthersVisible(bool visible) { RecordCall("SceneActorManager", "SetOthersVisible", visible); }
} // namespace Game
