#include "ScriptingAPI/UI/ManagedPhysicsRaycasts.h"

#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/UI/RaycasterPhysicsServices.h"

namespace ZorvoEngine::UI
{
namespace
{
PhysicsQueryHit ToQueryHit(const RaycastHit& hit)
{
    PhysicsQueryHit result;
    result.collider = hit.get_collider();
    result.distance = hit.get_distance();
    result.point = hit.get_point();
    result.normal = hit.get_normal();
    return result;
}

class ManagedPhysicsRaycasts final : public RaycasterPhysicsServices
{
public:
    bool Raycast(const Ray& ray, float maxDistance, int32_t layerMask, PhysicsQueryHit& hit) override
    {
        RaycastHit found{};
        if (!Physics::Raycast(ray, found, maxDistance, layerMask))
            return false;
        hit = ToQueryHit(found);
        return true;
    }

    void RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, std::vector<PhysicsQueryHit>& hits) override
    {
        hits.clear();
        Ref<System::Array<RaycastHit>> found = Physics::RaycastAll(ray, maxDistance, layerMask);
        if (found.Get() == nullptr)
            return;
        for (int32_t i = 0; i < found->GetLength(); ++i)
            hits.push_back(ToQueryHit((*found)[i]));
    }
};

ManagedPhysicsRaycasts gManagedPhysicsRaycasts;
} // namespace

void InstallManagedPhysicsRaycasts() { SetRaycasterPhysicsServices(&gManagedPhysicsRaycasts); }

void UninstallManagedPhysicsRaycasts()
{
    if (GetRaycasterPhysicsServices() == &gManagedPhysicsRaycasts)
        SetRaycasterPhysicsServices(nullptr);
}
} // namespace ZorvoEngine::UI
