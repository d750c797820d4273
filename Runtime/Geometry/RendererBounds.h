#pragma once

#include "Runtime/Math/AABB.h"

namespace Zorvo
{
class GameObject;
}
class BaseRenderer;

// What the bounds helpers need of renderers and transforms. The renderer module implements it
// and installs it at start-up; until then (and in processes without renderers) every game object
// counts as having no renderer.
class RendererBoundsAccess
{
public:
    virtual ~RendererBoundsAccess() = default;
    // The game object's first component derived from Renderer (class 25), or null.
    virtual BaseRenderer* FindRenderer(Zorvo::GameObject& go) = 0;
    // Refreshes the renderer's cached matrix and world box when its transform data is flagged
    // dirty, and clears the flag.
    virtual void UpdateTransformInfoIfDirty(BaseRenderer& renderer) = 0;
    virtual AABB GetLocalAABB(BaseRenderer& renderer) = 0;
    virtual Matrix4x4f GetCachedLocalToWorldMatrix(BaseRenderer& renderer) = 0;
    virtual AABB GetWorldAABB(BaseRenderer& renderer) = 0;
    // World-to-local matrix of the game object's Transform.
    virtual Matrix4x4f GetWorldToLocalMatrix(Zorvo::GameObject& go) = 0;
    // Takes the renderers enabled or changed since the frame's renderer update into the scene now,
    // so that a camera rendering on demand in the middle of a frame sees them.
    virtual void ApplyPendingRendererChanges() {}
};

// The installed access object (null: none). Not owned.
void SetRendererBoundsAccess(RendererBoundsAccess* access);
RendererBoundsAccess* GetRendererBoundsAccess();

// True when the game object has a renderer with a non-empty world box.
bool GetRendererWorldAABB(Zorvo::GameObject& go, AABB& out);
AABB GetRendererWorldAABB(Zorvo::GameObject& go);
// The renderer's box expressed in the game object's local space; false (and the zero box) when
// there is no renderer or its local box is empty.
bool CalculateLocalAABBFromRenderer(Zorvo::GameObject& go, AABB& out);
