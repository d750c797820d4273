// The script rect transform's layout helpers, the rect transform utility and the script canvas.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/RectTransform.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using System::Ref;

namespace
{
struct ScriptRectNode
{
    Zorvo::GameObject* go;
    UI::RectTransform* native;
    ZorvoEngine::RectTransform* script;
};

ScriptRectNode MakeScriptRectNode(const char* name, ScriptRectNode* parent = nullptr)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "RectTransform", nullptr);
    UI::RectTransform* rect = UI::AsRectTransform(go->GetComponentPtrAtIndex(0));
    if (parent != nullptr)
        rect->SetParent(parent->native, kTransformLocalPositionStays);
    return {go, rect, dynamic_cast<ZorvoEngine::RectTransform*>(static_cast<System::Object*>(GetScriptingObjectOf(rect)))};
}

// The rectangle's corners in the parent's space: (min x, min y, max x, max y).
std::vector<float> ScriptRectCorners(ZorvoEngine::RectTransform& t)
{
    const ZorvoEngine::Rect r = t.get_rect();
    const ZorvoEngine::Vector3 p = t.get_localPosition();
    return {p.x + r.m_XMin, p.y + r.m_YMin, p.x + r.m_XMin + r.m_Width, p.y + r.m_YMin + r.m_Height};
}
} // namespace

TEST(RectTransformScript, OffsetsMoveOneCornerForAnyPivot)
{
    ScriptRectNode parent = MakeScriptRectNode("parent");
    ASSERT_NE(parent.script, nullptr) << "rect transforms get the script class";
    parent.script->set_sizeDelta({200, 100});
    ScriptRectNode child = MakeScriptRectNode("child", &parent);
    for (const ZorvoEngine::Vector2 pivot : {ZorvoEngine::Vector2{0.5f, 0.5f}, {0, 1}, {0.25f, 0.75f}})
    {
        child.script->set_pivot(pivot);
        child.script->set_sizeDelta({40, 20});
        child.script->set_anchoredPosition({10, 5});
        const std::vector<float> before = ScriptRectCorners(*child.script);
        child.script->SetMinOffset({-30, -40});
        std::vector<float> after = ScriptRectCorners(*child.script);
        EXPECT_NEAR(after[2], before[2], 1e-4f) << pivot.x;
        EXPECT_NEAR(after[3], before[3], 1e-4f) << pivot.x;
        EXPECT_NEAR(after[0], -30.0f, 1e-4f) << pivot.x;
        EXPECT_NEAR(after[1], -40.0f, 1e-4f) << pivot.x;
        child.script->SetMaxOffset({60, 70});
        after = ScriptRectCorners(*child.script);
        EXPECT_NEAR(after[0], -30.0f, 1e-4f) << pivot.x;
        EXPECT_NEAR(after[1], -40.0f, 1e-4f) << pivot.x;
        EXPECT_NEAR(after[2], 60.0f, 1e-4f) << pivot.x;
        EXPECT_NEAR(after[3], 70.0f, 1e-4f) << pivot.x;
    }
    DestroyGameObjectHierarchy(*parent.go);
}

