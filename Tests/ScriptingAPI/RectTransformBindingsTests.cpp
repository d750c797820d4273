#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/RectTransform.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZorvoEngine;
using ScriptTestSupport::ExceptionText;
using SObject = ZorvoEngine::Object;

namespace RectTransformTestScripts
{
int& DimensionChanges()
{
    static int count = 0;
    return count;
}

class SizeWatcher : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(SizeWatcher, ZorvoEngine::MonoBehaviour)
    void OnRectTransformDimensionsChange() { ++DimensionChanges(); }
};
ZORVO_DEFINE_CLASS_IN(SizeWatcher, "Assembly-CSharp.dll", "Layout", "SizeWatcher")
{
    ZORVO_METHOD(OnRectTransformDimensionsChange)
}
} // namespace RectTransformTestScripts

namespace
{
using RectTransformTestScripts::DimensionChanges;

// A game object whose transform is a rect transform, its native rect transform and its wrapper.
struct RectNode
{
    Zorvo::GameObject* go;
    UI::RectTransform* native;
    SObject* wrapper;
};

RectNode MakeRectNode(const char* name, RectNode* parent = nullptr)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "RectTransform", nullptr);
    UI::RectTransform* rect = UI::AsRectTransform(go->GetComponentPtrAtIndex(0));
    if (parent != nullptr)
        rect->SetParent(parent->native, kTransformLocalPositionStays);
    return {go, rect, static_cast<SObject*>(GetScriptingObjectOf(rect))};
}

Vector2 GetV2(SObject* t, const std::string& property)
{
    Vector2 v{-1, -1};
    const std::string lookup = "ZorvoEngine.RectTransform::INTERNAL_get_" + property + "(ZorvoEngine.Vector2&)";
    System::ResolveTypedInternalCall<void(SObject*, Vector2*)>(lookup.c_str())(t, &v);
    return v;
}
void SetV2(SObject* t, const std::string& property, Vector2 v)
{
    const std::string lookup = "ZorvoEngine.RectTransform::INTERNAL_set_" + property + "(ZorvoEngine.Vector2&)";
    System::ResolveTypedInternalCall<void(SObject*, const Vector2*)>(lookup.c_str())(t, &v);
}
Rect GetRect(SObject* t)
{
    Rect r{-1, -1, -1, -1};
    ZORVO_ICALL(void(SObject*, Rect*), "ZorvoEngine.RectTransform::INTERNAL_get_rect(ZorvoEngine.Rect&)")(t, &r);
    return r;
}

void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& context)
{
    EXPECT_FLOAT_EQ(r.m_XMin, x) << context;
    EXPECT_FLOAT_EQ(r.m_YMin, y) << context;
    EXPECT_FLOAT_EQ(r.m_Width, w) << context;
    EXPECT_FLOAT_EQ(r.m_Height, h) << context;
}

const char* const kProperties[] = {"anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"};
} // namespace

TEST(RectTransformBindings, SettersPlaceTheRectangleInsideTheParent)
{
    RectNode parent = MakeRectNode("Panel");
    RectNode child = MakeRectNode("Button", &parent);

    // A root rect transform has no parent rectangle: its 100 x 100 default is centred on its pivot.
    ExpectRect(GetRect(parent.wrapper), -50, -50, 100, 100, "root");
    ExpectRect(GetRect(child.wrapper), -50, -50, 100, 100, "defaults");

    // Each step keeps the earlier ones; the parent's rectangle is (-50, -50, 100, 100) throughout.
    struct Step
    {
        const char* property;
        Vector2 value;
        Rect rect;
        float localX, localY;
    };
    const Step steps[] = {
        {"anchorMin", {0, 0}, {-75, -75, 150, 150}, -25, -25},
        {"anchorMax", {1, 1}, {-100, -100, 200, 200}, 0, 0},
        {"sizeDelta", {-20, -10}, {-40, -45, 80, 90}, 0, 0},
        {"pivot", {0, 1}, {0, -90, 80, 90}, -50, 50},
        {"anchoredPosition", {5, -5}, {0, -90, 80, 90}, -45, 45},
    };
    for (const Step& s : steps)
    {
        SetV2(child.wrapper, s.property, s.value);
        const Vector2 stored = GetV2(child.wrapper, s.property);
        EXPECT_EQ(stored.x, s.value.x) << s.property;
        EXPECT_EQ(stored.y, s.value.y) << s.property;
        ExpectRect(GetRect(child.wrapper), s.rect.m_XMin, s.rect.m_YMin, s.rect.m_Width, s.rect.m_Height, s.property);
        EXPECT_FLOAT_EQ(child.native->GetLocalPosition().x, s.localX) << s.property;
        EXPECT_FLOAT_EQ(child.native->GetLocalPosition().y, s.localY) << s.property;
    }

    // Resizing the parent carries down to the stretched child.
    SetV2(parent.wrapper, "sizeDelta", {200, 100});
    ExpectRect(GetRect(parent.wrapper), -100, -50, 200, 100, "parent resized");
    ExpectRect(GetRect(child.wrapper), 0, -90, 180, 90, "child of resized parent");
    EXPECT_FLOAT_EQ(child.native->GetLocalPosition().x, -95);
    EXPECT_FLOAT_EQ(child.native->GetLocalPosition().y, 45);

    DestroyObjectChecked(parent.go);
}

