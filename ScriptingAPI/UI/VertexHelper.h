#pragma once
// The geometry buffer a graphic writes its mesh into (seven parallel streams from the list pool),
// and the mesh effects that rewrite it before it goes to the canvas renderer: shadow, outline and
// position-as-second-texture-coordinate.

#include "ScriptingAPI/Bindings/UIVertexStreams.h"
#include "ScriptingAPI/UI/UIComponentBase.h"
#include "ScriptingAPI/UI/UIHelpers.h"

#include <vector>

namespace ZorvoEngine
{
class CanvasRenderer;
class Mesh;
} // namespace ZorvoEngine

namespace ZorvoEngine::UI
{
class Graphic;
using UIVertexList = System::List<UIVertex>;

class VertexHelper
{
public:
    static constexpr Vector3 kDefaultNormal{0.0f, 0.0f, -1.0f};
    static constexpr Vector4 kDefaultTangent{1.0f, 0.0f, 0.0f, -1.0f};

    VertexHelper();
    // The buffer filled from the mesh's streams and the indices of its first sub-mesh.
    explicit VertexHelper(const Ref<Mesh>& mesh);
    ~VertexHelper();
    VertexHelper(const VertexHelper&) = delete;
    VertexHelper& operator=(const VertexHelper&) = delete;

    void Clear();
    int32_t get_vertexCount() const { return m_Positions->get_Count(); }
    int32_t get_indexCount() const { return m_Indices->get_Count(); }
    void ReadVertex(UIVertex& vertex, int32_t i) const;
    void WriteVertex(const UIVertex& vertex, int32_t i);
    void AppendVertex(Vector3 position, Color32 colour, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    void AppendVertex(Vector3 position, Color32 colour, Vector2 uv0)
    {
        AppendVertex(position, colour, uv0, Vector2{}, kDefaultNormal, kDefaultTangent);
    }
    void AppendVertex(const UIVertex& v) { AppendVertex(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent); }
    void AppendTriangle(int32_t i0, int32_t i1, int32_t i2);
    // Four vertices and their two triangles; fewer than four raises the index error.
    void AppendQuad(const Ref<System::Array<UIVertex>>& quad);
    void AppendQuad(const UIVertex* quad);
    void AppendVertexStream(const Ref<UIVertexList>& vertices, const Ref<System::List<int32_t>>& indices);
    // The list replaces the buffer as a triangle list.
    void AppendTriangleStream(const Ref<UIVertexList>& vertices);
    // One vertex per index, three per triangle.
    void CopyToTriangleStream(const Ref<UIVertexList>& output) const;
    // Clears the mesh, then writes the streams; 65000 vertices or more raise an argument error.
    void WriteToMesh(const Ref<Mesh>& mesh) const;
    // Writes the streams straight into the renderer; false, with nothing changed, for what only a
    // mesh reports (see CanvasRenderer::SetGeometry).
    bool WriteToRenderer(CanvasRenderer& renderer) const;
    // Gives the streams back to their pools; the buffer must not be used afterwards.
    void Dispose();

private:
    Ref<System::List<Vector3>> m_Positions;
    Ref<System::List<Color32>> m_Colours;
    Ref<System::List<Vector2>> m_Uv0s;
    Ref<System::List<Vector2>> m_Uv1s;
    Ref<System::List<Vector3>> m_Normals;
    Ref<System::List<Vector4>> m_Tangents;
    Ref<System::List<int32_t>> m_Indices;
};

// The geometry of a graphic whose quads are made from values read in place: the quads themselves
// (one buffer for every such rebuild), which the renderer turns into the same streams and triangles
// the vertex buffer would hold for them.
class InPlaceGeometry
{
public:
    void Clear() { m_Count = 0; }
    int32_t get_vertexCount() const { return int32_t(m_Count * 4); }
    void AppendQuad(Color32 c, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax)
    {
        // The store only grows (rarely: an image has at most nine quads), out of line.
        if (m_Count == m_Quads.size()) [[unlikely]]
            Grow();
        m_Quads[m_Count++] = CanvasQuadValues{min, max, uvMin, uvMax, c};
    }
    // Writes the geometry into the renderer, as VertexHelper::WriteToRenderer would the same quads.
    void WriteToRenderer(CanvasRenderer& renderer);
    const CanvasQuadValues* Quads() const { return m_Quads.data(); }
    uint32_t QuadCount() const { return uint32_t(m_Count); }

private:
    void Grow();
    // The quads are the first m_Count of the store.
    std::vector<CanvasQuadValues> m_Quads;
    size_t m_Count = 0;
};

inline void AppendImageQuad(InPlaceGeometry& geometry, Color32 c, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax)
{
    geometry.AppendQuad(c, min, max, uvMin, uvMax);
}

// One quad, corners from min round to max, and its two triangles, into either buffer.
template<class Sink>
void AppendImageQuad(Sink& vertices, Color32 c, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax)
{
    const int32_t n = vertices.get_vertexCount();
    vertices.AppendVertex(Vector3{min.x, min.y, 0}, c, Vector2{uvMin.x, uvMin.y});
    vertices.AppendVertex(Vector3{min.x, max.y, 0}, c, Vector2{uvMin.x, uvMax.y});
    vertices.AppendVertex(Vector3{max.x, max.y, 0}, c, Vector2{uvMax.x, uvMax.y});
    vertices.AppendVertex(Vector3{max.x, min.y, 0}, c, Vector2{uvMax.x, uvMin.y});
    vertices.AppendTriangle(n, n + 1, n + 2);
    vertices.AppendTriangle(n + 2, n + 3, n);
}

// The quad over a rect, texture coordinates over uv.
template<class Sink>
void AppendRectQuad(Sink& vertices, const Rect& r, Color32 c, const Rect& uv)
{
    AppendImageQuad(vertices, c, Vector2{r.m_XMin, r.m_YMin}, Vector2{r.m_XMin + r.m_Width, r.m_YMin + r.m_Height},
                    Vector2{uv.get_xMin(), uv.get_yMin()}, Vector2{uv.get_xMax(), uv.get_yMax()});
}

class IMeshModifier : public System::Interface
{
    ZORVO_INTERFACE(IMeshModifier, System::Interface)
    virtual void ModifyMesh(const Ref<Mesh>& mesh) = 0;
    virtual void ModifyMesh(VertexHelper& vertices) = 0;
};

class BaseMeshEffect : public UIComponentBase, public IMeshModifier
{
    ZORVO_CLASS(BaseMeshEffect, UIComponentBase)

