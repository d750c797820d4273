#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"
#include "Tests/Support/NearVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace ZorvoEngine;
using System::Ref;
using System::String;
using SObject = ZorvoEngine::Object;

namespace
{
using ScriptTestSupport::ExceptionText;

// A game object with a transform, its native transform and the transform's wrapper.
struct Node
{
    Zorvo::GameObject* go;
    ::Transform* native;
    SObject* wrapper;
};

Node MakeNode(const char* name, Node* parent = nullptr)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    ::Transform* t = static_cast<::Transform*>(go->GetComponentPtrAtIndex(0));
    if (parent != nullptr)
        t->SetParent(parent->native, kTransformLocalPositionStays);
    return {go, t, static_cast<SObject*>(GetScriptingObjectOf(t))};
}

Vector3 GetV3(SObject* t, const char* name)
{
    Vector3 v{};
    const std::string lookup = std::string("ZorvoEngine.Transform::") + name + "(ZorvoEngine.Vector3&)";
    System::ResolveTypedInternalCall<void(SObject*, Vector3*)>(lookup.c_str())(t, &v);
    return v;
}
void SetV3(SObject* t, const char* name, Vector3 v)
{
    const std::string lookup = std::string("ZorvoEngine.Transform::") + name + "(ZorvoEngine.Vector3&)";
    System::ResolveTypedInternalCall<void(SObject*, const Vector3*)>(lookup.c_str())(t, &v);
}
Quaternion GetRotation(SObject* t, bool local)
{
    Quaternion q{};
    if (local)
        ZORVO_ICALL(void(SObject*, Quaternion*), "ZorvoEngine.Transform::INTERNAL_get_localRotation(ZorvoEngine.Quaternion&)")(t, &q);
    else
        ZORVO_ICALL(void(SObject*, Quaternion*), "ZorvoEngine.Transform::INTERNAL_get_rotation(ZorvoEngine.Quaternion&)")(t, &q);
    return q;
}
void SetRotation(SObject* t, bool local, Quaternion q)
{
    if (local)
        ZORVO_ICALL(void(SObject*, const Quaternion*), "ZorvoEngine.Transform::INTERNAL_set_localRotation(ZorvoEngine.Quaternion&)")(t, &q);
    else
        ZORVO_ICALL(void(SObject*, const Quaternion*), "ZorvoEngine.Transform::INTERNAL_set_rotation(ZorvoEngine.Quaternion&)")(t, &q);
}
void LookAt(SObject* t, Vector3 target, Vector3 up)
{
    ZORVO_ICALL(void(SObject*, const Vector3*, const Vector3*),
                "ZorvoEngine.Transform::INTERNAL_CALL_LookAt(ZorvoEngine.Vector3&,ZorvoEngine.Vector3&)")(t, &target, &up);
}
Vector3 CallV3(SObject* t, const char* name, Vector3 v)
{
    const std::string lookup = std::string("ZorvoEngine.Transform::") + name + "(ZorvoEngine.Vector3&)";
    return System::ResolveTypedInternalCall<Vector3(SObject*, const Vector3*)>(lookup.c_str())(t, &v);
}
void SetParent(SObject* t, SObject* parent, bool worldStays)
{
    ZORVO_ICALL(void(SObject*, SObject*, int32_t), "ZorvoEngine.Transform::SetParent(ZorvoEngine.Transform,System.Boolean)")(
        t, parent, worldStays ? 1 : 0);
}
void SetParentInternal(SObject* t, SObject* parent)
{
    ZORVO_ICALL(void(SObject*, SObject*), "ZorvoEngine.Transform::set_parentInternal(ZorvoEngine.Transform)")(t, parent);
}
SObject* Parent(SObject* t)
{
    return ZORVO_ICALL(Ref<SObject>(SObject*), "ZorvoEngine.Transform::get_parentInternal()")(t).Get();
}
int SiblingIndex(SObject* t) { return ZORVO_ICALL(int32_t(SObject*), "ZorvoEngine.Transform::GetSiblingIndex()")(t); }
void SetSiblingIndex(SObject* t, int index)
{
    ZORVO_ICALL(void(SObject*, int32_t), "ZorvoEngine.Transform::SetSiblingIndex(System.Int32)")(t, index);
}
SObject* Find(SObject* t, const char* path)
{
    return ZORVO_ICALL(Ref<SObject>(SObject*, String*), "ZorvoEngine.Transform::Find(System.String)")(t, String::New(path).Get()).Get();
}

} // namespace

