#include "ScriptingAPI/UI/VertexHelper.h"

#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Graphic.h"

#include <algorithm>

namespace ZorvoEngine::UI
{
System::FieldSpec UIFieldSerialized()
{
    return UISerialized(nullptr);
}

// ---- vertex buffer ----

VertexHelper::VertexHelper()
    : m_Positions(ListRecycler<Vector3>::Get()),
      m_Colours(ListRecycler<Color32>::Get()),
      m_Uv0s(ListRecycler<Vector2>::Get()),
      m_Uv1s(ListRecycler<Vector2>::Get()),
      m_Normals(ListRecycler<Vector3>::Get()),
      m_Tangents(ListRecycler<Vector4>::Get()),
      m_Indices(ListRecycler<int32_t>::Get())
{
}

namespace
{
template<class T>
void VertexHelperFill(System::List<T>& list, const Ref<System::Array<T>>& values)
{
    if (values.GetObject() == nullptr)
        return;
    for (int32_t i = 0; i < values->GetLength(); ++i)
        list.Add((*values)[i]);
}
} // namespace

VertexHelper::VertexHelper(const Ref<Mesh>& mesh) : VertexHelper()
{
    VertexHelperFill(*m_Positions, mesh->get_vertices());
    VertexHelperFill(*m_Colours, mesh->get_colors32());
    VertexHelperFill(*m_Uv0s, mesh->get_uv());
    VertexHelperFill(*m_Uv1s, mesh->get_uv2());
    VertexHelperFill(*m_Normals, mesh->get_normals());
    VertexHelperFill(*m_Tangents, mesh->get_tangents());
    VertexHelperFill(*m_Indices, mesh->GetIndices(0));
}

VertexHelper::~VertexHelper()
{
    Dispose();
}

void VertexHelper::Clear()
{
    m_Positions->Clear();
    m_Colours->Clear();
    m_Uv0s->Clear();
    m_Uv1s->Clear();
    m_Normals->Clear();
    m_Tangents->Clear();
    m_Indices->Clear();
}

void VertexHelper::ReadVertex(UIVertex& vertex, int32_t i) const
{
    vertex.position = (*m_Positions)[i];
    vertex.color = (*m_Colours)[i];
    vertex.uv0 = (*m_Uv0s)[i];
    vertex.uv1 = (*m_Uv1s)[i];
    vertex.normal = (*m_Normals)[i];
    vertex.tangent = (*m_Tangents)[i];
}

void VertexHelper::WriteVertex(const UIVertex& vertex, int32_t i)
{
    (*m_Positions)[i] = vertex.position;
    (*m_Colours)[i] = vertex.color;
    (*m_Uv0s)[i] = vertex.uv0;
    (*m_Uv1s)[i] = vertex.uv1;
    (*m_Normals)[i] = vertex.normal;
    (*m_Tangents)[i] = vertex.tangent;
}

void VertexHelper::AppendVertex(Vector3 position, Color32 colour, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
{
    m_Positions->Add(position);
    m_Colours->Add(colour);
    m_Uv0s->Add(uv0);
    m_Uv1s->Add(uv1);
    m_Normals->Add(normal);
    m_Tangents->Add(tangent);
}

void VertexHelper::AppendTriangle(int32_t i0, int32_t i1, int32_t i2)
{
    m_Indices->Add(i0);
    m_Indices->Add(i1);
    m_Indices->Add(i2);
}

void VertexHelper::AppendQuad(const Ref<System::Array<UIVertex>>& quad)
{
    if (quad->GetLength() < 4)
        System::ThrowIndexOutOfRangeException();
    AppendQuad(quad->Data());
}

void VertexHelper::AppendQuad(const UIVertex* quad)
{
    const int32_t start = get_vertexCount();
    for (int32_t i = 0; i < 4; ++i)
        AppendVertex(quad[i]);
    AppendTriangle(start, start + 1, start + 2);
    AppendTriangle(start + 2, start + 3, start);
}

void VertexHelper::AppendVertexStream(const Ref<UIVertexList>& vertices, const Ref<System::List<int32_t>>& indices)
{
    if (vertices.GetObject() != nullptr)
    {
        // Appended after what the streams hold.
        for (int32_t i = 0; i < vertices->get_Count(); ++i)
            AppendVertex((*vertices)[i]);
    }
    if (indices.GetObject() != nullptr)
        for (int32_t i = 0; i < indices->get_Count(); ++i)
            m_Indices->Add((*indices)[i]);
}

void VertexHelper::AppendTriangleStream(const Ref<UIVertexList>& vertices)
{
    CanvasRenderer::SplitUIVertexStreams(vertices.Get(), m_Positions.Get(), m_Colours.Get(), m_Uv0s.Get(), m_Uv1s.Get(),
                                         m_Normals.Get(), m_Tangents.Get(), m_Indices.Get());
}

void VertexHelper::CopyToTriangleStream(const Ref<UIVertexList>& output) const
{
    CanvasRenderer::CreateUIVertexStream(output.Get(), m_Positions.Get(), m_Colours.Get(), m_Uv0s.Get(), m_Uv1s.Get(),
                                         m_Normals.Get(), m_Tangents.Get(), m_Indices.Get());
}

void VertexHelper::WriteToMesh(const Ref<Mesh>& mesh) const
{
    mesh->Clear();
    if (get_vertexCount() >= 65000)
        System::ThrowArgumentException("Mesh can not have more than 65000 vertices", nullptr);
    mesh->SetVertices(m_Positions);
    mesh->SetColors32(m_Colours);
    mesh->SetUV(0, m_Uv0s);
    mesh->SetUV(1, m_Uv1s);
    mesh->SetNormals(m_Normals);
    mesh->SetTangents(m_Tangents);
    mesh->SetTriangles(m_Indices, 0);
    mesh->RecalculateBounds();
}

bool VertexHelper::WriteToRenderer(CanvasRenderer& renderer) const
{
    return renderer.SetGeometry(*m_Positions, *m_Colours, *m_Uv0s, *m_Uv1s, *m_Normals, *m_Tangents, *m_Indices);
}

__attribute__((noinline)) void InPlaceGeometry::Grow()
{
    m_Quads.resize(std::max<size_t>(16, m_Quads.size() * 2));
}

void InPlaceGeometry::WriteToRenderer(CanvasRenderer& renderer)
{
    renderer.SetQuads(m_Quads.data(), int32_t(m_Count));
}

void VertexHelper::Dispose()
{
    if (m_Positions.GetObject() == nullptr)
        return;
    ListRecycler<Vector3>::Release(m_Positions);
    ListRecycler<Color32>::Release(m_Colours);
    ListRecycler<Vector2>::Release(m_Uv0s);
    ListRecycler<Vector2>::Release(m_Uv1s);
    ListRecycler<Vector3>::Release(m_Normals);
    ListRecycler<Vector4>::Release(m_Tangents);
    ListRecycler<int32_t>::Release(m_Indices);
    m_Positions = nullptr;
    m_Colours = nullptr;
    m_Uv0s = nullptr;
    m_Uv1s = nullptr;
    m_Normals = nullptr;
    m_Tangents = nullptr;
    m_Indices = nullptr;
}

ZORVO_DEFINE_UI_INTERFACE(IMeshModifier) {}

// ---- mesh effects ----

ZORVO_DEFINE_UI_CLASS(BaseMeshEffect)
{
    b.Interface(IMeshModifier::StaticClass());
}

Ref<Graphic> BaseMeshEffect::get_graphic()
{
    if (!m_Graphic)
        m_Graphic = get_gameObject()->GetComponent<Graphic>();
    return m_Graphic;
}

void BaseMeshEffect::DirtyGraphic()
{
    if (Ref<Graphic> graphic = get_graphic())
        graphic->MarkVerticesDirty();
}

void BaseMeshEffect::ModifyMesh(const Ref<Mesh>& mesh)
{
    VertexHelper vertices(mesh);
    ModifyMesh(vertices);
    vertices.WriteToMesh(mesh);
}

void BaseMeshEffect::OnEnable()
{
    UIComponentBase::OnEnable();
    DirtyGraphic();
}

void BaseMeshEffect::OnDisable()
{
    DirtyGraphic();
    UIComponentBase::OnDisable();
}

void BaseMeshEffect::OnDidApplyAnimationProperties()
{
    DirtyGraphic();
    UIComponentBase::OnDidApplyAnimationProperties();
}

ZORVO_DEFINE_UI_CLASS(Shadow)
{
    ZORVO_FIELDS(ZORVO_UI_SHADOW_FIELDS)
    ZORVO_CTOR()
}

void Shadow::Ctor()
{
    m_EffectColor = Color::Make(0.0f, 0.0f, 0.0f, 0.5f);
    m_EffectDistance = Vector2{1.0f, -1.0f};
    m_UseGraphicAlpha = true;
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    DirtyGraphic();
}

void Shadow::set_effectDistance(Vector2 value)
{
    value.x = std::max(std::min(value.x, 600.0f), -600.0f);
    value.y = std::max(std::min(value.y, 600.0f), -600.0f);
    if (m_EffectDistance == value)
        return;
    m_EffectDistance = value;
    DirtyGraphic();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    DirtyGraphic();
}

void Shadow::AppendShadowCopyInPlace(UIVertexList& vertices, Color32 colour, int32_t start, int32_t end, float x, float y)
{
    if (vertices.get_Capacity() < vertices.get_Count() * 2)
        vertices.set_Capacity(vertices.get_Count() * 2);
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex v = vertices[i];
        vertices.Add(v);
        v.position.x += x;
        v.position.y += y;
        const uint8_t sourceAlpha = v.color.a;
        v.color = colour;
        if (m_UseGraphicAlpha)
            v.color.a = uint8_t(uint32_t(colour.a) * uint32_t(sourceAlpha) / 255u);
        vertices[i] = v;
    }
}

void Shadow::AppendShadowCopy(UIVertexList& vertices, Color32 colour, int32_t start, int32_t end, float x, float y)
{
    AppendShadowCopyInPlace(vertices, colour, start, end, x, y);
}

void Shadow::ModifyMesh(VertexHelper& vertices)
{
    if (!IsActive())
        return;
    Ref<UIVertexList> list = ListRecycler<UIVertex>::Get();
    vertices.CopyToTriangleStream(list);
    AppendShadowCopy(*list, Color32::FromColor(m_EffectColor), 0, list->get_Count(), m_EffectDistance.x, m_EffectDistance.y);
    vertices.Clear();
    vertices.AppendTriangleStream(list);
    ListRecycler<UIVertex>::Release(list);
}

ZORVO_DEFINE_UI_CLASS(Outline) {}

void Outline::ModifyMesh(VertexHelper& vertices)
{
    if (!IsActive())
        return;
    Ref<UIVertexList> list = ListRecycler<UIVertex>::Get();
    vertices.CopyToTriangleStream(list);
    if (list->get_Capacity() < list->get_Count() * 5)
        list->set_Capacity(list->get_Count() * 5);
    const Vector2 d = m_EffectDistance;
    const int32_t n = list->get_Count();
    const Color32 colour = Color32::FromColor(m_EffectColor);
    AppendShadowCopyInPlace(*list, colour, 0, n, d.x, d.y);
    AppendShadowCopyInPlace(*list, colour, n, 2 * n, d.x, -d.y);
    AppendShadowCopyInPlace(*list, colour, 2 * n, 3 * n, -d.x, d.y);
    AppendShadowCopyInPlace(*list, colour, 3 * n, 4 * n, -d.x, -d.y);
    vertices.Clear();
    vertices.AppendTriangleStream(list);
    ListRecycler<UIVertex>::Release(list);
}

ZORVO_DEFINE_UI_CLASS(PositionAsUV1) {}

void PositionAsUV1::ModifyMesh(VertexHelper& vertices)
{
    UIVertex vertex{};
    for (int32_t i = 0; i < vertices.get_vertexCount(); ++i)
    {
        vertices.ReadVertex(vertex, i);
        vertex.uv1 = Vector2{vertex.position.x, vertex.position.y};
        vertices.WriteVertex(vertex, i);
    }
}
} // namespace ZorvoEngine::UI
