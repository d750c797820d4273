#include "Game/Behaviour/GameGeneric.h"

#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"

namespace Game
{
System::Ref<ZorvoEngine::GameObject> PickGameObject(const ZorvoEngine::Vector3& screenPoint, float maxDistance)
{
    System::Ref<ZorvoEngine::Camera> camera = ZorvoEngine::Camera::get_main();
    if (camera.Get() == nullptr)
        System::ThrowNullReferenceException();
    const ZorvoEngine::Ray ray = camera->ScreenPointToRay(screenPoint);
    ZorvoEngine::RaycastHit hit{};
    if (!ZorvoEngine::Physics::Raycast(ray, hit, maxDistance))
        return nullptr;
    return hit.get_collider()->get_gameObject();
}
} // namespace Game
