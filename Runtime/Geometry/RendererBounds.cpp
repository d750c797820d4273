#include "Runtime/Geometry/RendererBounds.h"

namespace
{
RendererBoundsAccess* gRendererBoundsAccess = nullptr;

bool IsEmpty(const AABB& box)
{
    return box.m_Extent.x == 0.0f && box.m_Extent.y == 0.0f && box.m_Extent.z == 0.0f;
}

BaseRenderer* FindRenderer(Zorvo::GameObject& go)
{
    return gRendererBoundsAccess ? gRendererBoundsAccess->FindRenderer(go) : nullptr;
}
}

void SetRendererBoundsAccess(RendererBoundsAccess* access)
{
    gRendererBoundsAccess = access;
}

RendererBoundsAccess* GetRendererBoundsAccess()
{
    return gRendererBoundsAccess;
}

bool GetRendererWorldAABB(Zorvo::GameObject& go, AABB& out)
{
    BaseRenderer* renderer = FindRenderer(go);
    if (renderer)
    {
        out = gRendererBoundsAccess->GetWorldAABB(*renderer);
        if (!IsEmpty(out))
            return true;
    }
    out = AABB::zero;
    return false;
}

AABB GetRendererWorldAABB(Zorvo::GameObject& go)
{
    AABB box;
    GetRendererWorldAABB(go, box);
    return box;
}

bool CalculateLocalAABBFromRenderer(Zorvo::GameObject& go, AABB& out)
{
    BaseRenderer* renderer = FindRenderer(go);
    if (!renderer)
    {
        out = AABB::zero;
        return false;
    }
    gRendererBoundsAccess->UpdateTransformInfoIfDirty(*renderer);
    const AABB local = gRendererBoundsAccess->GetLocalAABB(*renderer);
    if (IsEmpty(local))
    {
        out = AABB::zero;
        return false;
    }
    const Matrix4x4f worldToLocal = gRendererBoundsAccess->GetWorldToLocalMatrix(go);
    const Matrix4x4f localToWorld = gRendererBoundsAccess->GetCachedLocalToWorldMatrix(*renderer);
    Matrix4x4f m;
    MultiplyMatrices4x4(worldToLocal, localToWorld, m);
    TransformAABBByMatrix(local, m, out);
    return true;
}
