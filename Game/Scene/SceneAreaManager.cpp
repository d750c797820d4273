#include "Game/Scene/SceneAreaManager.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ReplyRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneAreaManager)

void SceneAreaManager::AddArea(uint16_t areaId, const SceneAreaRecord& record)
{
    RecordCall("SceneAreaManager", "AddArea", areaId, record);
}
void SceneAreaManager::Clear(int32_t mode) { RecordCall("SceneAreaManager", "Clear", mode); }
} // namespace Game
