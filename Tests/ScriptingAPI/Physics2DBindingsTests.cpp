// 2D physics through its script classes: the static queries and their hit records, the attached
// rigidbody, the Collision2D objects of the collision messages, and the raycasters' 2D queries
// installed over the script calls.
#include "ScriptingAPI/Bindings/Physics2DBindings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/ColliderShapes2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/RaycasterPhysicsInstall.h"
#include "ScriptingAPI/UI/RaycasterPhysicsServices.h"
#include "Tests/Support/Physics2D/Physics2DTestSupport.h"

using System::Ref;
using ZorvoEngine::Physics2D;
using ScriptHit2D = ZorvoEngine::RaycastHit2D;

namespace Physics2DBindingsTesting
{
void StartScripting2D()
{
    ZorvoEngine::RegisterAllInternalCalls();
    InitializeScriptingRuntime();
}

void Start() { StartPhysics2DTestEngine(&RegisterMonoClasses, &StartScripting2D); }

template<class T>
Ref<T> Wrapper(::Object& native)
{
    return ZorvoEngine::CheckedCast<T>(Ref<System::Object>(GetScriptingObjectOf(&native)));
}

ZorvoEngine::Vector2 V(float x, float y) { return ZorvoEngine::Vector2{x, y}; }

std::string NameOf(const Ref<ZorvoEngine::Collider2D>& collider)
{
    return collider == nullptr ? "" : collider->get_gameObject()->get_name()->ToUtf8();
}

// A static box at x = 5 and a rigidbody at x = 10 whose circle sits on a child.
struct QueryScene2D
{
    Zorvo::GameObject& box;
    Zorvo::GameObject& body;
    Zorvo::GameObject& child;
    QueryScene2D()
        : box((Start(), Make2DObject("Box", {ClassID_BoxCollider2D}, Vector3f(5, 0, 0)))),
          body(Make2DObject("Body", {ClassID_Rigidbody2D}, Vector3f(10, 0, 0))),
          child(Make2DObject("Child", {ClassID_CircleCollider2D}, Vector3f(10, 0, 0), &TransformOf2D(body)))
    {
        Component2D<Rigidbody2D>(body).SetGravityScale(0);
    }
    ~QueryScene2D()
    {
        Destroy2DObject(body);
        Destroy2DObject(box);
    }
};
} // namespace Physics2DBindingsTesting
using namespace Physics2DBindingsTesting;

TEST(Physics2DBindings, QueriesAnswerHitRecordsWithScriptColliders)
{
    QueryScene2D scene;
    const float inf = std::numeric_limits<float>::infinity();
    ScriptHit2D hit = Physics2D::Raycast(V(0, 0), V(1, 0), inf, -1);
    ASSERT_TRUE(ScriptHit2D::op_Implicit(hit));
    EXPECT_EQ(NameOf(hit.get_collider()), "Box");
    EXPECT_NEAR(hit.get_fraction(), 4.5f, 1e-3f) << "an infinite distance scales the fraction";
    EXPECT_TRUE(hit.get_rigidbody() == nullptr);
    EXPECT_EQ(hit.get_transform().Get(), Wrapper<ZorvoEngine::Component>(Component2D<BoxCollider2D>(scene.box))->get_transform().Get());

    Ref<System::Array<ScriptHit2D>> all = Physics2D::RaycastAll(V(0, 0), V(1, 0), 20, -1);
    ASSERT_EQ(all->GetLength(), 2);
    EXPECT_EQ(NameOf(all->Data()[1].get_collider()), "Child");
    EXPECT_EQ(all->Data()[1].get_rigidbody().Get(), Wrapper<ZorvoEngine::Rigidbody2D>(Component2D<Rigidbody2D>(scene.body)).Get());
    EXPECT_EQ(all->Data()[1].get_transform().Get(), Wrapper<ZorvoEngine::Component>(Component2D<Rigidbody2D>(scene.body))->get_transform().Get())
        << "the rigidbody's transform";
    Ref<System::Array<ScriptHit2D>> none = Physics2D::RaycastAll(V(0, 5), V(1, 0), 20, -1);
    ASSERT_TRUE(none != nullptr);
    EXPECT_EQ(none->GetLength(), 0);

    EXPECT_FALSE(ScriptHit2D::op_Implicit(Physics2D::Linecast(V(0, 0), V(0, 0), -1)));
    EXPECT_EQ(NameOf(Physics2D::Linecast(V(5, 0), V(5, 0), -1).get_collider()), "Box") << "a start inside a collider";
    EXPECT_EQ(NameOf(Physics2D::CircleCast(V(0, 0), 0.5f, V(1, 0), 20, -1).get_collider()), "Box");
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint(V(5, 0), -1)), "Box");
    EXPECT_TRUE(Physics2D::OverlapPoint(V(5, 0), 0) == nullptr) << "mask 0 finds nothing";
    EXPECT_EQ(NameOf(Physics2D::OverlapCircle(V(10, 0.6f), 0.2f, -1)), "Child");

    Ref<ZorvoEngine::Collider2D> circle = Wrapper<ZorvoEngine::Collider2D>(Component2D<CircleCollider2D>(scene.child));
    EXPECT_EQ(circle->get_attachedRigidbody().Get(), Wrapper<ZorvoEngine::Rigidbody2D>(Component2D<Rigidbody2D>(scene.body)).Get());

    // A hit whose collider is destroyed afterwards is no hit.
    ScriptHit2D stale = Physics2D::Raycast(V(0, 0), V(1, 0), 20, -1);
    DestroyObjectChecked(&Component2D<BoxCollider2D>(scene.box));
    EXPECT_FALSE(ScriptHit2D::op_Implicit(stale));
    EXPECT_TRUE(stale.get_rigidbody() == nullptr);
    EXPECT_TRUE(stale.get_transform() == nullptr);
}

