// One axis of a transform set at a time, local transforms reset and copied, and name paths, on live
// engine objects.
#include "Game/Text/Misc/TransformHelpers.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;
using Game::TransformHelpers::TransformRef;
namespace TH = Game::TransformHelpers;

namespace
{
Ref<GameObject> HelperObject(const char* name) { return System::New<GameObject>(System::String::New(name)); }

void ExpectVector(Vector3 v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
    EXPECT_NEAR(v.z, z, 1e-3f);
}

TEST(TransformHelpers, AxisSettersKeepTheOtherTwo)
{
    Ref<GameObject> o = HelperObject("Axis");
    TransformRef t = o->get_transform();
    t->set_localScale(Vector3{2, 3, 4});
    TH::SetLocalScaleY(t, 5);
    ExpectVector(t->get_localScale(), 2, 5, 4);
    t->set_localPosition(Vector3{1, 2, 3});
    TH::SetLocalZ(t, 9);
    TH::SetLocalX(t, 7);
    ExpectVector(t->get_localPosition(), 7, 2, 9);
    TH::SetPositionY(t, -1); // a root: world and local agree
    ExpectVector(t->get_position(), 7, -1, 9);

    t->set_localRotation(Quaternion::FromEulerDegrees(0, 90, 0));
    TH::SetLocalEulerZ(t, 45);
    const Quaternion want = Quaternion::FromEulerDegrees(0, 90, 45), got = t->get_localRotation();
    EXPECT_NEAR(std::abs(want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w), 1.0f, 1e-4f);
}

TEST(TransformHelpers, ResetCopyAndNamePaths)
{
    Ref<GameObject> root = HelperObject("Root");
    Ref<GameObject> parent = HelperObject("Parent");
    Ref<GameObject> child = HelperObject("Child");
    root->get_transform()->set_position(Vector3{10, 0, 0});
    parent->get_transform()->SetParent(root->get_transform(), false);
    child->get_transform()->SetParent(parent->get_transform(), false);
    EXPECT_EQ(TH::GetObjectPath(root)->ToUtf8(), "Root");
    EXPECT_EQ(TH::GetObjectPath(child)->ToUtf8(), "Root/Parent/Child");
    EXPECT_EQ(TH::GetParentAndName(child)->ToUtf8(), "Parent/Child");

    TransformRef t = child->get_transform();
    t->set_localPosition(Vector3{1, 2, 3});
    t->set_localScale(Vector3{2, 2, 2});
    TH::ResetLocalTransform(t);
    ExpectVector(t->get_position(), 10, 0, 0); // the parent's position
    ExpectVector(t->get_localScale(), 1, 1, 1);

    Ref<GameObject> source = HelperObject("Source");
    source->get_transform()->set_localPosition(Vector3{4, 5, 6});
    source->get_transform()->set_localScale(Vector3{1, 2, 3});
    source->get_transform()->set_localRotation(Quaternion::FromEulerDegrees(0, 30, 0));
    TH::CopyLocalTransform(t, Ref<Component>(source->get_transform().Get()));
    ExpectVector(t->get_localPosition(), 4, 5, 6);
    ExpectVector(t->get_localScale(), 1, 2, 3);
    ExpectVector(t->get_localEulerAngles(), 0, 30, 0);
    for (Ref<GameObject> o : {child, parent, root, source})
        ObjectAPI::DestroyImmediate(Ref<Object>(o.Get()));
}
} // namespace

namespace
{
TEST(TransformHelpers, LayersOfTreesAndClonesBesideTheSource)
{
    Ref<GameObject> root = HelperObject("LayerRoot");
    Ref<GameObject> a = HelperObject("A");
    Ref<GameObject> b = HelperObject("B");
    a->get_transform()->SetParent(root->get_transform(), false);
    b->get_transform()->SetParent(a->get_transform(), false);
    TH::SetLayerOfChildren(root, 5);
    EXPECT_EQ(root->get_layer(), 0);
    EXPECT_EQ(a->get_layer(), 5);
    EXPECT_EQ(b->get_layer(), 5);
    TH::SetLayerRecursive(root, 9);
    EXPECT_EQ(root->get_layer(), 9);
    EXPECT_EQ(b->get_layer(), 9);
    TH::SetLayerRecursive(nullptr, 3); // nothing

    a->get_transform()->set_localPosition(Vector3{1, 2, 3});
    a->get_transform()->set_localScale(Vector3{2, 2, 2});
    Ref<GameObject> copy = TH::CloneBeside(a, System::String::New("Copy"));
    EXPECT_EQ(copy->get_name()->ToUtf8(), "Copy");
    EXPECT_EQ(copy->get_transform()->get_parent().Get(), root->get_transform().Get());
    ExpectVector(copy->get_transform()->get_localPosition(), 1, 2, 3);
    ExpectVector(copy->get_transform()->get_localScale(), 2, 2, 2);
    EXPECT_EQ(copy->get_layer(), 9);
    Ref<GameObject> unnamed = TH::CloneBeside(a, System::String::New(""));
    EXPECT_EQ(unnamed->get_name()->ToUtf8(), "A(Clone)");
    for (Ref<GameObject> o : {unnamed, copy, b, a, root})
        ObjectAPI::DestroyImmediate(Ref<Object>(o.Get()));
}
TEST(TransformHelpers, TheNamedChildIsTheFirstActiveOneInTreeOrder)
{
    Ref<GameObject> root = HelperObject("Root");
    Ref<GameObject> a = HelperObject("A"), hidden = HelperObject("Content"), b = HelperObject("Content"),
                    c = HelperObject("Content");
    a->get_transform()->SetParent(root->get_transform(), false);
    hidden->get_transform()->SetParent(a->get_transform(), false);
    b->get_transform()->SetParent(a->get_transform(), false);
    c->get_transform()->SetParent(root->get_transform(), false);
    hidden->SetActive(false);
    EXPECT_EQ(TH::FindNamedChild(root).Get(), b.Get());
    EXPECT_EQ(TH::FindNamedChild(c).Get(), c.Get()); // the object itself counts
    EXPECT_EQ(TH::FindNamedChild(hidden).Get(), nullptr); // nothing active under an inactive object
    Ref<GameObject> lone = HelperObject("Lone");
    EXPECT_EQ(TH::FindNamedChild(lone).Get(), nullptr);
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(root.Get()));
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(lone.Get()));
}
} // namespace