TEST(TransformBindings, PlacementInLocalAndWorldSpace)
{
    Node parent = MakeNode("Parent");
    Node child = MakeNode("Child", &parent);
    SetV3(parent.wrapper, "INTERNAL_set_localPosition", {1, 2, 3});
    SetV3(parent.wrapper, "INTERNAL_set_localScale", {2, 2, 2});
    SetV3(parent.wrapper, "INTERNAL_set_localEulerAngles", {0, 90, 0});
    SetV3(child.wrapper, "INTERNAL_set_localPosition", {1, 0, 0});

    ExpectNear(GetV3(parent.wrapper, "INTERNAL_get_localEulerAngles"), {0, 90, 0});
    // (1,0,0) scaled by 2 and turned 90 degrees about y lands on (0,0,-2) from the parent.
    ExpectNear(GetV3(child.wrapper, "INTERNAL_get_position"), {1, 2, 1});
    ExpectNear(GetV3(child.wrapper, "INTERNAL_get_lossyScale"), {2, 2, 2});
    ExpectNear(CallV3(child.wrapper, "INTERNAL_CALL_TransformPoint", {0, 0, 0}), {1, 2, 1});
    ExpectNear(CallV3(child.wrapper, "INTERNAL_CALL_InverseTransformPoint", {1, 2, 1}), {0, 0, 0});
    ExpectNear(CallV3(child.wrapper, "INTERNAL_CALL_TransformDirection", {1, 0, 0}), {0, 0, -1});

    Matrix4x4 toWorld{}, toLocal{};
    ZORVO_ICALL(void(SObject*, Matrix4x4*), "ZorvoEngine.Transform::INTERNAL_get_localToWorldMatrix(ZorvoEngine.Matrix4x4&)")(child.wrapper, &toWorld);
    ZORVO_ICALL(void(SObject*, Matrix4x4*), "ZorvoEngine.Transform::INTERNAL_get_worldToLocalMatrix(ZorvoEngine.Matrix4x4&)")(child.wrapper, &toLocal);
    EXPECT_NEAR(toWorld.m03, 1, 1e-4f);
    EXPECT_NEAR(toWorld.m13, 2, 1e-4f);
    EXPECT_NEAR(toWorld.m23, 1, 1e-4f);
    // The world origin seen from the child.
    EXPECT_NEAR(toLocal.m03, 0.5f, 1e-4f);
    EXPECT_NEAR(toLocal.m13, -1, 1e-4f);
    EXPECT_NEAR(toLocal.m23, -0.5f, 1e-4f);

    // A world position written on the child is stored in the parent's space.
    SetV3(child.wrapper, "INTERNAL_set_position", {1, 2, 5});
    ExpectNear(GetV3(child.wrapper, "INTERNAL_get_localPosition"), {-1, 0, 0});

    // World rotation in, local rotation out.
    SetRotation(child.wrapper, false, {0, 0, 0, 1});
    const Quaternion local = GetRotation(child.wrapper, true);
    EXPECT_NEAR(std::fabs(local.y), std::sqrt(0.5f), 1e-4f);

    // A rotation too short to normalise becomes the identity.
    SetRotation(child.wrapper, true, {0, 0, 1e-6f, 0});
    const Quaternion id = GetRotation(child.wrapper, true);
    EXPECT_EQ(id.x, 0);
    EXPECT_EQ(id.y, 0);
    EXPECT_EQ(id.z, 0);
    EXPECT_EQ(id.w, 1);

    Ref<SObject> keep(child.wrapper);
    DestroyObjectChecked(child.go);
    DestroyObjectChecked(parent.go);
    EXPECT_EQ(ExceptionText([&] { GetV3(child.wrapper, "INTERNAL_get_position"); }), "NullReferenceException: ");
}

