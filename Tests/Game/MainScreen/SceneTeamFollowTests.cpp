// The team follow controller over real scene actors: teams kept by id from the module-2 team
// notices (2,13), members walking in a line behind the leader while their team follows, the move
// notices (2,6) of followers dropped, a member that leaves (2,5) closing the line, a member without
// a model stopping the linking until its model is ready, and the scene-state notices.

#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/FollowerManager.h"
#include "Tests/Support/LogCapture.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneObjectSpawner.h"
#include "Game/Scene/SceneTeamFollowCtrl.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameScene/TeamScene.h"
#include "Tests/Support/TestFolders.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <string>
#include <vector>

namespace Game
{
namespace
{
using System::Ref;
using Tools::ByteWriter;
using ZorvoEngine::Vector3;

constexpr uint32_t kPlayer = 42;

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

void Reply(uint8_t sub, const Tools::Bytes& bytes, void (*handler)(NetMessage&))
{
    NetMessage m;
    m.Main = 2;
    m.Sub = sub;
    m.Payload.Data = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), m.Payload.Data->Data());
    m.Payload.Length = static_cast<int32_t>(bytes.size());
    handler(m);
}

// A team record as the server writes it: id, following byte, three member ids.
ByteWriter& Team(ByteWriter& w, int32_t id, uint8_t following, uint32_t a, uint32_t b, uint32_t c)
{
    return w.I32(id).U8(following).U32(a).U32(b).U32(c);
}
Tools::Bytes TeamNotice(uint8_t sub, int32_t id, uint8_t following, uint32_t a, uint32_t b, uint32_t c)
{
    ByteWriter w;
    w.U8(sub);
    return Team(w, id, following, a, b, c).Data();
}

class SceneTeamFollowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        // An empty catalogue: every avatar load finds no model and ends; the bodies come from the pool.
        root = LoadingTest::NewGameFolders("scene-teams");
        TeamSceneTest::ServePoolBodyOnly(source);
        PlayerData::Release();
        SceneTeamFollowCtrl::Release();
        TeamSceneTest::UsePlayer(kPlayer);
        teams = SceneTeamFollowCtrl::Instance();
    }
    void TearDown() override
    {
        TeamSceneTest::LeaveScene(root);
    }
    static SceneActorRecord Record(int32_t id, float x) { return TeamSceneTest::ActorRecord(id, x); }
    // The actors enter the scene and get their bodies.
    void Enter(const std::vector<int32_t>& ids)
    {
        for (const int32_t id : ids)
            SceneActorManager::Instance()->AddActor(Record(id, static_cast<float>(id)));
        BehaviourTest::Frames(120);
        for (const int32_t id : ids)
            ASSERT_TRUE(Actor(id)->HasModel()) << id;
    }
    static SceneActor* Actor(uint32_t id) { return SceneActorManager::Instance()->GetActor(id); }
    // The model the actor's line place follows (null when it does not follow).
    static ActorModel* Follows(uint32_t id)
    {
        const Ref<FollowerComponent> follower = Actor(id)->teamFollower;
        return IsDead(follower.Get()) ? nullptr : follower->GetOwnerModel().Get();
    }
    static ActorModel* Model(uint32_t id) { return Actor(id)->GetModel().Get(); }

    SceneTeamFollowCtrl* teams = nullptr;
    LoadingTest::Source source;
    std::filesystem::path root;
};

