// 3D physics through its script classes: the static queries, the hit record's body and transform,
// collider and body properties, the Collision objects of collision messages, and the raycasters'
// 3D queries installed over the script calls.
#include "ScriptingAPI/Bindings/PhysicsBindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics/CollisionReport.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/RaycasterPhysicsInstall.h"
#include "ScriptingAPI/UI/RaycasterPhysicsServices.h"
#include "Tests/Support/Physics/PhysicsScriptingEngine.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

using System::Ref;

namespace PhysicsBindingsTesting
{
void Start() { StartPhysicsScriptingEngine(-1); }

template<class T>
Ref<T> Wrapper(::Object& native)
{
    return ZorvoEngine::CheckedCast<T>(Ref<System::Object>(GetScriptingObjectOf(&native)));
}

ZorvoEngine::Vector3 V(float x, float y, float z) { return ZorvoEngine::Vector3{x, y, z}; }

std::string NameOf(const Ref<ZorvoEngine::Collider>& collider)
{
    return collider == nullptr ? "" : collider->get_gameObject()->get_name()->ToUtf8();
}

// Two unit boxes on the z axis at z = 5 (layer 0) and z = 8 (layer 3), and a body at x = 5 whose
// sphere sits on a child; all stepped once so that the scene knows their poses.
struct QueryScene
{
    Zorvo::GameObject& near;
    Zorvo::GameObject& far;
    Zorvo::GameObject& body;
    Zorvo::GameObject& child;
    QueryScene()
        : near((Start(), MakePhysicsObject("Near", {ClassID_BoxCollider}, Vector3f(0, 0, 5)))),
          far(MakePhysicsObject("Far", {ClassID_BoxCollider}, Vector3f(0, 0, 8))),
          body(MakePhysicsObject("Body", {ClassID_Rigidbody}, Vector3f(5, 0, 0))),
          child(MakePhysicsObject("Child", {ClassID_SphereCollider}, Vector3f(5, 0, 3), &TransformOf(body)))
    {
        far.SetLayer(3);
        ComponentOf<Rigidbody>(body).SetUseGravity(false);
        StepPhysics(1);
    }
    ~QueryScene()
    {
        DestroyPhysicsObject(child);
        DestroyPhysicsObject(body);
        DestroyPhysicsObject(near);
        DestroyPhysicsObject(far);
    }
};
} // namespace PhysicsBindingsTesting
using namespace PhysicsBindingsTesting;
using ZorvoEngine::Physics;

