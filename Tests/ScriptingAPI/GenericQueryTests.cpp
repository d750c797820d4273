// The script-side game object and transform classes and the typed component queries, creation and
// cloning built on them.
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ZorvoEngine;
using ZTransform = ZorvoEngine::Transform;
using System::List;
using System::Ref;
using System::String;
using ScriptTestSupport::DestroyNow;
using ScriptTestSupport::ExceptionText;
using ScriptTestSupport::MakeGameObject;

namespace GenericQueryScripts
{
class Beacon : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Beacon, ZorvoEngine::MonoBehaviour)
};
ZORVO_DEFINE_CLASS_IN(Beacon, "Assembly-CSharp.dll", "Harbour", "Beacon") {}

class Buoy : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Buoy, ZorvoEngine::MonoBehaviour)
};
ZORVO_DEFINE_CLASS_IN(Buoy, "Assembly-CSharp.dll", "Harbour", "Buoy") {}
} // namespace GenericQueryScripts

namespace
{
using GenericQueryScripts::Beacon;
using GenericQueryScripts::Buoy;



template<class T> int Count(const Ref<System::Array<Ref<T>>>& a) { return a->get_Length(); }
} // namespace

TEST(GenericQueries, GameObjectsAndTransformsHaveTheirOwnWrapperClasses)
{
    Ref<GameObject> plain = System::New<GameObject>();
    EXPECT_EQ(plain->get_name()->ToUtf8(), "New Game Object");
    auto* native = static_cast<Zorvo::GameObject*>(GetCachedNativePointer(plain.Get()));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetComponentCount(), 1);
    EXPECT_EQ(plain->get_transform()->GetClass(), ZTransform::StaticClass());
    EXPECT_EQ(plain->get_transform()->get_gameObject().Get(), plain.Get());
    DestroyNow(plain);

    // The types are added in array order; one that cannot be added is logged and the rest still are.
    LogCapture log;
    auto types = System::Array<Ref<System::Type>>::New(3);
    (*types)[0] = System::Type::Of(Beacon::StaticClass());
    (*types)[1] = System::Type::Of(WaitForSeconds::StaticClass());
    (*types)[2] = System::Type::Of(Buoy::StaticClass());
    Ref<GameObject> rigged = System::New<GameObject>(String::New("Rigged"), types);
    native = static_cast<Zorvo::GameObject*>(GetCachedNativePointer(rigged.Get()));
    ASSERT_EQ(native->GetComponentCount(), 3);
    EXPECT_EQ(GetScriptingObjectOf(native->GetComponentPtrAtIndex(1))->GetClass(), Beacon::StaticClass());
    EXPECT_EQ(GetScriptingObjectOf(native->GetComponentPtrAtIndex(2))->GetClass(), Buoy::StaticClass());
    EXPECT_TRUE(log.ContainsSubstring("which is not a Zorvo engine type."));
    DestroyNow(rigged);

    // A null array: the game object exists first, then the null-reference error.
    EXPECT_EQ(ExceptionText([] { System::New<GameObject>(String::New("Bare"), Ref<System::Array<Ref<System::Type>>>()); }),
              "NullReferenceException: Object reference not set to an instance of an object");
    Ref<GameObject> bare = GameObject::Find(String::New("Bare"));
    ASSERT_NE(bare.Get(), nullptr);
    DestroyNow(bare);
}

