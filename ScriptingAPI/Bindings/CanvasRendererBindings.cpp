#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <algorithm>
#include <cstddef>

namespace ZorvoEngine
{
using namespace System;

namespace
{
UI::CanvasRenderer& CanvasRendererSelf(ScriptingObjectPtr self)
{
    ::Object* object = ScriptingNativeObjectOrThrow(self);
    // The exact class first: the class walk of the cast is a good part of a small call.
    auto* native = object->GetCachedClassID() == ClassID_CanvasRenderer ? static_cast<UI::CanvasRenderer*>(object)
                                                                       : dynamic_object_cast<UI::CanvasRenderer>(object);
    if (native == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    return *native;
}

// The engine object of a script reference, none for null or a destroyed object.
template<class T>
T* CanvasRendererArgument(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? dynamic_object_cast<T>(FindObjectInRegistry(GetManagedInstanceID(wrapper))) : nullptr;
}

template<class T>
List<T>& CanvasRendererList(List<T>* list)
{
    if (list == nullptr)
        ThrowNullReferenceException();
    return *list;
}

void CanvasRenderer_SetColor(ScriptingObjectPtr self, const Color* color)
{
    const float c[4] = {color->r, color->g, color->b, color->a};
    CanvasRendererSelf(self).SetColor(c);
}
Color CanvasRenderer_GetColor(ScriptingObjectPtr self)
{
    float c[4];
    CanvasRendererSelf(self).GetColor(c);
    return Color{c[0], c[1], c[2], c[3]};
}
void CanvasRenderer_EnableRectClipping(ScriptingObjectPtr self, const Rect* rect)
{
    CanvasRendererSelf(self).EnableRectClipping(Rectf(rect->m_XMin, rect->m_YMin, rect->m_Width, rect->m_Height));
}
void CanvasRenderer_DisableRectClipping(ScriptingObjectPtr self) { CanvasRendererSelf(self).DisableRectClipping(); }
void CanvasRenderer_set_hasPopInstruction(ScriptingObjectPtr self, int32_t value)
{
    CanvasRendererSelf(self).SetHasPopInstruction(value != 0);
}
int32_t CanvasRenderer_get_materialCount(ScriptingObjectPtr self) { return CanvasRendererSelf(self).GetMaterialCount(); }
void CanvasRenderer_set_materialCount(ScriptingObjectPtr self, int32_t count) { CanvasRendererSelf(self).SetMaterialCount(count); }
void CanvasRenderer_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    CanvasRendererSelf(self).SetMaterial(CanvasRendererArgument<::Material>(material), index);
}
void CanvasRenderer_set_popMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    CanvasRendererSelf(self).SetPopMaterialCount(count);
}
void CanvasRenderer_SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    CanvasRendererSelf(self).SetPopMaterial(CanvasRendererArgument<::Material>(material), index);
}
void CanvasRenderer_SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    UI::CanvasRenderer& renderer = CanvasRendererSelf(self);
    ::Texture* native = CanvasRendererArgument<::Texture>(texture);
    if (native == nullptr)
    {
        renderer.SetTexture(0, false);
        return;
    }
    // Alpha-only: a 2D texture (exactly) of the alpha format.
    const bool alpha = native->GetClassID() == ClassID_Texture2D && static_cast<Texture2D*>(native)->GetTextureFormat() == 1;
    renderer.SetTexture(int(native->GetTextureID()), alpha);
}
void CanvasRenderer_SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    CanvasRendererSelf(self).SetMesh(CanvasRendererArgument<::Mesh>(mesh));
}
void CanvasRenderer_Clear(ScriptingObjectPtr self) { CanvasRendererSelf(self).Clear(); }
int32_t CanvasRenderer_get_cull(ScriptingObjectPtr self) { return CanvasRendererSelf(self).GetCull() ? 1 : 0; }
void CanvasRenderer_set_cull(ScriptingObjectPtr self, int32_t cull) { CanvasRendererSelf(self).SetCull(cull != 0); }
int32_t CanvasRenderer_get_absoluteDepth(ScriptingObjectPtr self) { return CanvasRendererSelf(self).GetAbsoluteDepth(); }
int32_t CanvasRenderer_get_hasMoved(ScriptingObjectPtr self) { return CanvasRendererSelf(self).HasMoved() ? 1 : 0; }

template<class T, class Field>
void CanvasSplitStream(List<T>& out, const UIVertex* vertices, int32_t n, Field field)
{
    T* data = PrepareScriptListForCopy(out, n);
    for (int32_t k = 0; k < n; ++k)
        data[k] = vertices[k].*field;
}

