#pragma once
// The component through which every UI element is drawn: it keeps the element's mesh, materials,
// texture, colour, clipping and cull state, records what changed in a dirty word, and copies the
// changes into its canvas's render items when the canvas asks. It draws nothing itself.

#include "Runtime/Canvas/CanvasData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/ObjectModel/Component.h"

#include <cstdint>

class Mesh;
class Material;
class Texture;
class SharedMeshData;

namespace UI
{
class Canvas;

enum CanvasRendererDirtyBits
{
    kDirtyCanvasBounds = 0x001,
    kDirtyTransform = 0x002,
    kDirtyLocalBounds = 0x004,
    kDirtyMaterials = 0x008,
    kDirtyClipping = 0x010,
    kDirtyMesh = 0x020,
    kDirtyColor = 0x040,
    kDirtyGroupAlpha = 0x080,
    kDirtyItemIndex = 0x100,
    kDirtyCull = 0x200,
    kDirtyCleared = 0x400,
    kDirtyRebatch = 0x800
};

class CanvasRenderer : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(CanvasRenderer, Zorvo::Component, ClassID_CanvasRenderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit CanvasRenderer(int memLabel);
    ~CanvasRenderer() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;

    static void InitializeClass();

    void SetColor(const float color[4]);
    void GetColor(float color[4]) const;
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    void SetMaterialCount(int count);
    int GetMaterialCount() const { return int(m_Materials.size()); }
    void SetMaterial(Material* material, int index);
    int GetMaterialID(int index) const { return m_Materials[size_t(index)]; }
    void SetPopMaterialCount(int count);
    int GetPopMaterialCount() const { return int(m_PopMaterials.size()); }
    void SetPopMaterial(Material* material, int index);
    // The texture's graphics ID and whether it is an alpha-only 2D texture.
    void SetTexture(int textureID, bool alphaTexture);
    void SetMesh(Mesh* mesh);
    void Clear();
    void SetCull(bool cull);
    bool GetCull() const { return m_Cull; }
    int GetAbsoluteDepth() const { return m_MainLink.depth; }
    bool HasMoved() const { return (m_Dirty & (kDirtyCanvasBounds | kDirtyTransform | kDirtyLocalBounds | kDirtyCleared)) != 0; }
    uint16_t GetDirtyWord() const { return m_Dirty; }
    Canvas* GetCanvas() const { return m_Canvas; }
    const CanvasRendererLink& GetMainLink() const { return m_MainLink; }
    const CanvasRendererLink& GetPopLink() const { return m_PopLink; }

    // Called by the canvas during its order rebuild.
    void SetParentCanvas(Canvas* canvas, bool pop);
    void SyncDirtyState();
    void MarkCanvasMoved() { m_CanvasMovedHint = true; }
    // The canvas is going away.
    void ForgetCanvas(const Canvas* canvas)
    {
        if (m_Canvas == canvas)
            m_Canvas = nullptr;
    }
    void OnTransformChanged(int mask);
    void OnCanvasGroupChanged() { MarkDirty(kDirtyRebatch | kDirtyGroupAlpha); }

private:
    void MarkDirty(uint16_t bits);
    void UpdateVertexCounts();
    void SyncItem(CanvasRendererLink& link, const dynamic_array<int32_t>& materials, const Matrix4x4f& matrix,
                  float groupAlpha, bool quiet);
    Canvas* FindCanvasAbove() const;
    void MarkCanvasOrderUpwards(Canvas* canvas);

    float m_Color[4];
    SharedMeshData* m_Geometry;
    MinMaxBounds m_LocalBounds;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<int32_t> m_Materials;
    dynamic_array<int32_t> m_PopMaterials;
    int32_t m_Texture;
    bool m_AlphaTexture;
    uint16_t m_Dirty;
    bool m_Cull;
    bool m_RectClipping;
    Rectf m_ClipRect;
    bool m_HasPopInstruction;
    Canvas* m_Canvas;
    int32_t m_CountedVertices;
    int32_t m_CountedIndices;
    bool m_CanvasMovedHint;
    CanvasRendererLink m_MainLink;
    CanvasRendererLink m_PopLink;
};
} // namespace UI
