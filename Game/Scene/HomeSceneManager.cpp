#include "Game/Scene/HomeSceneManager.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(HomeSceneManager)

void HomeSceneManager::SetMapName(const System::Ref<System::String>& name)
{
    RecordCall("HomeSceneManager", "SetMapName", name);
}
void HomeSceneManager::StartMapEntry(uint16_t mapId, uint8_t mode, uint32_t value, bool flag, float x, float z)
{
    RecordCall("HomeSceneManager", "StartMapEntry", mapId, mode, value, flag, x, z);
}
void HomeSceneManager::ClearSceneValues() { RecordCall("HomeSceneManager", "ClearSceneValues"); }
void HomeSceneManager::SetSceneValue(uint8_t key, uint16_t value)
{
    RecordCall("HomeSceneManager", "SetSceneValue", key, value);
}
void HomeSceneManager::SetFlagList(int32_t count, const std::vector<bool>& flags)
{
    RecordCall("HomeSceneManager", "SetFlagList", count, flags);
}
void HomeSceneManager::LeaveScriptScene() { RecordCall("HomeSceneManager", "LeaveScriptScene"); }
} // namespace Game