TEST(GenericQueries, SingleLookups)
{
    Ref<GameObject> go = MakeGameObject("Single");
    EXPECT_EQ(go->GetComponent<Beacon>().Get(), nullptr);
    Ref<Beacon> beacon = go->AddComponent<Beacon>();
    ASSERT_NE(beacon.Get(), nullptr);
    EXPECT_EQ(go->GetComponent<Beacon>().Get(), beacon.Get());
    EXPECT_EQ(go->GetComponent<ZTransform>().Get(), go->get_transform().Get());
    EXPECT_EQ(go->GetComponent<Buoy>().Get(), nullptr);
    // The component form searches the component's game object.
    EXPECT_EQ(beacon->GetComponent<ZTransform>().Get(), go->get_transform().Get());
    EXPECT_EQ(go->get_transform()->GetComponent<Beacon>().Get(), beacon.Get());
    // Inactive game objects are searched by the single lookup too.
    go->SetActive(false);
    EXPECT_EQ(go->GetComponent<Beacon>().Get(), beacon.Get());

    // Adding something that is no component gives null, with no error.
    {
        LogCapture log;
        EXPECT_EQ(go->AddComponent<WaitForSeconds>().Get(), nullptr);
    }

    // A destroyed receiver: the null-reference error without a message.
    Ref<ZTransform> transform = go->get_transform();
    DestroyNow(go);
    EXPECT_EQ(ExceptionText([&] { go->GetComponent<Beacon>(); }), "NullReferenceException: ");
    EXPECT_EQ(ExceptionText([&] { transform->GetComponent<Beacon>(); }), "NullReferenceException: ");
    Ref<GameObject> none;
    EXPECT_EQ(ExceptionText([&] { none->GetComponent<Beacon>(); }),
              "NullReferenceException: Object reference not set to an instance of an object");
}

TEST(GenericQueries, ArraysAndLists)
{
    Ref<GameObject> root = MakeGameObject("Root");
    Ref<GameObject> child = MakeGameObject("Child", root);
    Ref<GameObject> hidden = MakeGameObject("Hidden", root);
    Ref<Beacon> own = root->AddComponent<Beacon>();
    Ref<Beacon> childBeacon = child->AddComponent<Beacon>();
    Ref<Beacon> hiddenBeacon = hidden->AddComponent<Beacon>();
    hidden->SetActive(false);

    Ref<System::Array<Ref<Buoy>>> none = root->GetComponents<Buoy>();
    ASSERT_NE(none.Get(), nullptr);
    EXPECT_EQ(Count(none), 0);
    EXPECT_EQ(none->GetClass(), (System::Array<Ref<Buoy>>::StaticClass()));
    EXPECT_EQ(Count(root->GetComponents<Beacon>()), 1);

    EXPECT_EQ(Count(root->GetComponentsInSelfAndChildren<Beacon>()), 2);
    EXPECT_EQ(Count(root->GetComponentsInSelfAndChildren<Beacon>(false)), 2);
    Ref<System::Array<Ref<Beacon>>> all = root->GetComponentsInSelfAndChildren<Beacon>(true);
    ASSERT_EQ(Count(all), 3);
    EXPECT_EQ((*all)[0].Get(), own.Get());
    EXPECT_EQ(Count(own->GetComponentsInSelfAndChildren<Beacon>()), 2);
    EXPECT_EQ(Count(own->GetComponentsInSelfAndChildren<Beacon>(true)), 3);

    // The list is overwritten: five elements before, two after, the rest cleared.
    Ref<List<Ref<Beacon>>> list = List<Ref<Beacon>>::New();
    for (int i = 0; i < 5; ++i)
        list->Add(hiddenBeacon);
    root->GetComponentsInSelfAndChildren<Beacon>(false, list);
    ASSERT_EQ(list->get_Count(), 2);
    EXPECT_EQ((*list)[0].Get(), own.Get());
    EXPECT_EQ((*list)[1].Get(), childBeacon.Get());
    EXPECT_EQ(list->_items->GetClass(), (System::Array<Ref<Beacon>>::StaticClass()));
    for (int i = 2; i < list->_items->get_Length(); ++i)
        EXPECT_EQ((*list->_items)[i].Get(), nullptr) << i;

    Ref<List<Ref<Beacon>>> mine = List<Ref<Beacon>>::New();
    childBeacon->GetComponents<Beacon>(mine);
    ASSERT_EQ(mine->get_Count(), 1);
    EXPECT_EQ((*mine)[0].Get(), childBeacon.Get());
    root->GetComponents<Beacon>(mine);
    EXPECT_EQ((*mine)[0].Get(), own.Get());
    own->GetComponentsInSelfAndChildren<Beacon>(true, mine);
    EXPECT_EQ(mine->get_Count(), 3);
    own->GetComponentsInSelfAndChildren<Beacon>(mine);
    EXPECT_EQ(mine->get_Count(), 2);

    // Upwards: inactive ancestors are skipped unless asked for.
    Ref<GameObject> leaf = MakeGameObject("Leaf", hidden);
    Ref<Beacon> leafBeacon = leaf->AddComponent<Beacon>();
    Ref<List<Ref<Beacon>>> up = List<Ref<Beacon>>::New();
    leaf->GetComponentsInSelfAndParents<Beacon>(true, up);
    EXPECT_EQ(up->get_Count(), 3);
    // The leaf and its parent are inactive: only the root's component is left.
    leaf->GetComponentsInSelfAndParents<Beacon>(false, up);
    ASSERT_EQ(up->get_Count(), 1);
    EXPECT_EQ((*up)[0].Get(), own.Get());
    hidden->SetActive(true);
    leaf->GetComponentsInSelfAndParents<Beacon>(false, up);
    ASSERT_EQ(up->get_Count(), 3);
    EXPECT_EQ((*up)[0].Get(), leafBeacon.Get());
    EXPECT_EQ((*up)[2].Get(), own.Get());
    DestroyNow(root);
}

