#include "Game/Bootstrap/PhysicsGroundRays.h"

#include <limits>

#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
bool PhysicsGroundRays::CastDown(const ZorvoEngine::Vector3& origin, int32_t layerMask, float& hitHeight)
{
    ZorvoEngine::RaycastHit hit{};
    if (!ZorvoEngine::Physics::Raycast(origin, ZorvoEngine::Vector3{0, -1, 0}, hit, std::numeric_limits<float>::infinity(), layerMask))
        return false;
    hitHeight = hit.get_point().y;
    return true;
}

std::vector<IGroundRays::Hit> PhysicsGroundRays::CastDownAll(const ZorvoEngine::Vector3& origin, float distance, int32_t layerMask)
{
    std::vector<Hit> result;
    System::Ref<System::Array<ZorvoEngine::RaycastHit>> hits =
        ZorvoEngine::Physics::RaycastAll(origin, ZorvoEngine::Vector3{0, -1, 0}, distance, layerMask, ZorvoEngine::UseGlobal);
    const System::Ref<System::String> tag = System::String::New(GameUtil::kGroundPointTag);
    for (int32_t i = 0; hits.Get() != nullptr && i < hits->GetLength(); ++i)
    {
        const ZorvoEngine::RaycastHit& h = hits->Data()[i];
        Hit out;
        out.point = h.get_point();
        System::Ref<ZorvoEngine::Collider> collider = h.get_collider();
        if (collider != nullptr)
        {
            out.isTrigger = collider->get_isTrigger();
            out.hasTag = collider->CompareTag(tag);
        }
        result.push_back(out);
    }
    return result;
}

PhysicsGroundRays& PhysicsGroundRays::Shared()
{
    static PhysicsGroundRays rays;
    return rays;
}
} // namespace Game
