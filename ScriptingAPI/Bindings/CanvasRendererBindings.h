#pragma once
// The canvas renderer as script code sees it: the element's mesh, materials, texture, colour,
// clipping and cull flag, and the conversions between a flat UI vertex list and per-attribute
// streams with an index list.

#include "ScriptingAPI/Bindings/UIVertexStreams.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
class CanvasRenderer : public Component
{
    ZORVO_CLASS(CanvasRenderer, Component)

    void SetColor(const Color& color);
    Color GetColor();
    void EnableRectClipping(const Rect& rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t count);
    void SetMaterial(Object* material, int32_t index);
    // Material 0 and the texture, with at least one material slot.
    void SetMaterial(Object* material, Object* texture);
    void set_popMaterialCount(int32_t count);
    void SetPopMaterial(Object* material, int32_t index);
    void SetTexture(Object* texture);
    void SetMesh(Object* mesh);
    void Clear();
    bool get_cull();
    void set_cull(bool cull);
    int32_t get_absoluteDepth();
    bool get_hasMoved();

    using Vertices = System::List<UIVertex>;
    using Vector3s = System::List<Vector3>;
    using Colors = System::List<Color32>;
    using Vector2s = System::List<Vector2>;
    using Vector4s = System::List<Vector4>;
    using Indices = System::List<int32_t>;

    // The streams and their triangle list written straight into the renderer, no mesh in between.
    // False, with nothing changed, when they are not what a mesh would take without complaint
    // (streams of unequal lengths, 65000 vertices or more, indices outside the streams or not in
    // threes): the caller goes through a mesh then, which reports it.
    bool SetGeometry(Vector3s& positions, Colors& colors, Vector2s& uv0s, Vector2s& uv1s, Vector3s& normals,
                     Vector4s& tangents, Indices& indices);
    // The same from plain arrays the caller has checked (count streams of equal length, indices in
    // threes and within them); the cull flag read in place.
    void SetGeometry(int32_t count, const Vector3* positions, const Color32* colors, const Vector2* uv0s, const Vector2* uv1s,
                     const Vector3* normals, const Vector4* tangents, const int32_t* indices, int32_t indexCount);
    // Quads written straight into the renderer: the geometry SetGeometry makes of their four
    // vertices each (default normal, tangent and second coordinates) and two triangles.
    void SetQuads(const CanvasQuadValues* quads, int32_t count);
    bool IsCulled();
    static void SplitUIVertexStreams(Vertices* vertices, Vector3s* positions, Colors* colors, Vector2s* uv0s, Vector2s* uv1s,
                                     Vector3s* normals, Vector4s* tangents, Indices* indices);
    static void SplitUIVertexStreams(Vertices* vertices, Vector3s* positions, Colors* colors, Vector2s* uv0s, Vector2s* uv1s,
                                     Vector3s* normals, Vector4s* tangents);
    static void CreateUIVertexStream(Vertices* vertices, Vector3s* positions, Colors* colors, Vector2s* uv0s, Vector2s* uv1s,
                                     Vector3s* normals, Vector4s* tangents, Indices* indices);
};

void RegisterCanvasRendererInternalCalls();
} // namespace ZorvoEngine