TEST(PhysicsBindings, RaysLinesAndSpheresQueryTheSceneWithTheirMasks)
{
    QueryScene scene;
    const int32_t all = Physics::DefaultRaycastLayers;
    ZorvoEngine::RaycastHit hit{};
    ASSERT_TRUE(Physics::Raycast(V(0, 0, 0), V(0, 0, 2), hit, 100.0f, all)) << "the direction need not be unit length";
    EXPECT_EQ(NameOf(hit.get_collider()), "Near");
    EXPECT_FLOAT_EQ(hit.get_distance(), 4.5f);
    EXPECT_FLOAT_EQ(hit.get_point().z, 4.5f);
    EXPECT_FLOAT_EQ(hit.get_normal().z, -1.0f);

    struct Case
    {
        const char* name;
        bool result;
        bool expected;
    };
    const Case cases[] = {
        {"too short", Physics::Raycast(V(0, 0, 0), V(0, 0, 1), 4.0f, all), false},
        {"a zero direction casts nothing", Physics::Raycast(V(0, 0, 0), V(0, 0, 0), hit, 100.0f, all), false},
        {"the near box's layer masked out", Physics::Raycast(V(0, 0, 0), V(0, 0, 1), 100.0f, 1 << 3), true},
        {"no layer", Physics::Raycast(V(0, 0, 0), V(0, 0, 1), 100.0f, 0), false},
        {"line short of the box", Physics::Linecast(V(0, 0, 0), V(0, 0, 4.4f), all), false},
        {"line into the box", Physics::Linecast(V(0, 0, 0), V(0, 0, 4.6f), all), true},
        {"sphere reaches the box", Physics::CheckSphere(V(0, 0, 4.1f), 0.5f, all), true},
        {"sphere short of the box", Physics::CheckSphere(V(0, 0, 3.4f), 0.5f, all), false},
        {"capsule across the box", Physics::CheckCapsule(V(-2, 0, 5), V(2, 0, 5), 0.1f, all), true},
        {"sphere cast beside the box", Physics::SphereCast(V(0.8f, 0, 0), 0.25f, V(0, 0, 1), hit, 100.0f, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;

    ASSERT_TRUE(Physics::SphereCast(V(0.6f, 0, 0), 0.25f, V(0, 0, 1), hit, 100.0f, all));
    EXPECT_EQ(NameOf(hit.get_collider()), "Near");
    ASSERT_TRUE(Physics::Linecast(V(0, 0, 10), V(0, 0, 0), hit, 1 << 3));
    EXPECT_EQ(NameOf(hit.get_collider()), "Far");
    EXPECT_FLOAT_EQ(hit.get_point().z, 8.5f);

    Ref<System::Array<ZorvoEngine::RaycastHit>> hits =
        Physics::RaycastAll(ZorvoEngine::Ray::Make(V(0, 0, 0), V(0, 0, 1)), 100.0f, all);
    ASSERT_EQ(hits->GetLength(), 2);
    std::set<std::string> names;
    for (int32_t i = 0; i < hits->GetLength(); ++i)
        names.insert(NameOf(hits->Data()[i].get_collider()));
    EXPECT_EQ(names, (std::set<std::string>{"Near", "Far"}));
    EXPECT_EQ(Physics::RaycastAll(V(0, 0, 0), V(0, 0, 0), 100.0f)->GetLength(), 0);
}

TEST(PhysicsBindings, AHitNamesTheBodyAndItsTransformElseTheCollidersOwn)
{
    QueryScene scene;
    ZorvoEngine::RaycastHit hit{};
    ASSERT_TRUE(Physics::Raycast(V(5, 0, -5), V(0, 0, 1), hit, 100.0f, Physics::DefaultRaycastLayers));
    EXPECT_EQ(NameOf(hit.get_collider()), "Child");
    ASSERT_TRUE(hit.get_rigidbody() != nullptr);
    EXPECT_EQ(hit.get_rigidbody().Get(), Wrapper<ZorvoEngine::Rigidbody>(ComponentOf<Rigidbody>(scene.body)).Get());
    EXPECT_EQ(hit.get_transform()->get_gameObject()->get_name()->ToUtf8(), "Body");

    ASSERT_TRUE(Physics::Raycast(V(0, 0, 0), V(0, 0, 1), hit, 100.0f, Physics::DefaultRaycastLayers));
    EXPECT_TRUE(hit.get_rigidbody() == nullptr);
    EXPECT_EQ(hit.get_transform()->get_gameObject()->get_name()->ToUtf8(), "Near");

    ZorvoEngine::RaycastHit none{};
    EXPECT_FALSE(Physics::Raycast(V(0, 0, 0), V(0, 1, 0), none, 100.0f, Physics::DefaultRaycastLayers));
    EXPECT_TRUE(none.get_collider() == nullptr);
    EXPECT_TRUE(none.get_rigidbody() == nullptr);
    EXPECT_TRUE(none.get_transform() == nullptr);
}

TEST(PhysicsBindings, ScriptPropertiesReachTheEngineComponents)
{
    Start();
    Zorvo::GameObject& go =
        MakePhysicsObject("Props", {ClassID_BoxCollider, ClassID_CapsuleCollider, ClassID_Rigidbody}, Vector3f(0, 10, 0));
    Ref<ZorvoEngine::BoxCollider> box = Wrapper<ZorvoEngine::BoxCollider>(ComponentOf<BoxCollider>(go));
    Ref<ZorvoEngine::CapsuleCollider> capsule = Wrapper<ZorvoEngine::CapsuleCollider>(ComponentOf<CapsuleCollider>(go));
    Ref<ZorvoEngine::Rigidbody> body = Wrapper<ZorvoEngine::Rigidbody>(ComponentOf<Rigidbody>(go));

    box->set_size(V(2, 4, 6));
    box->set_center(V(0, 1, 0));
    box->set_isTrigger(true);
    capsule->set_radius(0.25f);
    capsule->set_height(3.0f);
    capsule->set_center(V(1, 0, 0));
    capsule->set_enabled(false);
    body->set_useGravity(false);
    body->set_isKinematic(true);
    EXPECT_EQ(ComponentOf<BoxCollider>(go).GetSize(), Vector3f(2, 4, 6));
    EXPECT_EQ(ComponentOf<BoxCollider>(go).GetCenter(), Vector3f(0, 1, 0));
    EXPECT_TRUE(ComponentOf<BoxCollider>(go).GetIsTrigger());
    EXPECT_EQ(ComponentOf<CapsuleCollider>(go).GetRadius(), 0.25f);
    EXPECT_EQ(ComponentOf<CapsuleCollider>(go).GetHeight(), 3.0f);
    EXPECT_EQ(ComponentOf<CapsuleCollider>(go).GetCenter(), Vector3f(1, 0, 0));
    EXPECT_FALSE(ComponentOf<CapsuleCollider>(go).GetEnabled());
    EXPECT_FALSE(ComponentOf<Rigidbody>(go).GetUseGravity());
    EXPECT_TRUE(ComponentOf<Rigidbody>(go).GetIsKinematic());

    EXPECT_FLOAT_EQ(box->get_size().y, 4.0f);
    EXPECT_TRUE(box->get_isTrigger());
    EXPECT_FALSE(capsule->get_enabled());
    EXPECT_FLOAT_EQ(capsule->get_height(), 3.0f);
    EXPECT_EQ(box->get_attachedRigidbody().Get(), body.Get());
    const ZorvoEngine::Bounds bounds = box->get_bounds();
    EXPECT_FLOAT_EQ(bounds.m_Center.y, 11.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extents.z, 3.0f);

    body->set_isKinematic(false);
    body->AddForce(V(0, 0, 50));
    StepPhysics(1);
    EXPECT_GT(ComponentOf<Rigidbody>(go).GetVelocity().z, 0.0f) << "the force acted in the step";
    DestroyPhysicsObject(go);
}

TEST(PhysicsBindings, ACollisionShowsTheOtherSideFromTheReceiver)
{
    QueryScene scene;
    ASSERT_NE(GetCollisionToScriptFunction(), nullptr);
    CollisionReport report;
    report.bodies[1] = &ComponentOf<Rigidbody>(scene.body);
    report.colliders[0] = &ComponentOf<BoxCollider>(scene.near);
    report.colliders[1] = &ComponentOf<SphereCollider>(scene.child);
    report.impulse = Vector3f(0, 2, 0);
    report.relativeVelocity = Vector3f(1, 0, 0);
    report.contactCount = 2;
    for (int i = 0; i < 2; ++i)
        report.contacts[i] = {{report.colliders[0], report.colliders[1]}, Vector3f(float(i), 0, 4.5f), Vector3f(0, 0, -1)};

    report.receiverSide = 0;
    Ref<ZorvoEngine::Collision> atNear = ZorvoEngine::CheckedCast<ZorvoEngine::Collision>(
        Ref<System::Object>::Adopt(GetCollisionToScriptFunction()(report)));
    ASSERT_TRUE(atNear != nullptr);
    EXPECT_EQ(NameOf(atNear->get_collider()), "Child");
    EXPECT_EQ(atNear->get_rigidbody().Get(), Wrapper<ZorvoEngine::Rigidbody>(ComponentOf<Rigidbody>(scene.body)).Get());
    EXPECT_FLOAT_EQ(atNear->get_impulse().y, 2.0f);
    EXPECT_FLOAT_EQ(atNear->get_relativeVelocity().x, -1.0f);
    ASSERT_EQ(atNear->get_contacts()->GetLength(), 2);
    const ZorvoEngine::ContactPoint& first = atNear->get_contacts()->Data()[1];
    EXPECT_FLOAT_EQ(first.get_point().x, 1.0f);
    EXPECT_FLOAT_EQ(first.get_normal().z, -1.0f);
    EXPECT_EQ(first.m_ThisColliderInstanceID, report.colliders[0]->GetInstanceID());
    EXPECT_EQ(first.m_OtherColliderInstanceID, report.colliders[1]->GetInstanceID());

    report.receiverSide = 1;
    Ref<ZorvoEngine::Collision> atChild = ZorvoEngine::CheckedCast<ZorvoEngine::Collision>(
        Ref<System::Object>::Adopt(GetCollisionToScriptFunction()(report)));
    EXPECT_EQ(NameOf(atChild->get_collider()), "Near");
    EXPECT_TRUE(atChild->get_rigidbody() == nullptr) << "the near box is static";
    EXPECT_FLOAT_EQ(atChild->get_relativeVelocity().x, 1.0f);
    EXPECT_FLOAT_EQ(atChild->get_contacts()->Data()[0].get_normal().z, 1.0f);
    EXPECT_EQ(atChild->get_contacts()->Data()[0].m_ThisColliderInstanceID, report.colliders[1]->GetInstanceID());
}

TEST(PhysicsBindings, TheRaycastersThreeDQueriesGoThroughTheScriptCalls)
{
    QueryScene scene;
    namespace UI = ZorvoEngine::UI;
    const ZorvoEngine::Ray ray = ZorvoEngine::Ray::Make(V(0, 0, 0), V(0, 0, 1));
    UI::SetRaycasterPhysicsServices(nullptr);
    UI::PhysicsQueryHit hit;
    EXPECT_FALSE(UI::PhysicsRaycast(ray, 100.0f, -1, hit)) << "nothing installed";

    UI::InstallRaycasterPhysics();
    ASSERT_TRUE(UI::PhysicsRaycast(ray, 100.0f, -1, hit));
    EXPECT_EQ(hit.collider.Get(), Wrapper<ZorvoEngine::BoxCollider>(ComponentOf<BoxCollider>(scene.near)).Get());
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_FLOAT_EQ(hit.point.z, 4.5f);
    EXPECT_FLOAT_EQ(hit.normal.z, -1.0f);
    EXPECT_FALSE(UI::PhysicsRaycast(ray, 4.0f, -1, hit));
    EXPECT_TRUE(hit.collider == nullptr);

    std::vector<UI::PhysicsQueryHit> hits(5);
    UI::PhysicsRaycastAll(ray, 100.0f, -1, hits);
    ASSERT_EQ(hits.size(), 2u);
    UI::PhysicsRaycastAll(ray, 100.0f, 1 << 3, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].distance, 7.5f);
    UI::PhysicsRaycastAll(ray, 5.0f, 1 << 3, hits);
    EXPECT_TRUE(hits.empty());
    UI::SetRaycasterPhysicsServices(nullptr);
}
