// The scene actor over a real actor model: the state rule, the neutral answers without a model,
// the speed bonus, move orders near and far, parts display and release back to the pool.
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Game::ActorModel;
namespace ReplySink = Game::ReplySink;
using Game::SceneActor;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

class StubPart final : public Game::ActorPart
{
public:
    StubPart(int32_t order, Ref<ActorModel> model) : order(order), model(std::move(model)) {}
    int32_t GetOrder() override { return order; }
    void SetVisible(bool value) override { visible = value; }
    Ref<ActorModel> GetModel() override { return model; }
    void AttachTo(const Ref<ActorModel>&) override {}
    void SetOwnerModel(const Ref<ActorModel>&) override {}
    int32_t GetKind() override { return SceneActor::kPartKind; }
    void Dispose() override { ++disposes; }
    void Detach() override {}
    int32_t order;
    Ref<ActorModel> model;
    bool visible = true;
    int disposes = 0;
};

class SceneActorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        ReplySink::ResetSeams();
        actor = System::New<SceneActor>(42, std::vector<uint32_t>{0x01020003u, 0, 0});
    }
    void TearDown() override
    {
        for (const auto& object : objects)
            ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(object.Get()));
        BehaviourTest::Frames(1);
        ReplySink::ResetSeams();
    }
    Ref<ActorModel> NewModel(const char* name)
    {
        objects.push_back(System::New<GameObject>(String::New(name)));
        Ref<ActorModel> model = objects.back()->AddComponent<ActorModel>();
        model->avatar = objects.back()->AddComponent<Game::ActorAvatar>();
        return model;
    }
    Ref<ActorModel> Attach()
    {
        Ref<ActorModel> model = NewModel("Body");
        actor->SetModelRaw(model);
        return model;
    }

    std::vector<Ref<GameObject>> objects;
    Ref<SceneActor> actor;
};

TEST_F(SceneActorTest, StateStaysReleasedOnceReleased)
{
    EXPECT_EQ(actor->GetState(), SceneActor::kStateCreated);
    EXPECT_TRUE(actor->GetPartsWanted());
    EXPECT_FALSE(actor->PartsIncomplete());
    actor->SetState(3);
    EXPECT_EQ(actor->GetState(), 3);
    actor->Release();
    actor->SetState(2);
    EXPECT_EQ(actor->GetState(), SceneActor::kStateReleased);
}

TEST_F(SceneActorTest, WithoutALiveModelEveryForwardAnswersNeutral)
{
    const auto check = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(actor->HasModel());
        EXPECT_FALSE(actor->HasAvatar());
        EXPECT_EQ(actor->GetAvatar(), nullptr);
        EXPECT_FALSE(actor->IsMoving());
        EXPECT_FALSE(actor->IsGoingToTarget());
        EXPECT_EQ(actor->GetMoveSpeed(), 8.0f);
        EXPECT_EQ(actor->GetModelRadius(), 0.5f);
        EXPECT_EQ(actor->GetX(), 0.0f);
        EXPECT_EQ(actor->GetModelTransform(), nullptr);
        EXPECT_FALSE(actor->HasPartKind3());
        EXPECT_EQ(actor->FindPart(3, -1), nullptr);
        // Commands do nothing and do not throw.
        actor->SetMoveSpeedBonus(50);
        actor->GoTo(false, true, 30, 0);
        actor->SetPosition(1, 2, 3);
        actor->StopMove();
        actor->SetVisible(false);
    };
    check("never attached");
    const Ref<ActorModel> model = Attach();
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(model->get_gameObject().Get()));
    check("model destroyed");
}