TEST(GenericQueries, SelfOrChildrenAndSelfOrParentsSkipInactiveObjects)
{
    Ref<GameObject> root = MakeGameObject("Tree");
    Ref<GameObject> off = MakeGameObject("Off", root);
    Ref<GameObject> on = MakeGameObject("On", root);
    Ref<GameObject> grandchild = MakeGameObject("Grand", on);
    Ref<Beacon> offBeacon = off->AddComponent<Beacon>();
    Ref<Beacon> grandBeacon = grandchild->AddComponent<Beacon>();
    off->SetActive(false);

    // The single lookup finds the inactive one; the self-or-children lookup does not take it.
    EXPECT_EQ(off->GetComponent<Beacon>().Get(), offBeacon.Get());
    EXPECT_EQ(root->GetComponentInSelfOrChildren<Beacon>().Get(), grandBeacon.Get());
    EXPECT_EQ(root->get_transform()->GetComponentInSelfOrChildren<Beacon>().Get(), grandBeacon.Get());
    EXPECT_EQ(root->GetComponentInSelfOrChildren<Buoy>().Get(), nullptr);

    Ref<Buoy> rootBuoy = root->AddComponent<Buoy>();
    EXPECT_EQ(grandchild->get_transform()->GetComponentInSelfOrParents<Buoy>().Get(), rootBuoy.Get());
    EXPECT_EQ(grandchild->get_transform()->GetComponentInSelfOrParents<Beacon>().Get(), grandBeacon.Get());
    Ref<GameObject> under = MakeGameObject("Under", off);
    EXPECT_EQ(under->get_transform()->GetComponentInSelfOrParents<Beacon>().Get(), nullptr);
    // Inactive objects on the way up are passed over; the active root still counts.
    Ref<Buoy> onBuoy = on->AddComponent<Buoy>();
    EXPECT_EQ(grandchild->get_transform()->GetComponentInSelfOrParents<Buoy>().Get(), onBuoy.Get());
    on->SetActive(false);
    EXPECT_EQ(grandchild->get_transform()->GetComponentInSelfOrParents<Buoy>().Get(), rootBuoy.Get());
    root->SetActive(false);
    EXPECT_EQ(grandchild->get_transform()->GetComponentInSelfOrParents<Buoy>().Get(), nullptr);
    DestroyNow(root);
}

TEST(GenericQueries, ForwardingFormsNeedAGameObject)
{
    // A component that belongs to no game object.
    ::Object* loose = ProduceObject(ClassID_Transform, 0, kMemBaseObject, 0);
    loose->ResetToDefaults();
    Ref<ZTransform> wrapper = CheckedCast<ZTransform>(Ref<System::Object>(GetScriptingObjectOf(loose)));
    ASSERT_NE(wrapper.Get(), nullptr);
    EXPECT_EQ(wrapper->get_gameObject().Get(), nullptr);
    const std::string nullError = "NullReferenceException: Object reference not set to an instance of an object";
    EXPECT_EQ(ExceptionText([&] { wrapper->GetComponentsInSelfAndChildren<Beacon>(true); }), nullError);
    EXPECT_EQ(ExceptionText([&] { wrapper->GetComponentsInSelfAndChildren<Beacon>(); }), nullError);
    EXPECT_EQ(ExceptionText([&] { wrapper->get_tag(); }), nullError);
    EXPECT_EQ(ExceptionText([&] { wrapper->GetComponentInSelfOrChildren<Beacon>(); }), nullError);
    DestroyObjectChecked(loose);
}

