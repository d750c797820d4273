#include "Game/Scene/SceneSpotManager.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Scene/PlacedObjectManager.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneSpotManager)

void SceneSpotManager::LoadSpots(const std::vector<SpotRecord>& records) { PlacedObjectManager::Instance()->AddAll(records); }
void SceneSpotManager::AddSpot(const SpotRecord& record) { PlacedObjectManager::Instance()->Add(record); }
void SceneSpotManager::RemoveSpot(uint16_t spotId) { PlacedObjectManager::Instance()->Remove(spotId); }
} // namespace Game
