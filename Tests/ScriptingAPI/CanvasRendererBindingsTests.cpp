// The canvas renderer through its script class: component state and the UI vertex stream conversions.
#include "Platform/Managed/Runtime.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

#include <gtest/gtest.h>

using System::List;
using System::Ref;
using ZorvoEngine::CanvasRenderer;

namespace
{
struct CanvasStreams
{
    Ref<List<ZorvoEngine::UIVertex>> vertices = List<ZorvoEngine::UIVertex>::New();
    Ref<List<ZorvoEngine::Vector3>> positions = List<ZorvoEngine::Vector3>::New();
    Ref<List<ZorvoEngine::Color32>> colors = List<ZorvoEngine::Color32>::New();
    Ref<List<ZorvoEngine::Vector2>> uv0s = List<ZorvoEngine::Vector2>::New();
    Ref<List<ZorvoEngine::Vector2>> uv1s = List<ZorvoEngine::Vector2>::New();
    Ref<List<ZorvoEngine::Vector3>> normals = List<ZorvoEngine::Vector3>::New();
    Ref<List<ZorvoEngine::Vector4>> tangents = List<ZorvoEngine::Vector4>::New();
    Ref<List<int32_t>> indices = List<int32_t>::New();

    void Split()
    {
        CanvasRenderer::SplitUIVertexStreams(vertices.Get(), positions.Get(), colors.Get(), uv0s.Get(), uv1s.Get(), normals.Get(),
                                             tangents.Get(), indices.Get());
    }
    void Create()
    {
        CanvasRenderer::CreateUIVertexStream(vertices.Get(), positions.Get(), colors.Get(), uv0s.Get(), uv1s.Get(), normals.Get(),
                                             tangents.Get(), indices.Get());
    }
};

ZorvoEngine::UIVertex CanvasStreamVertex(float k)
{
    return ZorvoEngine::UIVertex{{k, k + 1, 0}, {0, 0, -k}, {uint8_t(k), 2, 3, 4}, {k, 0}, {0, k}, {k, 0, 0, -1}};
}
} // namespace

TEST(CanvasRendererBindings, StreamsSplitAndCreateRoundTrip)
{
    CanvasStreams s;
    // Empty: every list size 0 with its version moved on.
    s.Split();
    EXPECT_EQ(s.positions->Count(), 0);
    EXPECT_EQ(s.indices->Count(), 0);
    EXPECT_EQ(s.tangents->_version, 1);

    // Four stream elements and the indices of two triangles make six vertices.
    for (int k = 0; k < 4; ++k)
    {
        const ZorvoEngine::UIVertex v = CanvasStreamVertex(float(k));
        s.positions->Add(v.position);
        s.normals->Add(v.normal);
        s.colors->Add(v.color);
        s.uv0s->Add(v.uv0);
        s.uv1s->Add(v.uv1);
        s.tangents->Add(v.tangent);
    }
    for (int32_t i : {0, 1, 2, 2, 3, 0})
        s.indices->Add(i);
    s.Create();
    ASSERT_EQ(s.vertices->Count(), 6);
    EXPECT_FLOAT_EQ(s.vertices->get_Item(4).position.x, 3.0f);
    EXPECT_EQ(s.vertices->get_Item(4).color.r, 3);
    EXPECT_FLOAT_EQ(s.vertices->get_Item(5).uv1.y, 0.0f);

    // Split again into lists whose arrays are longer: sizes 6, arrays and the elements past 6 stay.
    s.positions = List<ZorvoEngine::Vector3>::New(10);
    for (int k = 0; k < 10; ++k)
        s.positions->Add({99, 99, 99});
    System::Array<ZorvoEngine::Vector3>* array = s.positions->_items.Get();
    s.Split();
    EXPECT_EQ(s.positions->Count(), 6);
    EXPECT_EQ(s.positions->_items.Get(), array);
    EXPECT_FLOAT_EQ(array->Data()[8].x, 99.0f);
    EXPECT_FLOAT_EQ(array->Data()[4].x, 3.0f);
    EXPECT_EQ(s.colors->Count(), 6);
    ASSERT_EQ(s.indices->Count(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(s.indices->get_Item(i), i);
}

TEST(CanvasRendererBindings, BadStreamInputRaisesInsteadOfReadingOutside)
{
    CanvasStreams s;
    s.positions->Add({1, 2, 3});
    s.normals->Add({0, 0, -1});
    s.colors->Add({1, 2, 3, 4});
    s.uv0s->Add({0, 0});
    s.uv1s->Add({0, 0});
    s.tangents->Add({1, 0, 0, -1});
    s.indices->Add(0);
    s.indices->Add(1);
    s.vertices->Add(CanvasStreamVertex(7));
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { s.Create(); }).rfind("IndexOutOfRangeException", 0), 0u);
    EXPECT_EQ(s.vertices->Count(), 1) << "nothing changed";
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] {
                  CanvasRenderer::SplitUIVertexStreams(s.vertices.Get(), nullptr, s.colors.Get(), s.uv0s.Get(), s.uv1s.Get(),
                                                       s.normals.Get(), s.tangents.Get());
              }).rfind("NullReferenceException", 0),
              0u);
}

TEST(CanvasRendererBindings, ComponentStateThroughTheScriptClass)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("element", "RectTransform", nullptr);
    auto* native = static_cast<UI::CanvasRenderer*>(AddComponent(*go, ClassID_CanvasRenderer));
    // Held by reference: the wrapper must outlive the native component for the last check.
    Ref<CanvasRenderer> renderer = System::As<CanvasRenderer>(Ref<System::Object>(GetScriptingObjectOf(native)));
    ASSERT_NE(renderer.Get(), nullptr) << "canvas renderers get the script class";

    Material* a = static_cast<Material*>(ProduceObject(ClassID_Material, 0, kMemBaseObject, kCreateObjectDefault));
    Material* b = static_cast<Material*>(ProduceObject(ClassID_Material, 0, kMemBaseObject, kCreateObjectDefault));
    auto* wrapperA = static_cast<ZorvoEngine::Object*>(GetScriptingObjectOf(a));
    auto* wrapperB = static_cast<ZorvoEngine::Object*>(GetScriptingObjectOf(b));
    renderer->SetMaterial(wrapperA, static_cast<ZorvoEngine::Object*>(nullptr));
    EXPECT_EQ(renderer->get_materialCount(), 1) << "no slot: one is made";
    EXPECT_EQ(native->GetMaterialID(0), a->GetInstanceID());
    renderer->set_materialCount(3);
    renderer->SetMaterial(wrapperB, 2);
    renderer->SetMaterial(wrapperB, static_cast<ZorvoEngine::Object*>(nullptr));
    EXPECT_EQ(renderer->get_materialCount(), 3);
    EXPECT_EQ(native->GetMaterialID(0), b->GetInstanceID());

    renderer->SetColor({0.5f, 0.25f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(renderer->GetColor().g, 0.25f);
    renderer->set_cull(true);
    EXPECT_TRUE(renderer->get_cull());
    EXPECT_EQ(renderer->get_absoluteDepth(), -1) << "no canvas above";

    DestroyGameObjectHierarchy(*go);
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { renderer->get_materialCount(); }), "NullReferenceException: ");
    DeleteObject(a);
    DeleteObject(b);
}
