#include "ScriptingAPI/UI/RaycasterPhysicsInstall.h"

#include "ScriptingAPI/Bindings/Physics2DBindings.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/UI/RaycasterPhysicsServices.h"

namespace ZorvoEngine::UI
{
namespace
{
PhysicsQueryHit ToQueryHit(const RaycastHit& hit)
{
    PhysicsQueryHit out;
    out.collider = hit.m_Collider;
    out.distance = hit.m_Distance;
    out.point = hit.m_Point;
    out.normal = hit.m_Normal;
    return out;
}

class ScriptPhysicsQueries final : public RaycasterPhysicsServices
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
        if (found == nullptr)
            return;
        hits.reserve(size_t(found->GetLength()));
        for (int32_t i = 0; i < found->GetLength(); ++i)
            hits.push_back(ToQueryHit(found->Data()[i]));
    }
};
class ScriptPhysics2DQueries final : public RaycasterPhysics2DServices
{
public:
    void RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, std::vector<Physics2DQueryHit>& hits) override
    {
        hits.clear();
        Ref<System::Array<RaycastHit2D>> found = Physics2D::RaycastAll(origin, direction, distance, layerMask);
        if (found == nullptr)
            return;
        hits.reserve(size_t(found->GetLength()));
        for (int32_t i = 0; i < found->GetLength(); ++i)
        {
            const RaycastHit2D& hit = found->Data()[i];
            Physics2DQueryHit out;
            out.collider = hit.m_Collider;
            out.fraction = hit.m_Fraction;
            out.point = hit.m_Point;
            out.normal = hit.m_Normal;
            out.transform = hit.get_transform();
            hits.push_back(out);
        }
    }
};
} // namespace

void InstallRaycasterPhysics()
{
    static ScriptPhysicsQueries queries;
    static ScriptPhysics2DQueries queries2D;
    SetRaycasterPhysicsServices(&queries);
    SetRaycasterPhysics2DServices(&queries2D);
}
} // namespace ZorvoEngine::UI
