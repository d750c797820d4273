// The actor model's controller motor over a physics character controller: it falls onto a floor,
// reports the ground, walks along it and stops reporting once the controller is gone. The trigger
// relay over physics colliders with the scene tags; the box trigger of a scene area; the pooled
// collider pieces of the scenery.
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/SceneTags.h"
#include "Game/Characters/TriggerRelay.h"
#include "Game/Scene/ColliderPiece.h"
#include "Game/Scene/SceneAreaManager.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Text/GameGeometry.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Bindings/CharacterControllerBindings.h"

#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Support/Physics/PhysicsScriptingEngine.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

TEST(ActorControllerMotor, FallsOntoTheFloorWalksAndIgnoresADestroyedController)
{
    StartPhysicsScriptingEngine(-1);
    ResetPhysicsSceneIfEmpty();
    Zorvo::GameObject& floor = MakePhysicsObject("Floor", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
    ComponentOf<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
    Zorvo::GameObject& go = MakePhysicsObject("Walker", {ClassID_CharacterController}, Vector3f(0, 2, 0));
    CharacterController& native = ComponentOf<CharacterController>(go);
    System::Ref<ZorvoEngine::CharacterController> script =
        ZorvoEngine::CheckedCast<ZorvoEngine::CharacterController>(System::Ref<System::Object>(GetScriptingObjectOf(&native)));
    ASSERT_NE(script, nullptr);
    Game::ControllerMotor motor(script);
    EXPECT_TRUE(motor.IsAlive());
    EXPECT_TRUE(motor.IsEnabled());
    EXPECT_EQ(motor.Radius(), script->get_radius());

    for (int i = 0; i < 60 && !motor.IsGrounded(); ++i)
        motor.Move(ZorvoEngine::Vector3{0, -0.2f, 0});
    EXPECT_TRUE(motor.IsGrounded());
    const float restY = TransformOf(go).GetPosition().y;
    EXPECT_GT(restY, 0.0f) << "stands on the floor";
    motor.Move(ZorvoEngine::Vector3{1, -0.01f, 0});
    EXPECT_NEAR(TransformOf(go).GetPosition().x, 1.0f, 0.05f);
    EXPECT_NEAR(TransformOf(go).GetPosition().y, restY, 0.05f);

    DestroyPhysicsObject(go);
    EXPECT_FALSE(motor.IsAlive());
    EXPECT_FALSE(motor.IsGrounded());
    motor.Move(ZorvoEngine::Vector3{1, 0, 0}); // nothing to move
    DestroyPhysicsObject(floor);
}

// The pooled model object moves through its own character controller (a clone through the clone's
// copy): it stands on the floor, walks, is stopped by another model's body, and a ray meets its body.
TEST(ActorControllerMotor, APooledModelWalksOnItsControllerAndMeetsOthers)
{
    StartPhysicsScriptingEngine(-1);
    ResetPhysicsSceneIfEmpty();
    Zorvo::GameObject& floor = MakePhysicsObject("Floor", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
    ComponentOf<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
    const System::Ref<ZorvoEngine::GameObject> templ = Game::ActorModel::CreateModelObject();
    ASSERT_FALSE(Game::IsDead(templ->GetComponent<ZorvoEngine::CharacterController>().Get()));
    std::vector<System::Ref<ZorvoEngine::GameObject>> made;
    auto spawn = [&](float x) {
        const System::Ref<ZorvoEngine::GameObject> go = ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(ZorvoEngine::ObjectAPI::Instantiate(
            System::Ref<ZorvoEngine::Object>(templ.Get()), ZorvoEngine::Vector3{x, 0, 0}, ZorvoEngine::Quaternion{0, 0, 0, 1}));
        go->SetActive(true);
        made.push_back(go);
        const System::Ref<Game::ActorModel> model = go->GetComponent<Game::ActorModel>();
        System::Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
        info->FadeSeconds = 0.5f;
        model->SetDisplayInfo(info);
        model->SetControllerHeight(true, 2.0f);
        return model;
    };
    const System::Ref<Game::ActorModel> walker = spawn(0);
    const System::Ref<Game::ActorModel> other = spawn(3);
    Game::IActorMotor* motor = walker->Motor();
    ASSERT_TRUE(motor->IsAlive());
    EXPECT_FLOAT_EQ(motor->Radius(), 0.5f);
    const System::Ref<ZorvoEngine::CharacterController> own = made[0]->GetComponent<ZorvoEngine::CharacterController>();
    motor->SetRadius(0.45f);
    EXPECT_FLOAT_EQ(own->get_radius(), 0.45f) << "the clone's own controller, not the template's";
    motor->SetRadius(0.5f);

    // Put down right on the floor, it walks along it.
    for (int i = 0; i < 10; ++i)
        motor->Move(ZorvoEngine::Vector3{0.1f, -0.1f, 0});
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_NEAR(walker->CachedTransform()->get_position().x, 1.0f, 0.01f);
    // The other model's body stops it short of its place.
    for (int i = 0; i < 30; ++i)
        motor->Move(ZorvoEngine::Vector3{0.1f, -0.1f, 0});
    EXPECT_LT(walker->CachedTransform()->get_position().x, 3.0f - 1.0f + 0.01f);
    EXPECT_GT(walker->CachedTransform()->get_position().x, 1.5f);

    // A ray down onto the other model meets its body before the floor.
    StepPhysics(1);
    ZorvoEngine::RaycastHit hit;
    ASSERT_TRUE(ZorvoEngine::Physics::Raycast(ZorvoEngine::Vector3{3, 10, 0}, ZorvoEngine::Vector3{0, -1, 0}, hit, 100.0f, -1));
    EXPECT_EQ(hit.get_collider()->get_gameObject().Get(), other->get_gameObject().Get());

    for (const System::Ref<ZorvoEngine::GameObject>& go : made)
        ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(go.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(templ.Get()));
    DestroyPhysicsObject(floor);
}

namespace
{
struct RelayProbe final : Game::IEventListener<System::Ref<Game::UnitRecord>>
{
    std::vector<std::pair<int32_t, std::string>> events;
    void OnEvent(const System::Ref<Game::UnitRecord>& record) override
    {
        const System::Ref<Game::SceneObjectEvent> event = System::As<Game::SceneObjectEvent>(record);
        events.emplace_back(event->kind, Game::IsDead(event->obj.Get()) ? std::string() : event->obj->get_name()->ToUtf8());
    }
};

System::Ref<ZorvoEngine::Collider> ScriptCollider(Zorvo::GameObject& go)
{
    return ZorvoEngine::CheckedCast<ZorvoEngine::Collider>(System::Ref<System::Object>(GetScriptingObjectOf(&ComponentOf<BoxCollider>(go))));
}

// The game's scene tags in the project's list, whichever test comes first (the list outlives a test).
void UseSceneTags()
{
    std::vector<std::string> missing;
    for (const char* tag : {Game::SceneTags::kActor, Game::SceneTags::kTriggerCollider})
        if (GetTagManager().StringToTag(tag) == -1)
            missing.push_back(tag);
    if (!missing.empty())
        GetTagManager().RegisterUserTags(missing);
}
} // namespace

TEST(TriggerRelays, TaggedContactsBecomeSceneObjectEvents)
{
    StartPhysicsScriptingEngine(-1);
    ResetPhysicsSceneIfEmpty();
    UseSceneTags();
    RelayProbe probe;
    Game::EventHub::Instance()->AddUnitRecordListener(&probe);
    System::Ref<ZorvoEngine::GameObject> holder = System::New<ZorvoEngine::GameObject>(System::String::New("Relay"));
    System::Ref<Game::TriggerRelay> relay = holder->AddComponent<Game::TriggerRelay>();
    if (!relay->event)
        relay->Awake();

    Zorvo::GameObject& actorNative = MakePhysicsObject("Actor", {ClassID_BoxCollider}, Vector3f(0, 0, 0));
    Zorvo::GameObject& bareNative = MakePhysicsObject("Bare", {ClassID_BoxCollider}, Vector3f(0, 0, 0));
    Zorvo::GameObject& secondNative = MakePhysicsObject("Second", {ClassID_BoxCollider}, Vector3f(0, 0, 0));
    Zorvo::GameObject& linkNative = MakePhysicsObject("Link", {ClassID_BoxCollider}, Vector3f(0, 0, 0));
    Zorvo::GameObject& plainNative = MakePhysicsObject("Plain", {ClassID_BoxCollider}, Vector3f(0, 0, 0));
    const auto actor = ScriptCollider(actorNative);
    const auto bare = ScriptCollider(bareNative);
    const auto second = ScriptCollider(secondNative);
    const auto link = ScriptCollider(linkNative);
    const auto plain = ScriptCollider(plainNative);
    for (const auto& [c, tag] : {std::pair{actor, Game::SceneTags::kActor}, std::pair{bare, Game::SceneTags::kActor},
                                 std::pair{second, Game::SceneTags::kSecond}, std::pair{link, Game::SceneTags::kTriggerCollider}})
        c->get_gameObject()->set_tag(System::String::New(tag));
    actor->get_gameObject()->AddComponent<Game::ActorModel>();
    System::Ref<Game::PickLink> pick = link->get_gameObject()->AddComponent<Game::PickLink>();

    // An actor-tagged object without a model keeps the previous target (none at first); a link
    // without owner raises nothing; other tags raise nothing.
    relay->OnTriggerEnter(bare);
    relay->OnTriggerEnter(link);
    relay->OnTriggerEnter(plain);
    relay->OnTriggerEnter(actor);
    relay->OnTriggerEnter(second);
    System::Ref<ZorvoEngine::GameObject> ownerObject = System::New<ZorvoEngine::GameObject>(System::String::New("Owner"));
    pick->Set(ownerObject->AddComponent<Game::ActorModel>(), nullptr);
    relay->OnTriggerEnter(link);
    // Inactive objects raise nothing on entering, but do on leaving.
    second->get_gameObject()->SetActive(false);
    relay->OnTriggerEnter(second);
    relay->OnTriggerExit(second);
    relay->OnTriggerExit(actor);
    relay->OnTriggerExit(link);
    EXPECT_EQ(probe.events, (std::vector<std::pair<int32_t, std::string>>{
                                {3, ""}, {3, "Actor"}, {5, "Second"}, {3, "Owner"}, {6, "Second"}, {4, "Actor"}, {4, "Owner"}}));

    pick->Forward(actor); // no companion: nothing to hand the contact to

    Game::RemoveHubListener<System::Ref<Game::UnitRecord>>(&Game::EventHub::RemoveUnitRecordListener, &probe);
    for (Zorvo::GameObject* go : {&actorNative, &bareNative, &secondNative, &linkNative, &plainNative})
        DestroyPhysicsObject(*go);
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(holder.Get()));
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(ownerObject.Get()));
}