void CanvasRenderer_SplitUIVertexStreamsInternal(CanvasRenderer::Vertices* vertexList, CanvasRenderer::Vector3s* positions,
                                                 CanvasRenderer::Colors* colors, CanvasRenderer::Vector2s* uv0s,
                                                 CanvasRenderer::Vector2s* uv1s, CanvasRenderer::Vector3s* normals,
                                                 CanvasRenderer::Vector4s* tangents)
{
    CanvasRenderer::Vertices& vertices = CanvasRendererList(vertexList);
    List<Vector3>& p = CanvasRendererList(positions);
    List<Vector3>& nrm = CanvasRendererList(normals);
    List<Color32>& c = CanvasRendererList(colors);
    List<Vector2>& u0 = CanvasRendererList(uv0s);
    List<Vector2>& u1 = CanvasRendererList(uv1s);
    List<Vector4>& t = CanvasRendererList(tangents);
    const int32_t n = vertices.Count();
    const UIVertex* v = n > 0 ? vertices._items->Data() : nullptr;
    CanvasSplitStream(p, v, n, &UIVertex::position);
    CanvasSplitStream(nrm, v, n, &UIVertex::normal);
    CanvasSplitStream(c, v, n, &UIVertex::color);
    CanvasSplitStream(u0, v, n, &UIVertex::uv0);
    CanvasSplitStream(u1, v, n, &UIVertex::uv1);
    CanvasSplitStream(t, v, n, &UIVertex::tangent);
}

void CanvasRenderer_SplitIndiciesStreamsInternal(CanvasRenderer::Vertices* vertexList, CanvasRenderer::Indices* indexList)
{
    const int32_t n = CanvasRendererList(vertexList).Count();
    int32_t* indices = PrepareScriptListForCopy(CanvasRendererList(indexList), n);
    for (int32_t k = 0; k < n; ++k)
        indices[k] = k;
}

// Element k of a stream list; an index outside the list's elements raises the index error.
template<class T>
const T& CanvasStreamAt(const List<T>& list, int32_t k)
{
    if (k < 0 || k >= list.Count())
        ThrowIndexOutOfRangeException();
    return list._items->Data()[k];
}

void CanvasRenderer_CreateUIVertexStreamInternal(CanvasRenderer::Vertices* vertexList, CanvasRenderer::Vector3s* positions,
                                                 CanvasRenderer::Colors* colors, CanvasRenderer::Vector2s* uv0s,
                                                 CanvasRenderer::Vector2s* uv1s, CanvasRenderer::Vector3s* normals,
                                                 CanvasRenderer::Vector4s* tangents, CanvasRenderer::Indices* indexList)
{
    CanvasRenderer::Vertices& vertices = CanvasRendererList(vertexList);
    const List<Vector3>& p = CanvasRendererList(positions);
    const List<Vector3>& nrm = CanvasRendererList(normals);
    const List<Color32>& c = CanvasRendererList(colors);
    const List<Vector2>& u0 = CanvasRendererList(uv0s);
    const List<Vector2>& u1 = CanvasRendererList(uv1s);
    const List<Vector4>& t = CanvasRendererList(tangents);
    const List<int32_t>& indices = CanvasRendererList(indexList);
    const int32_t m = indices.Count();
    // Every index is checked before the vertex list changes.
    for (int32_t j = 0; j < m; ++j)
    {
        const int32_t k = indices._items->Data()[j];
        CanvasStreamAt(p, k), CanvasStreamAt(nrm, k), CanvasStreamAt(c, k), CanvasStreamAt(u0, k), CanvasStreamAt(u1, k),
            CanvasStreamAt(t, k);
    }
    UIVertex* out = PrepareScriptListForCopy(vertices, m);
    for (int32_t j = 0; j < m; ++j)
    {
        const int32_t k = indices._items->Data()[j];
        out[j] = UIVertex{p._items->Data()[k], nrm._items->Data()[k], c._items->Data()[k], u0._items->Data()[k],
                          u1._items->Data()[k], t._items->Data()[k]};
    }
}
} // namespace

ZORVO_DEFINE_CLASS_IN(CanvasRenderer, "ZorvoEngine.dll", "ZorvoEngine", "CanvasRenderer")
{
}