TEST(TransformBindings, LookAt)
{
    Node t = MakeNode("Looker");
    SetV3(t.wrapper, "INTERNAL_set_position", {1, 1, 1});
    auto forward = [&] { return CallV3(t.wrapper, "INTERNAL_CALL_TransformDirection", {0, 0, 1}); };

    LookAt(t.wrapper, {1, 1, 5}, {0, 1, 0});
    ExpectNear(forward(), {0, 0, 1});
    LookAt(t.wrapper, {4, 1, 1}, {0, 1, 0});
    ExpectNear(forward(), {1, 0, 0});
    // Towards its own position: nothing changes.
    LookAt(t.wrapper, {1, 1, 1}, {0, 1, 0});
    ExpectNear(forward(), {1, 0, 0});
    // Straight along the up vector there is no frame; the from-to rotation still turns it.
    LookAt(t.wrapper, {1, 9, 1}, {0, 1, 0});
    ExpectNear(forward(), {0, 1, 0});
    DestroyObjectChecked(t.go);
}

TEST(TransformBindings, ReparentingKeepsWorldOrLocalPlacement)
{
    Node a = MakeNode("A");
    Node b = MakeNode("B");
    Node c = MakeNode("C");
    a.native->SetLocalPosition(Vector3f(10, 0, 0));
    c.native->SetLocalPosition(Vector3f(1, 0, 0));

    SetParent(c.wrapper, a.wrapper, true);
    EXPECT_EQ(Parent(c.wrapper), a.wrapper);
    ExpectNear(GetV3(c.wrapper, "INTERNAL_get_position"), {1, 0, 0});
    ExpectNear(GetV3(c.wrapper, "INTERNAL_get_localPosition"), {-9, 0, 0});

    SetParent(c.wrapper, nullptr, false);
    EXPECT_EQ(Parent(c.wrapper), nullptr);
    ExpectNear(GetV3(c.wrapper, "INTERNAL_get_position"), {-9, 0, 0});

    SetParent(c.wrapper, a.wrapper, false);
    ExpectNear(GetV3(c.wrapper, "INTERNAL_get_position"), {1, 0, 0});

    // The property form keeps the world position; a destroyed parent makes a root.
    SetParentInternal(b.wrapper, c.wrapper);
    EXPECT_EQ(Parent(b.wrapper), c.wrapper);
    ExpectNear(GetV3(b.wrapper, "INTERNAL_get_position"), {0, 0, 0});
    EXPECT_EQ(ZORVO_ICALL(Ref<SObject>(SObject*), "ZorvoEngine.Transform::get_root()")(b.wrapper).Get(), a.wrapper);
    EXPECT_EQ(ZORVO_ICALL(Ref<SObject>(SObject*), "ZorvoEngine.Transform::get_root()")(a.wrapper).Get(), a.wrapper);

    // Under its own descendant: refused, hierarchy unchanged.
    SetParent(a.wrapper, b.wrapper, true);
    EXPECT_EQ(Parent(a.wrapper), nullptr);
    EXPECT_EQ(Parent(b.wrapper), c.wrapper);

    auto isChildOf = [](SObject* t, SObject* p) {
        return ZORVO_ICALL(int32_t(SObject*, SObject*), "ZorvoEngine.Transform::IsChildOf(ZorvoEngine.Transform)")(t, p) != 0;
    };
    EXPECT_TRUE(isChildOf(b.wrapper, a.wrapper));
    EXPECT_TRUE(isChildOf(b.wrapper, b.wrapper));
    EXPECT_FALSE(isChildOf(a.wrapper, b.wrapper));
    EXPECT_EQ(ExceptionText([&] { isChildOf(a.wrapper, nullptr); }), "NullReferenceException: ");

    Node d = MakeNode("D");
    SObject* dWrapper = d.wrapper;
    Ref<SObject> keep(dWrapper);
    DestroyObjectChecked(d.go);
    SetParentInternal(b.wrapper, dWrapper);
    EXPECT_EQ(Parent(b.wrapper), nullptr);

    DestroyObjectChecked(a.go);
    DestroyObjectChecked(b.go);
}