TEST(Physics2DBindings, ACollision2DShowsTheOtherSideFromEachPerspective)
{
    QueryScene2D scene;
    ContactRecord2D record;
    record.colliderA = &Component2D<BoxCollider2D>(scene.box);
    record.colliderB = &Component2D<CircleCollider2D>(scene.child);
    record.rigidbodyB = &Component2D<Rigidbody2D>(scene.body);
    record.pointCount = 1;
    record.points[0] = Vector2f(4, 0);
    record.normal = Vector2f(1, 0);
    record.relativeVelocity = Vector2f(-2, 0);
    record.enabled = 1;
    IPhysics2D& physics = *GetPhysics2DManagerPtr();
    record.perspective = 1;
    Ref<ZorvoEngine::Collision2D> atBox =
        ZorvoEngine::CheckedCast<ZorvoEngine::Collision2D>(Ref<System::Object>::Adopt(physics.CreateScriptCollision2D(record)));
    ASSERT_TRUE(atBox != nullptr);
    EXPECT_EQ(NameOf(atBox->get_collider()), "Child");
    EXPECT_TRUE(atBox->get_rigidbody() != nullptr);
    EXPECT_EQ(atBox->get_relativeVelocity().x, 2.0f);
    ASSERT_EQ(atBox->get_contacts()->GetLength(), 1);
    EXPECT_EQ(atBox->get_contacts()->Data()[0].get_normal().x, -1.0f);
    EXPECT_EQ(NameOf(atBox->get_contacts()->Data()[0].get_otherCollider()), "Box");
    EXPECT_TRUE(atBox->get_enabled());
    record.perspective = 0;
    Ref<ZorvoEngine::Collision2D> atChild =
        ZorvoEngine::CheckedCast<ZorvoEngine::Collision2D>(Ref<System::Object>::Adopt(physics.CreateScriptCollision2D(record)));
    EXPECT_EQ(NameOf(atChild->get_collider()), "Box");
    EXPECT_TRUE(atChild->get_rigidbody() == nullptr);
    EXPECT_EQ(atChild->get_relativeVelocity().x, -2.0f);
    EXPECT_EQ(atChild->get_contacts()->Data()[0].get_normal().x, 1.0f);
}

TEST(Physics2DBindings, TheRaycastersTwoDQueriesGoThroughTheScriptCalls)
{
    QueryScene2D scene;
    namespace UI = ZorvoEngine::UI;
    UI::SetRaycasterPhysics2DServices(nullptr);
    UI::Physics2DQueryHit hit;
    EXPECT_FALSE(UI::Physics2DRaycast(V(0, 0), V(1, 0), 20, -1, hit)) << "nothing installed";
    UI::InstallRaycasterPhysics();
    std::vector<UI::Physics2DQueryHit> hits;
    UI::Physics2DRaycastAll(V(0, 0), V(1, 0), 20, -1, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider.Get(), Wrapper<ZorvoEngine::Component>(Component2D<BoxCollider2D>(scene.box)).Get());
    EXPECT_NEAR(hits[0].fraction, 4.5f / 20.0f, 1e-5f);
    EXPECT_EQ(hits[0].normal.x, -1.0f);
    EXPECT_EQ(hits[1].transform.Get(), Wrapper<ZorvoEngine::Component>(Component2D<Rigidbody2D>(scene.body))->get_transform().Get());
    UI::Physics2DRaycastAll(V(0, 0), V(1, 0), 20, 0, hits);
    EXPECT_TRUE(hits.empty());
    UI::SetRaycasterPhysics2DServices(nullptr);
    UI::SetRaycasterPhysicsServices(nullptr);
}