TEST(GenericQueries, InstantiateTyped)
{
    Ref<GameObject> source = MakeGameObject("Lamp");
    Ref<Beacon> beacon = source->AddComponent<Beacon>();
    Ref<GameObject> clone = ZorvoEngine::Object::Instantiate(source);
    ASSERT_NE(clone.Get(), nullptr);
    EXPECT_EQ(clone->get_name()->ToUtf8(), "Lamp(Clone)");
    EXPECT_EQ(ZorvoEngine::Object::Instantiate(clone)->get_name()->ToUtf8(), "Lamp(Clone)(Clone)");
    // A component clones its whole game object and answers the copy of itself.
    Ref<Beacon> cloned = ZorvoEngine::Object::Instantiate(beacon);
    ASSERT_NE(cloned.Get(), nullptr);
    EXPECT_NE(cloned.Get(), beacon.Get());
    EXPECT_EQ(cloned->get_gameObject()->get_name()->ToUtf8(), "Lamp(Clone)");

    EXPECT_EQ(ExceptionText([] { ZorvoEngine::Object::Instantiate(Ref<GameObject>()); }),
              "ArgumentException: The Object you want to instantiate is null.");
    Ref<GameObject> dead = MakeGameObject("Gone");
    DestroyNow(dead);
    EXPECT_EQ(ExceptionText([&] { ZorvoEngine::Object::Instantiate(dead); }), "NullReferenceException: ");

    for (Ref<GameObject> go : {source, clone, cloned->get_gameObject()})
        DestroyNow(go);
    while (Ref<GameObject> extra = GameObject::Find(String::New("Lamp(Clone)(Clone)")))
        DestroyNow(extra);
}

TEST(GenericQueries, CheckedCastNamesBothClasses)
{
    Ref<GameObject> go = MakeGameObject("Caster");
    EXPECT_EQ(ExceptionText([&] { CheckedCast<ZTransform>(Ref<System::Object>(go)); }),
              "InvalidCastException: Unable to cast object of type 'ZorvoEngine.GameObject' to type 'ZorvoEngine.Transform'.");
    EXPECT_EQ(CheckedCast<ZTransform>(Ref<System::Object>()).Get(), nullptr);
    DestroyNow(go);
}