    Ref<Graphic> get_graphic();
    void ModifyMesh(const Ref<Mesh>& mesh) override;
    void ModifyMesh(VertexHelper& vertices) override = 0;
    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;

protected:
    void DirtyGraphic();
    Ref<Graphic> m_Graphic;
};

#define ZORVO_UI_SHADOW_FIELDS(F)                                                                \
    F(Color, m_EffectColor, ::System::Fields::Private | UIFieldSerialized())                     \
    F(Vector2, m_EffectDistance, ::System::Fields::Private | UIFieldSerialized())                \
    F(System::Boolean, m_UseGraphicAlpha, ::System::Fields::Private | UIFieldSerialized())

System::FieldSpec UIFieldSerialized();

class Shadow : public BaseMeshEffect
{
    ZORVO_CLASS(Shadow, BaseMeshEffect)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_SHADOW_FIELDS)

    void Ctor();
    Color get_effectColor() const { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() const { return m_EffectDistance; }
    // Each component clamped to -600..600; an equal value changes nothing.
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() const { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    // Appends the unshifted copies of [start, end) and turns the originals into the shadow.
    void AppendShadowCopyInPlace(UIVertexList& vertices, Color32 colour, int32_t start, int32_t end, float x, float y);
    void AppendShadowCopy(UIVertexList& vertices, Color32 colour, int32_t start, int32_t end, float x, float y);
    void ModifyMesh(VertexHelper& vertices) override;
    using BaseMeshEffect::ModifyMesh;
};

class Outline : public Shadow
{
    ZORVO_CLASS(Outline, Shadow)
    void ModifyMesh(VertexHelper& vertices) override;
    using BaseMeshEffect::ModifyMesh;
};

class PositionAsUV1 : public BaseMeshEffect
{
    ZORVO_CLASS(PositionAsUV1, BaseMeshEffect)
    void ModifyMesh(VertexHelper& vertices) override;
    using BaseMeshEffect::ModifyMesh;
};
} // namespace ZorvoEngine::UI