TEST(TransformBindings, ChildrenAndSiblingOrder)
{
    Node root = MakeNode("Root");
    std::vector<Node> kids;
    for (const char* name : {"K0", "K1", "K2", "K3"})
        kids.push_back(MakeNode(name, &root));

    EXPECT_EQ(ZORVO_ICALL(int32_t(SObject*), "ZorvoEngine.Transform::get_childCount()")(root.wrapper), 4);
    auto child = [&](int i) {
        return ZORVO_ICALL(Ref<SObject>(SObject*, int32_t), "ZorvoEngine.Transform::GetChild(System.Int32)")(root.wrapper, i).Get();
    };
    EXPECT_EQ(child(2), kids[2].wrapper);
    for (int bad : {-1, 4})
        EXPECT_EQ(ExceptionText([&] { child(bad); }), "ZorvoException: Transform child out of bounds");
    EXPECT_EQ(SiblingIndex(root.wrapper), 0);

    struct Case
    {
        int index;
        int expected;
    };
    // Each case moves K1; -1, the count and huge values all mean the last place.
    for (Case c : std::vector<Case>{{0, 0}, {2, 2}, {-1, 3}, {4, 3}, {2147483647, 3}, {1, 1}, {1, 1}})
    {
        SetSiblingIndex(kids[1].wrapper, c.index);
        EXPECT_EQ(SiblingIndex(kids[1].wrapper), c.expected) << c.index;
        EXPECT_EQ(root.native->GetChildrenCount(), 4);
    }
    ZORVO_ICALL(void(SObject*), "ZorvoEngine.Transform::SetAsFirstSibling()")(kids[3].wrapper);
    EXPECT_EQ(child(0), kids[3].wrapper);
    ZORVO_ICALL(void(SObject*), "ZorvoEngine.Transform::SetAsLastSibling()")(kids[3].wrapper);
    EXPECT_EQ(child(3), kids[3].wrapper);
    // A root does not move.
    SetSiblingIndex(root.wrapper, 5);
    EXPECT_EQ(SiblingIndex(root.wrapper), 0);
    DestroyObjectChecked(root.go);
}

TEST(TransformBindings, FindByPath)
{
    Node root = MakeNode("FindRoot");
    Node a1 = MakeNode("A", &root);
    Node a2 = MakeNode("A", &root);
    Node deep = MakeNode("Deep", &a2);

    struct Case
    {
        SObject* from;
        const char* path;
        SObject* expected;
    };
    for (Case c : std::vector<Case>{{root.wrapper, "", root.wrapper},
                                    {root.wrapper, "A", a1.wrapper},
                                    // The first "A" has no "Deep"; the next one with the name is tried.
                                    {root.wrapper, "A/Deep", deep.wrapper},
                                    {deep.wrapper, "..", a2.wrapper},
                                    {deep.wrapper, "../..", root.wrapper},
                                    {root.wrapper, "..", nullptr},
                                    {root.wrapper, "Missing", nullptr},
                                    {root.wrapper, "a", nullptr},
                                    {root.wrapper, "/FindRoot/A/Deep", deep.wrapper}})
        EXPECT_EQ(Find(c.from, c.path), c.expected) << c.path;
    DestroyObjectChecked(root.go);
}