namespace
{
System::Ref<ZorvoEngine::CharacterController> ScriptController(Zorvo::GameObject& go)
{
    return ZorvoEngine::CheckedCast<ZorvoEngine::CharacterController>(
        System::Ref<System::Object>(GetScriptingObjectOf(&ComponentOf<CharacterController>(go))));
}
} // namespace

// A scene unit's model over a real character controller: with a display row, a body collider of its
// own is tagged and picks lead to the model and its interaction, the controller's collider goes off
// and stands on its radius; a body without one keeps the controller's collider on, at its height.
TEST(SceneUnitController, TheBodysColliderDecidesTheControllersSizing)
{
    StartPhysicsScriptingEngine(-1);
    ResetPhysicsSceneIfEmpty();
    UseSceneTags();
    Zorvo::GameObject& walkerNative = MakePhysicsObject("Unit", {ClassID_CharacterController}, Vector3f(0, 0, 0));
    Zorvo::GameObject& bodyNative = MakePhysicsObject("Body", {ClassID_BoxCollider}, Vector3f(0, 0, 0));
    const auto controller = ScriptController(walkerNative);
    const auto body = ScriptCollider(bodyNative);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(body, nullptr);

    System::Ref<Game::ActorModel> model = controller->get_gameObject()->AddComponent<Game::ActorModel>();
    model->controller = std::make_shared<Game::ControllerMotor>(controller);
    System::Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
    info->FadeSeconds = 0.35f; // the body's radius
    info->DurationSeconds = 1.7f;
    info->Scale = 1;
    model->SetDisplayInfo(info);
    System::Ref<ZorvoEngine::GameObject> interactionObject = System::New<ZorvoEngine::GameObject>(System::String::New("Talk"));
    System::Ref<ZorvoEngine::Component> interaction = interactionObject->AddComponent<Game::PickLink>();

    System::Ref<Game::SceneUnit> unit = System::New<Game::SceneUnit>();
    unit->model = model;
    unit->interaction = interaction;
    unit->effectRow.displayId = 12;

    // No collider on the body: the controller's own collider, 1.7 high, radius 0.35, centred.
    unit->SetupModelCollider(nullptr);
    EXPECT_EQ(unit->hasModelCollider, 0);
    EXPECT_TRUE(controller->get_enabled());
    EXPECT_FLOAT_EQ(controller->get_height(), 1.7f);
    EXPECT_FLOAT_EQ(controller->get_radius(), 0.35f);
    EXPECT_FLOAT_EQ(controller->get_center().y, 0.85f);

    // The body's collider: tagged, linked, the controller's collider off and centred on its radius.
    unit->SetupModelCollider(body);
    EXPECT_EQ(unit->hasModelCollider, 1);
    EXPECT_FALSE(controller->get_enabled());
    EXPECT_FLOAT_EQ(controller->get_center().y, 0.35f);
    EXPECT_TRUE(Game::SceneTags::Has(body->get_gameObject(), Game::SceneTags::kTriggerCollider));
    System::Ref<Game::PickLink> link = body->get_gameObject()->GetComponent<Game::PickLink>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Owner().Get(), model.Get());
    EXPECT_EQ(link->companion.Get(), interaction.Get());
    unit->SetupModelCollider(body); // the link is reused, not doubled
    EXPECT_EQ(body->get_gameObject()->GetComponents<Game::PickLink>()->GetLength(), 1);

    // Without a display row nothing is linked or sized; a body collider still centres the controller.
    Zorvo::GameObject& plainNative = MakePhysicsObject("PlainBody", {ClassID_BoxCollider}, Vector3f(0, 0, 0));
    const auto plain = ScriptCollider(plainNative);
    unit->effectRow.displayId = 0;
    controller->set_enabled(true);
    controller->set_height(2.0f);
    controller->set_radius(0.5f);
    unit->SetupModelCollider(plain);
    EXPECT_EQ(unit->hasModelCollider, 1);
    EXPECT_EQ(plain->get_gameObject()->GetComponent<Game::PickLink>(), nullptr);
    EXPECT_TRUE(controller->get_enabled());
    EXPECT_FLOAT_EQ(controller->get_height(), 2.0f);
    EXPECT_FLOAT_EQ(controller->get_center().y, 0.5f);

    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(interactionObject.Get()));
    for (Zorvo::GameObject* go : {&walkerNative, &bodyNative, &plainNative})
        DestroyPhysicsObject(*go);
}

