#include "Game/Scene/HomeSceneCells.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Scene/HomeSceneManager.h"

namespace Game
{
void HomeSceneCells::RefreshAround(uint8_t mapId, float x, float z)
{
    int32_t cellX = 1;
    int32_t cellZ = 1;
    if (HomeSceneManager::Instance()->GetSceneMode() != 1)
    {
        cellX = static_cast<int32_t>(x / kCellSize) + 1;
        cellZ = static_cast<int32_t>(z / kCellSize) + 1;
    }
    RecordCall("HomeSceneCells", "RefreshAround", mapId, cellX, cellZ);
}
} // namespace Game