TEST(ScriptTransforms, TranslateRotateAndDirections)
{
    Ref<GameObject> parent = MakeGameObject("Turned");
    Ref<GameObject> child = MakeGameObject("Mover", parent);
    Ref<ZTransform> p = parent->get_transform();
    Ref<ZTransform> t = child->get_transform();
    p->set_eulerAngles(Vector3::Make(0, 90, 0));

    // Own axes: (0, 0, 1) turned by 90 degrees about y is (1, 0, 0).
    t->Translate(Vector3::Make(0, 0, 2));
    EXPECT_NEAR(t->get_position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(t->get_position().z, 0.0f, 1e-5f);
    t->Translate(Vector3::Make(0, 0, 2), Space::World);
    EXPECT_NEAR(t->get_position().z, 2.0f, 1e-5f);

    EXPECT_NEAR(t->get_forward().x, 1.0f, 1e-5f);
    EXPECT_NEAR(t->get_up().y, 1.0f, 1e-5f);
    EXPECT_NEAR(t->get_eulerAngles().y, 90.0f, 1e-3f);

    t->Rotate(Vector3::Make(0, 90, 0));
    EXPECT_NEAR(t->get_localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(t->get_eulerAngles().y, 180.0f, 1e-3f);
    t->Rotate(Vector3::Make(90, 0, 0), Space::World);
    // A turn about the world x axis: forward (0, 0, -1) goes to (0, 1, 0).
    EXPECT_NEAR(t->get_forward().y, 1.0f, 1e-5f);

    t->set_forward(Vector3::Make(0, 0, 1));
    EXPECT_NEAR(t->get_forward().z, 1.0f, 1e-5f);
    DestroyNow(parent);
}

TEST(ScriptTransforms, LookAtTargets)
{
    Ref<GameObject> looker = MakeGameObject("Looker");
    Ref<GameObject> target = MakeGameObject("Target");
    target->get_transform()->set_position(Vector3::Make(5, 0, 0));
    Ref<ZTransform> t = looker->get_transform();
    t->LookAt(target->get_transform());
    EXPECT_NEAR(t->get_forward().x, 1.0f, 1e-5f);

    const Quaternion before = t->get_rotation();
    Ref<ZTransform> gone = target->get_transform();
    DestroyNow(target);
    t->LookAt(gone);
    t->LookAt(Ref<ZTransform>());
    const Quaternion after = t->get_rotation();
    EXPECT_EQ(std::vector<float>({after.x, after.y, after.z, after.w}), std::vector<float>({before.x, before.y, before.z, before.w}));
    DestroyNow(looker);
}

TEST(ScriptTransforms, ParentAndChildren)
{
    Ref<GameObject> root = MakeGameObject("Walk");
    std::vector<Ref<GameObject>> kids;
    for (const char* name : {"A", "B", "C"})
        kids.push_back(MakeGameObject(name, root));
    Ref<ZTransform> t = root->get_transform();

    std::vector<std::string> names;
    Ref<System::IEnumerator> e = t->GetEnumerator();
    while (e->MoveNext())
        names.push_back(CheckedCast<ZTransform>(e->get_Current())->get_name()->ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));

    // Children removed during the walk end it when the index reaches the current count.
    names.clear();
    e->Reset();
    while (e->MoveNext())
    {
        Ref<ZTransform> child = CheckedCast<ZTransform>(e->get_Current());
        names.push_back(child->get_name()->ToUtf8());
        if (names.size() == 1)
            kids[2]->get_transform()->set_parent(nullptr);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));

    // The property keeps the world placement; SetParent with false keeps the local one.
    t->set_position(Vector3::Make(10, 0, 0));
    Ref<ZTransform> c = kids[2]->get_transform();
    c->set_position(Vector3::Make(1, 0, 0));
    {
        LogCapture log;
        c->set_parent(t);
        EXPECT_EQ(log.Size(), 0u);
    }
    EXPECT_EQ(c->get_parent().Get(), t.Get());
    EXPECT_NEAR(c->get_position().x, 1.0f, 1e-5f);
    c->SetParent(nullptr);
    c->SetParent(t, false);
    EXPECT_NEAR(c->get_position().x, 11.0f, 1e-5f);
    EXPECT_TRUE(c->IsChildOf(t));
    EXPECT_TRUE(c->IsChildOf(c));
    EXPECT_EQ(c->get_root().Get(), t.Get());
    EXPECT_EQ(t->FindByName(String::New("B")).Get(), kids[1]->get_transform().Get());
    EXPECT_EQ(t->get_childCount(), 3);
    c->SetAsFirstSibling();
    EXPECT_EQ(c->GetSiblingIndex(), 0);
    EXPECT_EQ(ExceptionText([&] { t->GetChild(3); }), "ZorvoException: Transform child out of bounds");
    DestroyNow(root);
}

TEST(ScriptEngineException, ConstructorsSetTheErrorCode)
{
    Ref<ZorvoException> plain = System::New<ZorvoException>();
    EXPECT_EQ(plain->get_Message()->ToUtf8(), "A Zorvo Runtime error occurred!");
    EXPECT_EQ(plain->_HResult, int32_t(0x80004003u));
    Ref<ZorvoException> text = System::New<ZorvoException>(String::New("Broken rule"));
    EXPECT_EQ(text->get_Message()->ToUtf8(), "Broken rule");
    EXPECT_EQ(text->_HResult, int32_t(0x80004003u));
    Ref<System::Exception> inner = System::New<System::Exception>();
    Ref<ZorvoException> wrapped = System::New<ZorvoException>(String::New("Outer"), inner);
    EXPECT_EQ(wrapped->get_InnerException().Get(), inner.Get());
    EXPECT_EQ(wrapped->_HResult, int32_t(0x80004003u));
    // The engine's own errors carry it too.
    try
    {
        RaiseZorvoException("Tag: %s is not defined.", "X");
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->_HResult, int32_t(0x80004003u));
    }
}