void CanvasRenderer::SetColor(const Color& color)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, const Color*), "ZorvoEngine.CanvasRenderer::INTERNAL_CALL_SetColor()")(this, &color);
}
Color CanvasRenderer::GetColor()
{
    return ZORVO_ICALL(Color(ScriptingObjectPtr), "ZorvoEngine.CanvasRenderer::GetColor()")(this);
}
void CanvasRenderer::EnableRectClipping(const Rect& rect)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, const Rect*), "ZorvoEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping()")(this, &rect);
}
void CanvasRenderer::DisableRectClipping()
{
    ZORVO_ICALL(void(ScriptingObjectPtr), "ZorvoEngine.CanvasRenderer::DisableRectClipping()")(this);
}
void CanvasRenderer::set_hasPopInstruction(bool value)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, int32_t), "ZorvoEngine.CanvasRenderer::set_hasPopInstruction()")(this, value ? 1 : 0);
}
int32_t CanvasRenderer::get_materialCount()
{
    return ZORVO_ICALL(int32_t(ScriptingObjectPtr), "ZorvoEngine.CanvasRenderer::get_materialCount()")(this);
}
void CanvasRenderer::set_materialCount(int32_t count)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, int32_t), "ZorvoEngine.CanvasRenderer::set_materialCount()")(this, count);
}
void CanvasRenderer::SetMaterial(Object* material, int32_t index)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, ScriptingObjectPtr, int32_t), "ZorvoEngine.CanvasRenderer::SetMaterial()")(this, material, index);
}
void CanvasRenderer::SetMaterial(Object* material, Object* texture)
{
    set_materialCount(std::max(1, get_materialCount()));
    SetMaterial(material, 0);
    SetTexture(texture);
}
void CanvasRenderer::set_popMaterialCount(int32_t count)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, int32_t), "ZorvoEngine.CanvasRenderer::set_popMaterialCount()")(this, count);
}
void CanvasRenderer::SetPopMaterial(Object* material, int32_t index)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, ScriptingObjectPtr, int32_t), "ZorvoEngine.CanvasRenderer::SetPopMaterial()")(this, material, index);
}
void CanvasRenderer::SetTexture(Object* texture)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, ScriptingObjectPtr), "ZorvoEngine.CanvasRenderer::SetTexture()")(this, texture);
}
void CanvasRenderer::SetMesh(Object* mesh)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, ScriptingObjectPtr), "ZorvoEngine.CanvasRenderer::SetMesh()")(this, mesh);
}
bool CanvasRenderer::SetGeometry(Vector3s& positions, Colors& colors, Vector2s& uv0s, Vector2s& uv1s, Vector3s& normals,
                                 Vector4s& tangents, Indices& indices)
{
    const int32_t n = positions.get_Count();
    if (n >= 65000 || colors.get_Count() != n || uv0s.get_Count() != n || uv1s.get_Count() != n ||
        normals.get_Count() != n || tangents.get_Count() != n || indices.get_Count() % 3 != 0)
        return false;
    static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Vector2) == sizeof(Vector2f) &&
                      sizeof(Vector4) == sizeof(Vector4f) && sizeof(Color32) == sizeof(ColorRGBA32),
                  "script streams have the native layouts");
    const int32_t indexCount = indices.get_Count();
    const int32_t* index = indexCount > 0 ? indices._items->Data() : nullptr;
    for (int32_t i = 0; i < indexCount; ++i)
        if (uint32_t(index[i]) >= uint32_t(n))
            return false;
    SetGeometry(n, positions._items ? positions._items->Data() : nullptr, colors._items ? colors._items->Data() : nullptr,
                uv0s._items ? uv0s._items->Data() : nullptr, uv1s._items ? uv1s._items->Data() : nullptr,
                normals._items ? normals._items->Data() : nullptr, tangents._items ? tangents._items->Data() : nullptr, index,
                indexCount);
    return true;
}
void CanvasRenderer::SetGeometry(int32_t n, const Vector3* positions, const Color32* colors, const Vector2* uv0s,
                                 const Vector2* uv1s, const Vector3* normals, const Vector4* tangents, const int32_t* indices,
                                 int32_t indexCount)
{
    UI::CanvasGeometryInput input;
    if (n > 0)
    {
        input.vertexCount = uint32_t(n);
        input.positions = reinterpret_cast<const Vector3f*>(positions);
        input.colors = reinterpret_cast<const ColorRGBA32*>(colors);
        input.uv0 = reinterpret_cast<const Vector2f*>(uv0s);
        input.uv1 = reinterpret_cast<const Vector2f*>(uv1s);
        input.normals = reinterpret_cast<const Vector3f*>(normals);
        input.tangents = reinterpret_cast<const Vector4f*>(tangents);
        input.indices = indexCount > 0 ? indices : nullptr;
        input.indexCount = uint32_t(indexCount);
    }
    CanvasRendererSelf(this).SetGeometry(input);
}
void CanvasRenderer::SetQuads(const CanvasQuadValues* quads, int32_t count)
{
    static_assert(sizeof(CanvasQuadValues) == sizeof(UI::CanvasQuad) && offsetof(CanvasQuadValues, uvMax) == offsetof(UI::CanvasQuad, uvMax) &&
                      offsetof(CanvasQuadValues, colour) == offsetof(UI::CanvasQuad, color),
                  "script quads have the native layout");
    CanvasRendererSelf(this).SetQuads(reinterpret_cast<const UI::CanvasQuad*>(quads), uint32_t(std::max(count, 0)));
}
bool CanvasRenderer::IsCulled()
{
    return CanvasRendererSelf(this).GetCull();
}
void CanvasRenderer::Clear() { ZORVO_ICALL(void(ScriptingObjectPtr), "ZorvoEngine.CanvasRenderer::Clear()")(this); }
bool CanvasRenderer::get_cull() { return ZORVO_ICALL(int32_t(ScriptingObjectPtr), "ZorvoEngine.CanvasRenderer::get_cull()")(this) != 0; }
void CanvasRenderer::set_cull(bool cull)
{
    ZORVO_ICALL(void(ScriptingObjectPtr, int32_t), "ZorvoEngine.CanvasRenderer::set_cull()")(this, cull ? 1 : 0);
}
int32_t CanvasRenderer::get_absoluteDepth()
{
    return ZORVO_ICALL(int32_t(ScriptingObjectPtr), "ZorvoEngine.CanvasRenderer::get_absoluteDepth()")(this);
}
bool CanvasRenderer::get_hasMoved()
{
    return ZORVO_ICALL(int32_t(ScriptingObjectPtr), "ZorvoEngine.CanvasRenderer::get_hasMoved()")(this) != 0;
}