TEST_F(SceneTeamFollowTest, TeamsAreKeptByIdAndAnActorInNoTeamActsOnItsOwn)
{
    Reply(13, ByteWriter().U8(1).U8(2).I32(4).U8(0).U32(5).U32(6).U32(0).I32(8).U8(1).U32(9).U32(kPlayer).U32(0).Data(),
          &NetManager::OnMsg_2_13);
    // Sub-operation 5 of a kept id does not replace it; an update of an id not kept is dropped.
    Reply(13, TeamNotice(5, 4, 1, 1, 2, 3), &NetManager::OnMsg_2_13);
    Reply(13, TeamNotice(3, 77, 1, 1, 2, 3), &NetManager::OnMsg_2_13);
    // Unknown sub-operations do nothing.
    Reply(13, ByteWriter().U8(8).I32(4).Data(), &NetManager::OnMsg_2_13);
    ASSERT_EQ(teams->TeamCount(), 2);
    EXPECT_EQ((*teams->GetTeam(4).MemberIds)[0], 5u);
    EXPECT_FALSE(teams->HasTeam(77));
    EXPECT_EQ(teams->GetTeam(77).TeamId, 0);

    struct Case
    {
        uint32_t actor;
        int32_t team;
        bool notFollowing;
        bool followingMember;
    };
    // Team 4 moves freely, team 8 follows (9 leads).
    for (const Case c : {Case{5, 4, true, false}, Case{6, 4, true, false}, Case{9, 8, false, false}, Case{kPlayer, 8, false, true},
                         Case{1234, SceneTeamFollowCtrl::kNoTeam, true, false}})
    {
        SCOPED_TRACE(c.actor);
        EXPECT_EQ(teams->FindTeamOf(c.actor), c.team);
        EXPECT_EQ(teams->IsNotFollowing(c.actor), c.notFollowing);
        EXPECT_EQ(SceneTeamFollowCtrl::IsInFollowingTeam(c.actor), !c.notFollowing);
        EXPECT_EQ(teams->IsFollowingMember(c.team, c.actor), c.followingMember);
    }
    EXPECT_FALSE(teams->TeamHasPlayer(4));
    EXPECT_TRUE(teams->TeamHasPlayer(8));
    EXPECT_TRUE(teams->AnyTeamHasPlayer());
    EXPECT_FALSE(teams->TeamHasPlayer(77));

    // Positions compared over the common part of the lists.
    const uint32_t same[] = {5, 6};
    const uint32_t changed[] = {5, 7, 0};
    EXPECT_EQ(teams->FindDepartedMember(4, same), nullptr);
    EXPECT_EQ(teams->FindDepartedMember(4, {}), nullptr);
    EXPECT_EQ(teams->FindDepartedMember(77, changed), nullptr);
    Enter({6});
    EXPECT_EQ(teams->FindDepartedMember(4, changed), Actor(6));

    // Scene state 5 forgets every team.
    EventHub::Instance()->DispatchStateCode(5);
    EXPECT_EQ(teams->TeamCount(), 0);
}

TEST_F(SceneTeamFollowTest, FollowersWalkInALineAndTheirMovesAreDropped)
{
    Enter({5, 6, 7});
    Reply(13, ByteWriter().U8(1).U8(1).I32(4).U8(0).U32(5).U32(6).U32(7).Data(), &NetManager::OnMsg_2_13);
    EXPECT_EQ(Follows(6), nullptr);
    // Sub-operation 3: the team now follows: 6 walks after the leader 5, 7 after 6.
    Reply(13, TeamNotice(3, 4, 1, 5, 6, 7), &NetManager::OnMsg_2_13);
    EXPECT_TRUE(Model(5)->teamMarkVisible);
    EXPECT_EQ(Follows(6), Model(5));
    EXPECT_EQ(Follows(7), Model(6));
    EXPECT_FALSE(Actor(6)->GetPartsWanted());
    EXPECT_FALSE(teams->playerFollowing);

    // A move of a follower is dropped, the leader's reaches its actor.
    const Vector3 before = Actor(6)->GetPosition();
    Reply(6, ByteWriter().U32(6).U32(Bits(30)).U32(Bits(30)).U8(0).I32(0).Data(), &NetManager::OnMsg_2_6);
    Reply(6, ByteWriter().U32(5).U32(Bits(30)).U32(Bits(0)).U8(0).I32(0).Data(), &NetManager::OnMsg_2_6);
    BehaviourTest::Frames(10);
    EXPECT_GT(Actor(5)->GetX(), 5.0f);
    // The follower only closes in on its leader.
    EXPECT_LT(Actor(6)->GetPosition().z, before.z + 1.0f);

    // 6 leaves: the line closes up behind the leader.
    Reply(5, ByteWriter().U32(6).Data(), &NetManager::OnMsg_2_5);
    EXPECT_EQ(Actor(6), nullptr);
    EXPECT_EQ(Follows(7), Model(5));

    // Sub-operation 6 with following 0: the line breaks up and the leader's mark goes.
    Reply(13, TeamNotice(6, 4, 0, 5, 6, 7), &NetManager::OnMsg_2_13);
    EXPECT_EQ(Follows(7), nullptr);
    EXPECT_FALSE(Model(5)->teamMarkVisible);
    Reply(6, ByteWriter().U32(7).U32(Bits(-20)).U32(Bits(0)).U8(0).I32(0).Data(), &NetManager::OnMsg_2_6);
    BehaviourTest::Frames(10);
    EXPECT_LT(Actor(7)->GetX(), 7.0f);
}

