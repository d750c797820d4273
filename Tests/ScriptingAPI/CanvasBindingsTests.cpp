#include "Platform/Managed/Runtime.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

#include <gtest/gtest.h>

using SObject = ZorvoEngine::Object;

namespace
{
template<class Fn>
Fn* CanvasCall(const char* name)
{
    Fn* fn = System::ResolveTypedInternalCall<Fn>(name);
    EXPECT_NE(fn, nullptr) << name;
    return fn;
}

struct CanvasBindingNode
{
    Zorvo::GameObject* go;
    SObject* canvas;
    SObject* group;
};

CanvasBindingNode MakeCanvasBindingNode()
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("canvas", "RectTransform", nullptr);
    ::Object* canvas = AddComponent(*go, ClassID_Canvas);
    ::Object* group = AddComponent(*go, ClassID_CanvasGroup);
    return {go, static_cast<SObject*>(GetScriptingObjectOf(canvas)), static_cast<SObject*>(GetScriptingObjectOf(group))};
}
} // namespace

TEST(CanvasBindings, CanvasPropertiesThroughInternalCalls)
{
    CanvasBindingNode node = MakeCanvasBindingNode();
    auto getMode = CanvasCall<int32_t(SObject*)>("ZorvoEngine.Canvas::get_renderMode");
    auto setMode = CanvasCall<void(SObject*, int32_t)>("ZorvoEngine.Canvas::set_renderMode");
    auto getScale = CanvasCall<float(SObject*)>("ZorvoEngine.Canvas::get_scaleFactor");
    auto setScale = CanvasCall<void(SObject*, float)>("ZorvoEngine.Canvas::set_scaleFactor");
    auto setOrder = CanvasCall<void(SObject*, int32_t)>("ZorvoEngine.Canvas::set_sortingOrder");
    auto getOrder = CanvasCall<int32_t(SObject*)>("ZorvoEngine.Canvas::get_sortingOrder");
    auto isRoot = CanvasCall<int32_t(SObject*)>("ZorvoEngine.Canvas::get_isRootCanvas");
    auto renderOrder = CanvasCall<int32_t(SObject*)>("ZorvoEngine.Canvas::get_renderOrder");
    ASSERT_TRUE(getMode && setMode && getScale && setScale && setOrder && getOrder && isRoot && renderOrder);

    EXPECT_EQ(getMode(node.canvas), 2);
    setMode(node.canvas, 0);
    EXPECT_EQ(getMode(node.canvas), 0);
    setScale(node.canvas, 0.0f);
    EXPECT_FLOAT_EQ(getScale(node.canvas), 0.0001f);
    setOrder(node.canvas, 40000);
    EXPECT_EQ(getOrder(node.canvas), -25536) << "16-bit truncation";
    EXPECT_EQ(isRoot(node.canvas), 1);
    EXPECT_GE(renderOrder(node.canvas), 0);

    auto getAlpha = CanvasCall<float(SObject*)>("ZorvoEngine.CanvasGroup::get_alpha");
    auto setAlpha = CanvasCall<void(SObject*, float)>("ZorvoEngine.CanvasGroup::set_alpha");
    auto blocks = CanvasCall<int32_t(SObject*)>("ZorvoEngine.CanvasGroup::get_blocksRaycasts");
    ASSERT_TRUE(getAlpha && setAlpha && blocks);
    setAlpha(node.group, 1.5f);
    EXPECT_FLOAT_EQ(getAlpha(node.group), 1.0f);
    EXPECT_EQ(blocks(node.group), 1);

    EXPECT_NE(ScriptTestSupport::ExceptionText([&] { getMode(nullptr); }).find("NullReferenceException"), std::string::npos);
    DestroyGameObjectHierarchy(*node.go);
}