TEST(RectTransformScript, EdgeInsetAxisSizeAndParentSize)
{
    ScriptRectNode parent = MakeScriptRectNode("parent");
    parent.script->set_sizeDelta({300, 200});
    ScriptRectNode child = MakeScriptRectNode("child", &parent);
    child.script->set_pivot({0.5f, 0.5f});
    child.script->SetEdgeInsetAndSize(2, 10, 50);
    EXPECT_FLOAT_EQ(child.script->get_anchorMin().y, 1.0f);
    EXPECT_FLOAT_EQ(child.script->get_anchorMax().y, 1.0f);
    EXPECT_FLOAT_EQ(child.script->get_sizeDelta().y, 50.0f);
    EXPECT_FLOAT_EQ(child.script->get_anchoredPosition().y, -35.0f);
    child.script->set_pivot({0, 0.5f});
    child.script->SetEdgeInsetAndSize(0, 10, 50);
    EXPECT_FLOAT_EQ(child.script->get_anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(child.script->get_anchorMax().x, 0.0f);
    EXPECT_FLOAT_EQ(child.script->get_anchoredPosition().x, 10.0f);

    EXPECT_FLOAT_EQ(child.script->GetParentSize().x, 300.0f);
    child.script->set_anchorMin({0, 0});
    child.script->set_anchorMax({0.5f, 1});
    child.script->SetAxisSize(0, 200);
    EXPECT_FLOAT_EQ(child.script->get_sizeDelta().x, 50.0f) << "200 - 300 x 0.5";
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { child.script->SetAxisSize(2, 1); }).rfind("IndexOutOfRangeException", 0), 0u);

    // Under a plain transform the parent size is (0, 0).
    Zorvo::GameObject* plain = CreateGameObjectWithComponents("plain", "Transform", nullptr);
    child.native->SetParent(static_cast<Transform*>(plain->GetTransform()), kTransformLocalPositionStays);
    EXPECT_FLOAT_EQ(child.script->GetParentSize().x, 0.0f);
    child.script->SetAxisSize(1, 80);
    EXPECT_FLOAT_EQ(child.script->get_sizeDelta().y, 80.0f);
    DestroyGameObjectHierarchy(*plain);
    DestroyGameObjectHierarchy(*parent.go);
}