TEST(SceneAreas, TheBoxTriggerSpansTheCornersInWholeMetres)
{
    StartPhysicsScriptingEngine(-1);
    Game::SceneAreaRow row;
    row.id = 1;
    row.x2 = 1999;
    row.z2 = 500;
    const System::Ref<Game::SceneArea> area = Game::SceneAreaManager::Instance()->CreateArea(nullptr, row);
    ASSERT_FALSE(Game::IsDead(area->collider.Get()));
    EXPECT_TRUE(area->collider->get_isTrigger());
    EXPECT_EQ(area->collider->get_size(), (ZorvoEngine::Vector3{1, 1, 0}));
    area->SetCorners(-3500, 0, 0, 2000);
    EXPECT_EQ(area->collider->get_size(), (ZorvoEngine::Vector3{3, 1, 2}));
    Game::SceneAreaManager::Release();
}

TEST(SceneryPieces, AColliderPieceIsGroundOnlyWhenAsked)
{
    StartPhysicsScriptingEngine(-1);
    GetTagManager().RegisterUserTags({Game::GameUtil::kGroundPointTag});
    const System::Ref<ZorvoEngine::GameObject> templ = Game::ColliderPiece::CreateTemplate();
    EXPECT_FALSE(templ->get_activeSelf());
    const System::Ref<Game::ColliderPiece> piece = templ->GetComponent<Game::ColliderPiece>();
    ASSERT_FALSE(Game::IsDead(piece->shape.Get()));

    piece->Reset();
    EXPECT_EQ(templ->get_transform()->get_localPosition(), (ZorvoEngine::Vector3{1, 1, 1}));
    piece->Setup(false, {2, 0, 3}, {0, 90, 0}, {4, 1, 4});
    EXPECT_EQ(templ->get_layer(), 0);
    EXPECT_TRUE(templ->CompareTag(System::String::New("Untagged")));
    EXPECT_EQ(templ->get_transform()->get_localScale(), (ZorvoEngine::Vector3{4, 1, 4}));
    piece->Setup(true, {2, 0, 3}, {0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(templ->get_layer(), Game::ColliderPiece::kGroundLayer);
    EXPECT_TRUE(templ->CompareTag(System::String::New(Game::GameUtil::kGroundPointTag)));
    piece->Reset();
    EXPECT_EQ(templ->get_layer(), 0);
    EXPECT_TRUE(templ->CompareTag(System::String::New("Untagged")));
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(templ.Get()));
}