// The scene's actors go (a map change, an account switch, a lost connection) while a team walks in
// line: the members' own followers are let go with their leader, the follower manager is not asked
// to remove what it never spawned, and a member's model is its own to the end.
TEST_F(SceneTeamFollowTest, ClearingTheSceneWithATeamInLineReleasesOnlyWhatTheFollowerManagerSpawned)
{
    for (const bool leaderFirst : {true, false})
    {
        SCOPED_TRACE(leaderFirst ? "leader first" : "members first");
        Enter({5, 6, 7});
        Reply(13, ByteWriter().U8(1).U8(1).I32(4).U8(0).U32(5).U32(6).U32(7).Data(), &NetManager::OnMsg_2_13);
        Reply(13, TeamNotice(3, 4, 1, 5, 6, 7), &NetManager::OnMsg_2_13);
        ASSERT_EQ(Follows(6), Model(5));
        ASSERT_EQ(Follows(7), Model(6));
        LogCapture log;
        const std::vector<uint32_t> order = leaderFirst ? std::vector<uint32_t>{5, 6, 7} : std::vector<uint32_t>{7, 6, 5};
        for (const uint32_t id : order)
            SceneActorManager::Instance()->RemoveActor(id);
        BehaviourTest::Frames(2);
        EXPECT_FALSE(log.ContainsSubstring("FollowerManager: removing a follower that is not listed"));
        EXPECT_EQ(Actor(5), nullptr);
        SceneTeamFollowCtrl::Instance()->RemoveTeam(4);
    }
}

TEST_F(SceneTeamFollowTest, AMemberWithoutAModelStopsTheLinkingUntilItsModelIsReady)
{
    Enter({5, 6});
    // 7 is in the scene but its body has not arrived yet.
    SceneActorManager::Instance()->AddActor(Record(7, 7));
    ASSERT_FALSE(Actor(7)->HasModel());
    Reply(13, ByteWriter().U8(1).U8(1).I32(4).U8(1).U32(5).U32(7).U32(6).Data(), &NetManager::OnMsg_2_13);
    Reply(13, TeamNotice(7, 4, 1, 5, 7, 6), &NetManager::OnMsg_2_13);
    EXPECT_TRUE(Model(5)->teamMarkVisible);
    EXPECT_EQ(Follows(6), nullptr);
    // The body arrives: the team links again, now with every member.
    BehaviourTest::Frames(120);
    ASSERT_TRUE(Actor(7)->HasModel());
    EXPECT_EQ(Follows(7), Model(5));
    EXPECT_EQ(Follows(6), Model(7));
}

TEST_F(SceneTeamFollowTest, DisbandingAndDepartingLeaveCompanionsHiddenWithoutMapFlagThirteen)
{
    Enter({5, 6, 7});
    Reply(13, ByteWriter().U8(1).U8(1).I32(4).U8(1).U32(5).U32(6).U32(7).Data(), &NetManager::OnMsg_2_13);
    teams->LinkTeam(4);
    // Sub-operation 4: 6 left; it wants its companions again (not shown: no map flag 13 here).
    Reply(13, TeamNotice(4, 4, 1, 5, 7, 0), &NetManager::OnMsg_2_13);
    EXPECT_TRUE(Actor(6)->GetPartsWanted());
    EXPECT_FALSE(Actor(6)->HasCompanionsShown());
    EXPECT_EQ(Follows(6), nullptr);
    EXPECT_EQ(Follows(7), Model(5));
    // Sub-operation 2: the team is gone, its line broken up, the companions stay hidden.
    Reply(13, ByteWriter().U8(2).I32(4).Data(), &NetManager::OnMsg_2_13);
    EXPECT_FALSE(teams->HasTeam(4));
    EXPECT_EQ(Follows(7), nullptr);
    EXPECT_FALSE(Actor(7)->GetPartsWanted());
    EXPECT_FALSE(Model(5)->teamMarkVisible);
}

TEST_F(SceneTeamFollowTest, WhileThePlayerFollowsSceneStateFourRefreshesTheCellsAroundIt)
{
    Enter({5, static_cast<int32_t>(kPlayer)});
    Reply(13, ByteWriter().U8(1).U8(1).I32(4).U8(1).U32(5).U32(kPlayer).U32(0).Data(), &NetManager::OnMsg_2_13);
    // The player's area is listed (with no object to build), so a refresh around it makes it current.
    const SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    const uint16_t area = SceneObjectSpawner::AreaOfPosition(player->GetX(), player->GetZ());
    ConfigTables::BuildHomeSpawnTable(System::Array<IdBytesRow>::New(0));
    IdBytesRow row = NewRecord<IdBytesRow>();
    ConfigTables::HomeSpawnRows()->set_Item(area, row);
    SceneObjectSpawner::Instance()->currentArea = 0;
    EventHub::Instance()->DispatchStateCode(4);
    EXPECT_EQ(SceneObjectSpawner::Instance()->currentArea, 0);
    teams->LinkTeam(4);
    EXPECT_TRUE(teams->playerFollowing);
    EventHub::Instance()->DispatchStateCode(4);
    EXPECT_EQ(SceneObjectSpawner::Instance()->currentArea, area);
    ConfigTables::BuildHomeSpawnTable(System::Array<IdBytesRow>::New(0));
}
} // namespace
} // namespace Game
