#include "Game/Scene/SceneTriggerManager.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/ReplyRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneTriggerManager)

void SceneTriggerManager::LoadObjects(const std::vector<SceneSpawnEntry>& entries)
{
    RecordCall("SceneTriggerManager", "LoadObjects", entries);
}
void SceneTriggerManager::SetObjectValue(uint16_t objectId, uint8_t value)
{
    RecordCall("SceneTriggerManager", "SetObjectValue", objectId, value);
}
void SceneTriggerManager::ApplyRecord(uint16_t objectId, const TriggerEffectDesc& description)
{
    RecordCall("SceneTriggerManager", "ApplyRecord", objectId, description);
}
} // namespace Game
