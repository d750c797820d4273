#pragma once
// A renderer with a fixed box for the renderer-scene and culling tests: counts its refreshes and
// visibility calls.

#include "Runtime/Lighting/BaseRenderer.h"

class LightingTestRenderer : public BaseRenderer
{
public:
    explicit LightingTestRenderer(const AABB& box = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), int layer = 0)
        : BaseRenderer(kRendererMesh), m_Box(box), m_Layer(layer)
    {
    }
    void UpdateTransformInfo() override
    {
        ++updates;
        m_TransformInfo.worldMatrix.SetTranslate(m_Box.m_Center);
        m_TransformInfo.worldAABB = m_Box;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), m_Box.m_Extent);
    }
    void Render(int, const Quillon::ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    Material* GetMaterial(int) const override { return nullptr; }
    int GetLayer() const override { return m_Layer; }
    void RendererBecameVisible() override { ++becameVisible; }
    void RendererBecameInvisible() override { ++becameInvisible; }

    void MoveTo(const Vector3f& center)
    {
        m_Box.m_Center = center;
        SetTransformDirty();
    }

    AABB m_Box;
    int m_Layer;
    int updates = 0;
    int becameVisible = 0;
    int becameInvisible = 0;
};
