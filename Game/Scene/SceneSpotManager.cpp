#include "Game/Scene/SceneSpotManager.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneSpotManager)

void SceneSpotManager::LoadSpots(const std::vector<SpotRecord>& records)
{
    RecordCall("SceneSpotManager", "LoadSpots", records);
}
void SceneSpotManager::AddSpot(const SpotRecord& record) { RecordCall("SceneSpotManager", "AddSpot", record); }
void SceneSpotManager::RemoveSpot(uint16_t spotId) { RecordCall("SceneSpotManager", "RemoveSpot", spotId); }
} // namespace Game
