#include "Game/Scene/HomeSceneManager.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(CameraController, "Assembly-CSharp.dll", "", "CameraController") {}
ZORVO_DEFINE_CLASS_IN(HomeSceneManager, "Assembly-CSharp.dll", "", "HomeSceneManager") {}

void HomeSceneManager::SetSceneMode(uint8_t mode, bool)
{
    previousMode = sceneMode;
    sceneMode = mode;
}

System::Ref<System::IEnumerator> HomeSceneManager::CreateMapLoadRoutine(uint8_t map, uint8_t variant)
{
    System::Ref<HomeSceneManager> self(this);
    co_yield nullptr;
    self->mapId = map;
    self->mapVariant = variant;
    ++self->mapLoads;
}

System::Ref<CameraController> HomeSceneManager::GetCameraController()
{
    if (!m_Camera)
        m_Camera = System::New<CameraController>();
    return m_Camera;
}
} // namespace Game