TEST_F(SceneActorTest, SpeedBonusIsClampedBetweenFourAndTwelve)
{
    const struct
    {
        int32_t percent;
        float speed;
    } cases[] = {{0, 8}, {50, 12}, {100, 12}, {-50, 4}, {-100, 4}, {25, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(SceneActor::SpeedForBonus(c.percent), c.speed) << c.percent;

    const Ref<ActorModel> model = Attach();
    actor->SetMoveSpeedBonus(25);
    EXPECT_EQ(actor->GetMoveSpeed(), 10.0f);
    EXPECT_EQ(model->moveSpeed, 10.0f);
}

TEST_F(SceneActorTest, NearOrdersWalkWithinTenUnitsAndPlaceBeyond)
{
    const Ref<ActorModel> model = Attach();

    // 9 units away: a direct walk, the model has not moved yet.
    actor->GoTo(false, true, 9, 0);
    EXPECT_EQ(actor->GetX(), 0.0f);
    ASSERT_EQ(model->path.size(), 1u);
    EXPECT_EQ(model->path.front().x, 9.0f);
    model->StopMove();

    // 11 units away: placed at once; not the player's actor, so the scene's area is not moved.
    actor->GoTo(false, true, 11, 0);
    EXPECT_EQ(actor->GetX(), 11.0f);
    EXPECT_TRUE(ReplySink::LinesOf("SceneAreaLoader").empty());

    // A model outside the active hierarchy is put at the target whatever the order.
    model->get_gameObject()->SetActive(false);
    actor->GoTo(true, false, -4, 6);
    EXPECT_EQ(actor->GetX(), -4.0f);
    EXPECT_EQ(actor->GetZ(), 6.0f);
}

TEST_F(SceneActorTest, ThePlayersActorPlacedFarMovesTheLoadedAreaAlong)
{
    Game::SceneActorManager* manager = Game::SceneActorManager::Instance();
    SceneActor* player = manager->GetPlayerActor();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetId(), 0);
    player->SetModelRaw(NewModel("Player"));
    player->GoTo(false, true, 20, 5);
    EXPECT_EQ(player->GetX(), 20.0f);
    EXPECT_EQ(ReplySink::LinesOf("SceneAreaLoader"), (std::vector<std::string>{"SceneAreaLoader.UpdateAround(20, 5)"}));
    player->SetModelRaw(nullptr);
}

TEST_F(SceneActorTest, PartInfoNeedsARoleInTheLook)
{
    Attach();
    // Grade index 1 and a rank, but no role id.
    EXPECT_EQ(actor->BuildPartInfo(0x05020000u), nullptr);
}

TEST_F(SceneActorTest, AnAttachedModelCarriesItsNamePlateAnchorAboveTheBody)
{
    const Ref<ActorModel> model = NewModel("Body");
    model->SetDisplayInfo(Game::EffectDisplayInfo::FromValues(42, 0, 1));
    model->controller = std::make_shared<Game::FlatGroundMotor>(model->CachedTransform(), 0.5f, 1.8f);
    actor->AttachModel(model, true, true);
    ASSERT_NE(model->headAnchor, nullptr);
    EXPECT_EQ(model->GetHeadAnchor().Get(), model->headAnchor.Get());
    EXPECT_EQ(model->headAnchor->get_transform()->get_parent().Get(), model->CachedTransform().Get());
    EXPECT_FLOAT_EQ(model->headAnchor->get_transform()->get_localPosition().y, 2.0f);
}

TEST_F(SceneActorTest, ReleaseDisposesThePartsAndReturnsTheModel)
{
    const Ref<ActorModel> model = Attach();
    actor->partChain = std::make_unique<Game::PartChain>(0.0f, model);
    const auto part = std::make_shared<StubPart>(1, NewModel("Part"));
    actor->AddPart(part);
    EXPECT_TRUE(actor->HasPartKind3());
    EXPECT_EQ(actor->FindPart(3, 1), part);
    actor->SetVisible(false);
    EXPECT_FALSE(part->visible);

    model->arrivePending = true;
    actor->Release();
    EXPECT_EQ(part->disposes, 1);
    EXPECT_FALSE(model->arrivePending);
    EXPECT_EQ(actor->GetModel(), nullptr);
    // Handed back to the spawner's pool: deactivated.
    EXPECT_FALSE(model->get_gameObject()->get_activeSelf());
    EXPECT_EQ(actor->GetState(), SceneActor::kStateReleased);
}
} // namespace

