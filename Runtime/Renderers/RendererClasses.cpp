#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/IntermediateRenderer.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererAnimationBindings.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// What the bounds helpers of the geometry layer read of renderers.
class RendererBoundsAccessImpl final : public RendererBoundsAccess
{
public:
    BaseRenderer* FindRenderer(Zorvo::GameObject& go) override
    {
        return static_cast<Renderer*>(go.GetComponentDerivedFrom(ClassID_Renderer));
    }
    void UpdateTransformInfoIfDirty(BaseRenderer& renderer) override { renderer.GetTransformInfo(); }
    AABB GetLocalAABB(BaseRenderer& renderer) override { return renderer.GetTransformInfo().localAABB; }
    Matrix4x4f GetCachedLocalToWorldMatrix(BaseRenderer& renderer) override
    {
        return renderer.GetTransformInfo().worldMatrix;
    }
    AABB GetWorldAABB(BaseRenderer& renderer) override
    {
        AABB box;
        renderer.GetWorldAABB(box);
        return box;
    }
    Matrix4x4f GetWorldToLocalMatrix(Zorvo::GameObject& go) override
    {
        Transform* t = static_cast<Transform*>(go.GetTransform());
        return t != nullptr ? t->GetWorldToLocalMatrix() : Matrix4x4f(Matrix4x4f::kIdentity);
    }
    void ApplyPendingRendererChanges() override { GetRendererUpdateList().Flush(true); }
};

RendererBoundsAccessImpl gBoundsAccess;

void InitializeRendererClass()
{
    Renderer::InitializeClass();
    SetRendererBoundsAccess(&gBoundsAccess);
    RegisterRendererAnimationBindings();
}

void CleanupRendererClass()
{
    if (GetRendererBoundsAccess() == &gBoundsAccess)
        SetRendererBoundsAccess(nullptr);
    Renderer::CleanupClass();
    DestroyIntermediateRendererPools();
    UnregisterRendererAnimationBindings();
}
} // namespace

void RegisterRendererClasses()
{
    SetClassImplementation(ClassID_Renderer, &Renderer::ProduceInstance, int(sizeof(Renderer)), &InitializeRendererClass,
                           nullptr, &CleanupRendererClass);
    SetClassImplementation(ClassID_MeshFilter, &MeshFilter::ProduceInstance, int(sizeof(MeshFilter)),
                           &MeshFilter::InitializeClass);
    SetClassImplementation(ClassID_MeshRenderer, &MeshRenderer::ProduceInstance, int(sizeof(MeshRenderer)),
                           &MeshRenderer::InitializeClass);
    SetClassImplementation(ClassID_LineRenderer, &LineRenderer::ProduceInstance, int(sizeof(LineRenderer)),
                           &LineRenderer::InitializeClass);
    SetClassImplementation(ClassID_TrailRenderer, &TrailRenderer::ProduceInstance, int(sizeof(TrailRenderer)),
                           &TrailRenderer::InitializeClass);
    SetClassImplementation(ClassID_SkinnedMeshRenderer, &SkinnedMeshRenderer::ProduceInstance,
                           int(sizeof(SkinnedMeshRenderer)), &SkinnedMeshRenderer::InitializeClass);
    SetClassImplementation(ClassID_SpriteRenderer, &SpriteRenderer::ProduceInstance, int(sizeof(SpriteRenderer)),
                           &SpriteRenderer::InitializeClass, nullptr, &SpriteRenderer::CleanupClass);
    SetClassImplementation(ClassID_LODGroup, &LODGroup::ProduceInstance, int(sizeof(LODGroup)),
                           &LODGroup::InitializeClass);
    RegisterBillboardAssetClass();
    SetClassImplementation(ClassID_BillboardRenderer, &BillboardRenderer::ProduceInstance, int(sizeof(BillboardRenderer)),
                           &BillboardRenderer::InitializeClass, nullptr, &BillboardRenderer::CleanupClass);
}