void CanvasRenderer::SplitUIVertexStreams(Vertices* vertices, Vector3s* positions, Colors* colors, Vector2s* uv0s, Vector2s* uv1s,
                                          Vector3s* normals, Vector4s* tangents, Indices* indices)
{
    SplitUIVertexStreams(vertices, positions, colors, uv0s, uv1s, normals, tangents);
    ZORVO_ICALL(void(Vertices*, Indices*), "ZorvoEngine.CanvasRenderer::SplitIndiciesStreamsInternal()")(vertices, indices);
}
void CanvasRenderer::SplitUIVertexStreams(Vertices* vertices, Vector3s* positions, Colors* colors, Vector2s* uv0s, Vector2s* uv1s,
                                          Vector3s* normals, Vector4s* tangents)
{
    ZORVO_ICALL(void(Vertices*, Vector3s*, Colors*, Vector2s*, Vector2s*, Vector3s*, Vector4s*),
                "ZorvoEngine.CanvasRenderer::SplitUIVertexStreamsInternal()")(vertices, positions, colors, uv0s, uv1s, normals, tangents);
}
void CanvasRenderer::CreateUIVertexStream(Vertices* vertices, Vector3s* positions, Colors* colors, Vector2s* uv0s, Vector2s* uv1s,
                                          Vector3s* normals, Vector4s* tangents, Indices* indices)
{
    ZORVO_ICALL(void(Vertices*, Vector3s*, Colors*, Vector2s*, Vector2s*, Vector3s*, Vector4s*, Indices*),
                "ZorvoEngine.CanvasRenderer::CreateUIVertexStreamInternal()")(vertices, positions, colors, uv0s, uv1s, normals,
                                                                               tangents, indices);
}

void RegisterCanvasRendererInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::INTERNAL_CALL_SetColor", &CanvasRenderer_SetColor);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::GetColor", &CanvasRenderer_GetColor);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping", &CanvasRenderer_EnableRectClipping);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::DisableRectClipping", &CanvasRenderer_DisableRectClipping);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::set_hasPopInstruction", &CanvasRenderer_set_hasPopInstruction);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::get_materialCount", &CanvasRenderer_get_materialCount);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::set_materialCount", &CanvasRenderer_set_materialCount);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::SetMaterial", &CanvasRenderer_SetMaterial);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::set_popMaterialCount", &CanvasRenderer_set_popMaterialCount);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::SetPopMaterial", &CanvasRenderer_SetPopMaterial);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::SetTexture", &CanvasRenderer_SetTexture);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::SetMesh", &CanvasRenderer_SetMesh);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::Clear", &CanvasRenderer_Clear);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::get_cull", &CanvasRenderer_get_cull);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::set_cull", &CanvasRenderer_set_cull);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::get_absoluteDepth", &CanvasRenderer_get_absoluteDepth);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::get_hasMoved", &CanvasRenderer_get_hasMoved);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::SplitUIVertexStreamsInternal", &CanvasRenderer_SplitUIVertexStreamsInternal);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::SplitIndiciesStreamsInternal", &CanvasRenderer_SplitIndiciesStreamsInternal);
    RegisterTypedInternalCall("ZorvoEngine.CanvasRenderer::CreateUIVertexStreamInternal", &CanvasRenderer_CreateUIVertexStreamInternal);
}
} // namespace ZorvoEngine