namespace
{
// An actor whose body has one extra part in slot 1 (role 5, grade index 0) and none in slot 2.
class SceneActorPartsTest : public SceneActorTest
{
protected:
    void SetUp() override
    {
        SceneActorTest::SetUp();
        // Role 5 shows display row 7.
        Game::EffectDisplayRow displays[2]{};
        displays[1].id = 7;
        Game::ConfigTables::BuildEffectDisplayTable(System::Array<Game::EffectDisplayRow>::From({displays[0], displays[1]}));
        Game::RoleRow role = Game::NewRecord<Game::RoleRow>();
        role.id = 5;
        role.appearanceIds = System::Array<uint16_t>::From({7});
        Game::ConfigTables::FillRoleRows(System::Array<Game::RoleRow>::From({role}));
        actor->SetLooks({0x00010003u, 0x00010005u, 0});
        body = Attach();
        actor->partChain = std::make_unique<Game::PartChain>(0.0f, body);
        actor->SetPartShown(1, false); // slot 1 is loading
    }
    void TearDown() override
    {
        SceneActorTest::TearDown();
        Game::ConfigTables::ResetTablesForTests();
    }
    std::shared_ptr<StubPart> LoadedPart(uint16_t displayId)
    {
        auto part = std::make_shared<StubPart>(1, NewModel("Part"));
        part->model->displayInfo = Game::EffectDisplayInfo::FromValues(0, 0, 1);
        part->model->displayInfo->DisplayId = displayId;
        actor->AddPart(part);
        return part;
    }
    Ref<ActorModel> body;
};

TEST_F(SceneActorPartsTest, ALoadedPartShowingItsLookMakesTheActorReady)
{
    actor->SetState(3);
    const auto part = LoadedPart(7); // the look's display
    body->get_gameObject()->SetActive(false);
    actor->OnPartLoaded(part);
    EXPECT_FALSE(actor->PartsIncomplete());
    EXPECT_EQ(actor->GetState(), SceneActor::kStateReady);
    EXPECT_FALSE(part->visible); // the body is not active
    EXPECT_TRUE(ReplySink::LinesOf("SceneActor").empty());
}

TEST_F(SceneActorPartsTest, APartShowingAnotherLookIsRefreshedFirst)
{
    actor->SetState(3);
    const auto part = LoadedPart(9);
    actor->OnPartLoaded(part);
    EXPECT_EQ(part->model->displayInfo->DisplayId, 7);
    EXPECT_EQ(part->model->displayInfo->FloatParam, body->moveSpeed);
    EXPECT_EQ(actor->GetState(), 3);
    // The next link finds the look shown.
    actor->LinkParts();
    EXPECT_EQ(actor->GetState(), SceneActor::kStateReady);
}

TEST_F(SceneActorPartsTest, AMissingPartRestartsThePartLoading)
{
    actor->SetPartShown(1, true);
    actor->LinkParts();
    // Slot 1 is spawned again (slot 2 has no role): loading parts, slot 1 not shown.
    EXPECT_EQ(actor->GetState(), 3);
    EXPECT_TRUE(actor->PartsIncomplete());
    Game::CoroutineMgr::StopAll();
}

TEST_F(SceneActorPartsTest, AnActorReleasedWhileLoadingIsReleasedWhenItsPartsLink)
{
    const auto part = LoadedPart(7);
    actor->state = SceneActor::kStateReleased; // released meanwhile, model still held
    actor->OnPartLoaded(part);
    EXPECT_EQ(actor->GetState(), SceneActor::kStateReleased);
    EXPECT_EQ(actor->GetModel(), nullptr);
    EXPECT_EQ(part->disposes, 1);
}

TEST_F(SceneActorPartsTest, APartArrivingAfterTheModelIsGoneIsHandedBack)
{
    const auto part = LoadedPart(0);
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(body->get_gameObject().Get()));
    actor->OnPartLoaded(part);
    EXPECT_TRUE(actor->PartsIncomplete());
    EXPECT_EQ(part->disposes, 1);
}

TEST_F(SceneActorPartsTest, RemovingASlotTakesItsPartOutOfTheChain)
{
    const auto part = LoadedPart(0);
    actor->RemovePart(2); // nothing there
    actor->RemoveParts();
    EXPECT_FALSE(actor->HasPartKind3());
    // Released with it: its model is not left in the scene.
    EXPECT_EQ(part->disposes, 1);
}
} // namespace