TEST(RectTransformBindings, SettersIgnoreChangesWithinTheToleranceAndReportNewSizes)
{
    RectNode parent = MakeRectNode("Window");
    RectNode child = MakeRectNode("Content", &parent);
    System::ClassInfo* klass = RectTransformTestScripts::SizeWatcher::StaticClass();
    ASSERT_NE(ScriptTestSupport::AddScriptBehaviour(*child.go, klass), nullptr);
    SetV2(child.wrapper, "anchorMin", {0, 0});
    SetV2(child.wrapper, "anchorMax", {1, 1});
    DimensionChanges() = 0;

    // 0.00001 lies within the tolerance of 0.00008: nothing is stored and nothing is sent.
    SetV2(child.wrapper, "anchorMin", {0.00001f, 0});
    EXPECT_EQ(GetV2(child.wrapper, "anchorMin").x, 0);
    EXPECT_EQ(DimensionChanges(), 0);

    // 0.001 is a change: stored, the width shrinks by a tenth of a unit and the size message goes out.
    SetV2(child.wrapper, "anchorMin", {0.001f, 0});
    EXPECT_EQ(GetV2(child.wrapper, "anchorMin").x, 0.001f);
    EXPECT_NEAR(GetRect(child.wrapper).m_Width, 199.9f, 1e-4f);
    EXPECT_EQ(DimensionChanges(), 1);

    // Moving the rectangle keeps its size: the position is stored, no size message.
    SetV2(child.wrapper, "anchoredPosition", {30, 0});
    EXPECT_EQ(GetV2(child.wrapper, "anchoredPosition").x, 30);
    EXPECT_EQ(DimensionChanges(), 1);

    DestroyObjectChecked(parent.go);
}

TEST(RectTransformBindings, ReceiverMustBeALiveRectTransform)
{
    RectNode node = MakeRectNode("Gone");
    Zorvo::GameObject* plain = CreateGameObjectWithComponents("Plain", "Transform", nullptr);
    SObject* plainWrapper = static_cast<SObject*>(GetScriptingObjectOf(plain->GetComponentPtrAtIndex(0)));
    System::Ref<SObject> keep(node.wrapper);
    DestroyObjectChecked(node.go);

    for (SObject* receiver : {static_cast<SObject*>(nullptr), node.wrapper, plainWrapper})
    {
        EXPECT_EQ(ExceptionText([&] { GetRect(receiver); }), "NullReferenceException: ");
        for (const char* property : kProperties)
        {
            EXPECT_EQ(ExceptionText([&] { GetV2(receiver, property); }), "NullReferenceException: ") << property;
            EXPECT_EQ(ExceptionText([&] { SetV2(receiver, property, {1, 1}); }), "NullReferenceException: ") << property;
        }
    }
    // The plain transform was left alone.
    EXPECT_EQ(static_cast<::Transform*>(plain->GetComponentPtrAtIndex(0))->GetLocalPosition(), Vector3f(0, 0, 0));
    DestroyObjectChecked(plain);
}