TEST(RectTransformScript, CornersAndScreenPointsWithoutACamera)
{
    ScriptRectNode node = MakeScriptRectNode("node");
    node.script->set_sizeDelta({20, 10});
    node.script->set_pivot({0, 0});
    node.script->set_position({100, 50, 0});
    Ref<System::Array<ZorvoEngine::Vector3>> corners = System::Array<ZorvoEngine::Vector3>::New(4);
    node.script->GetWorldCornerPoints(corners.Get());
    EXPECT_FLOAT_EQ(corners->Data()[2].x, 120.0f);
    EXPECT_FLOAT_EQ(corners->Data()[2].y, 60.0f);
    {
        LogCapture log;
        Ref<System::Array<ZorvoEngine::Vector3>> three = System::Array<ZorvoEngine::Vector3>::New(3);
        node.script->GetLocalCornerPoints(three.Get());
        EXPECT_EQ(log.Size(), 1u);
        EXPECT_FLOAT_EQ(three->Data()[0].x, 0.0f) << "nothing written";
    }
    struct Case
    {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{110, 55, true}, {100, 55, true}, {120, 60, true}, {99, 55, false}, {110, 61, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ZorvoEngine::RectTransformUtility::RectangleContainsScreenPoint(node.script, {c.x, c.y}, nullptr), c.inside)
            << c.x << "," << c.y;

    const ZorvoEngine::Ray ray = ZorvoEngine::RectTransformUtility::RayFromScreenPoint(nullptr, {3, 4});
    EXPECT_FLOAT_EQ(ray.get_origin().z, -100.0f);
    EXPECT_FLOAT_EQ(ray.get_direction().z, 1.0f);
    ZorvoEngine::Vector2 local{9, 9};
    EXPECT_TRUE(ZorvoEngine::RectTransformUtility::ScreenPointToLocalPoint(node.script, {105, 52}, nullptr, local));
    EXPECT_FLOAT_EQ(local.x, 5.0f);
    EXPECT_FLOAT_EQ(local.y, 2.0f);
    // A plane behind the ray's start: no plane point, (0, 0).
    node.script->set_position({100, 50, -200});
    EXPECT_FALSE(ZorvoEngine::RectTransformUtility::ScreenPointToLocalPoint(node.script, {105, 52}, nullptr, local));
    EXPECT_FLOAT_EQ(local.x, 0.0f);
    DestroyGameObjectHierarchy(*node.go);
}

TEST(RectTransformScript, MirrorAndSwapLayouts)
{
    ScriptRectNode parent = MakeScriptRectNode("parent");
    ScriptRectNode child = MakeScriptRectNode("child", &parent);
    for (ScriptRectNode* n : {&parent, &child})
    {
        n->script->set_anchorMin({0, 0});
        n->script->set_anchorMax({0, 1});
        n->script->set_pivot({0.25f, 0.5f});
        n->script->set_anchoredPosition({10, 0});
        n->script->set_sizeDelta({30, 40});
    }
    ZorvoEngine::RectTransformUtility::MirrorLayoutOnAxis(parent.script, 0, true, true);
    EXPECT_FLOAT_EQ(parent.script->get_pivot().x, 0.75f);
    EXPECT_FLOAT_EQ(parent.script->get_anchoredPosition().x, 10.0f) << "keep positioning: only the pivot";
    EXPECT_FLOAT_EQ(child.script->get_anchoredPosition().x, -10.0f) << "children never keep positioning";
    EXPECT_FLOAT_EQ(child.script->get_anchorMin().x, 1.0f);
    EXPECT_FLOAT_EQ(child.script->get_anchorMax().x, 1.0f);

    ZorvoEngine::RectTransformUtility::SwapLayoutAxes(parent.script, true, false);
    EXPECT_FLOAT_EQ(parent.script->get_sizeDelta().x, 40.0f);
    EXPECT_FLOAT_EQ(parent.script->get_sizeDelta().y, 30.0f);
    EXPECT_FLOAT_EQ(parent.script->get_anchorMax().y, 1.0f) << "anchors kept";
    ZorvoEngine::RectTransformUtility::MirrorLayoutOnAxis(nullptr, 0, false, true);
    DestroyGameObjectHierarchy(*parent.go);
}

TEST(RectTransformScript, ReapplyDrivenEvent)
{
    ScriptRectNode node = MakeScriptRectNode("node");
    int calls = 0;
    auto handler = ZorvoEngine::ReapplyDrivenProperties::New([&](Ref<ZorvoEngine::RectTransform> t) {
        calls += t.Get() == node.script ? 1 : 100;
    });
    ZorvoEngine::RectTransform::SendReapplyDrivenProperties(Ref<ZorvoEngine::RectTransform>(node.script));
    ZorvoEngine::RectTransform::add_onReapplyDriven(handler);
    ZorvoEngine::RectTransform::SendReapplyDrivenProperties(Ref<ZorvoEngine::RectTransform>(node.script));
    ZorvoEngine::RectTransform::remove_onReapplyDriven(handler);
    ZorvoEngine::RectTransform::SendReapplyDrivenProperties(Ref<ZorvoEngine::RectTransform>(node.script));
    EXPECT_EQ(calls, 1);
    DestroyGameObjectHierarchy(*node.go);
}

TEST(CanvasScript, WillRenderSubscribersRunInOrderFromTheFrame)
{
    std::string order;
    ZorvoEngine::Canvas::SendWillRenderCanvases();
    ZorvoEngine::Canvas::UpdateCanvasesNow();
    auto a = ZorvoEngine::WillRenderCanvases::New([&] { order += "A"; });
    auto b = ZorvoEngine::WillRenderCanvases::New([&] { order += "B"; });
    ZorvoEngine::Canvas::add_onWillRender(a);
    ZorvoEngine::Canvas::add_onWillRender(b);
    ZorvoEngine::Canvas::UpdateCanvasesNow();
    EXPECT_EQ(order, "AB");
    ZorvoEngine::Canvas::remove_onWillRender(a);
    order.clear();
    // The frame's canvas update reaches the event before it builds batches.
    UI::GetCanvasManagerPtr()->WillRenderCanvases();
    EXPECT_EQ(order, "B");
    ZorvoEngine::Canvas::remove_onWillRender(b);

    Zorvo::GameObject* go = CreateGameObjectWithComponents("canvas", "RectTransform", nullptr);
    auto* canvas = dynamic_cast<ZorvoEngine::Canvas*>(static_cast<System::Object*>(GetScriptingObjectOf(AddComponent(*go, ClassID_Canvas))));
    ASSERT_NE(canvas, nullptr) << "canvases get the script class";
    canvas->set_scaleFactor(2.0f);
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 2.0f);
    canvas->set_sortingOrder(5);
    EXPECT_EQ(canvas->get_sortingOrder(), 5);
    EXPECT_TRUE(canvas->get_isRootCanvas());
    DestroyGameObjectHierarchy(*go);
}
