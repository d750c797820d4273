// The player's map marker: its place and heading from the player's actor on the hub's state and
// actor-moved channels, and its release with or without the hub.
#include "Game/Characters/ActorModel.h"
#include "Game/Scene/PlayerMapMarker.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Game;
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

namespace
{
class PlayerMapMarkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        PlayerMapMarker::Release();
        actor = System::New<SceneActor>(7, std::vector<uint32_t>{});
        modelObject = System::New<GameObject>(System::String::New("PlayerModel"));
        model = modelObject->AddComponent<ActorModel>();
        actor->SetModelRaw(model);
        modelObject->get_transform()->set_position(Vector3{12, 0, 34});
        modelObject->get_transform()->set_eulerAngles(Vector3{0, 90, 0});
    }
    void TearDown() override
    {
        PlayerMapMarker::Release();
        SceneActorManager::Instance()->playerActor = nullptr;
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(modelObject.Get()));
        BehaviourTest::Frame();
    }
    static void Near(float actual, float expected) { EXPECT_NEAR(actual, expected, 1e-3f); }

    Ref<SceneActor> actor;
    Ref<GameObject> modelObject;
    Ref<ActorModel> model;
};
} // namespace

TEST_F(PlayerMapMarkerTest, FollowsTheActorThroughTheHub)
{
    SceneActorManager::Instance()->playerActor = actor;
    // Held, so that it can still be read once released.
    System::Ref<PlayerMapMarker> marker(PlayerMapMarker::Instance());
    EXPECT_EQ(marker->GetViewMode(), 1);
    Near(marker->GetPosition().x, 12);
    Near(marker->GetPosition().y, 34);
    EXPECT_EQ(marker->GetHeading(), 0.0f) << "set-up does not turn the marker";

    // Only state 4 moves the marker.
    modelObject->get_transform()->set_position(Vector3{50, 0, 60});
    EventHub::Instance()->DispatchStateCode(3);
    Near(marker->GetPosition().x, 12);
    EventHub::Instance()->DispatchStateCode(PlayerMapMarker::kActorPlaced);
    Near(marker->GetPosition().x, 50);
    Near(marker->GetPosition().y, 60);
    Near(marker->GetHeading(), -90);

    // The actor-moved channel carries the new place.
    StartupRecord moved;
    moved.position = Vector3{70, 0, 80};
    EventHub::Instance()->DispatchStartupRecord(moved);
    Near(marker->GetPosition().x, 70);
    Near(marker->GetPosition().y, 80);

    // Without a model nothing is stored (no place without its heading).
    actor->SetModelRaw(nullptr);
    moved.position = Vector3{1, 0, 2};
    EventHub::Instance()->DispatchStartupRecord(moved);
    EventHub::Instance()->DispatchStateCode(PlayerMapMarker::kActorPlaced);
    Near(marker->GetPosition().x, 70);

    EXPECT_EQ(marker->GetScaleVector().z, 1.0f);
    marker->SetScale(2.5f);
    EXPECT_EQ(marker->GetScaleVector().y, 2.5f);

    // Released, it hears nothing more.
    PlayerMapMarker::Release();
    actor->SetModelRaw(model);
    EventHub::Instance()->DispatchStartupRecord(moved);
    Near(marker->GetPosition().x, 70);
}

TEST_F(PlayerMapMarkerTest, WithoutActorOrHub)
{
    // No player actor at set-up: the origin until the actor is placed.
    SceneActorManager::Instance()->playerActor = nullptr;
    PlayerMapMarker* marker = PlayerMapMarker::Instance();
    EXPECT_EQ(marker->GetPosition().x, 0.0f);
    marker->SetFromActor(5, 6);
    EXPECT_EQ(marker->GetPosition().x, 0.0f);
    // Releasing when the hub does not exist removes nothing and raises nothing.
    EventHub::Release();
    EXPECT_NO_THROW(PlayerMapMarker::Release());
    EXPECT_FALSE(EventHub::HasInstance());
}
