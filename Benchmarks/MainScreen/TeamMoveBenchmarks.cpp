// A frame of position reports (2,6) for 30 followed teams of three actors with their bodies: the
// leaders' reports move them a few paces, the followers' are dropped (they walk behind their
// leader), against the same team lookups and the leaders' position writes made directly.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/ReplyPayloads.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneTeamFollowCtrl.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameScene/TeamScene.h"
#include "Tests/Support/TestFolders.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using ReplyPayloads::Writer;

constexpr int32_t kTeams = 30;
constexpr uint32_t kPlayer = 42;

uint32_t LeaderOf(int32_t team) { return uint32_t(1000 + team * 3); }

// 90 actors in 30 following teams (leader, two followers), each with its body from the pool.
struct TeamScene
{
    LoadingTest::Source source;
    std::filesystem::path root;
    std::vector<NetMessage> reports;
    bool ready = false;

    TeamScene()
    {
        BehaviourTest::StartEngine();
        ReplyPayloads::ReadyHandlers();
        root = LoadingTest::NewGameFolders("team-moves");
        TeamSceneTest::ServePoolBodyOnly(source);
        PlayerData::Release();
        SceneTeamFollowCtrl::Release();
        TeamSceneTest::UsePlayer(kPlayer);

        for (int32_t t = 0; t < kTeams; ++t)
            for (uint32_t k = 0; k < 3; ++k)
                SceneActorManager::Instance()->AddActor(TeamSceneTest::ActorRecord(int32_t(LeaderOf(t) + k), float(t * 4), float(k)));
        // The bodies come a few a frame.
        for (int32_t frame = 0; frame < 100 && !AllHaveBodies(); ++frame)
            BehaviourTest::Frames(20);
        Writer teams;
        teams.U8(1).U8(uint8_t(kTeams));
        for (int32_t t = 0; t < kTeams; ++t)
            teams.U32(uint32_t(t + 1)).U8(1).U32(LeaderOf(t)).U32(LeaderOf(t) + 1).U32(LeaderOf(t) + 2);
        NetMessage notice = ReplyPayloads::Message(2, 13, teams.b);
        NetManager::OnMsg_2_13(notice);
        BehaviourTest::Frames(2);
        ready = SceneTeamFollowCtrl::Instance()->TeamCount() == kTeams;

        for (int32_t t = 0; t < kTeams; ++t)
            for (uint32_t k = 0; k < 3; ++k)
            {
                SceneActor* actor = SceneActorManager::Instance()->GetActor(LeaderOf(t) + k);
                ready = ready && actor && actor->HasModel();
                Writer w;
                w.U32(LeaderOf(t) + k).U32(std::bit_cast<uint32_t>(float(t * 4 + 2))).U32(std::bit_cast<uint32_t>(2.0f)).U8(0).U32(0);
                reports.push_back(ReplyPayloads::Message(2, 6, w.b));
            }
    }
    static bool AllHaveBodies()
    {
        for (int32_t t = 0; t < kTeams; ++t)
            for (uint32_t k = 0; k < 3; ++k)
            {
                SceneActor* actor = SceneActorManager::Instance()->GetActor(LeaderOf(t) + k);
                if (!actor || !actor->HasModel())
                    return false;
            }
        return true;
    }
    ~TeamScene()
    {
        TeamSceneTest::LeaveScene(root);
    }
};

void BM_TeamMovesFrameOfThirtyTeams(benchmark::State& state)
{
    TeamScene scene;
    if (!scene.ready)
        state.SkipWithError("the teams' actors did not get their bodies");
    for (auto _ : state)
        for (NetMessage& report : scene.reports)
        {
            report.Payload.Pos = 0;
            NetManager::OnMsg_2_6(report);
        }
}
BENCHMARK(BM_TeamMovesFrameOfThirtyTeams)->Unit(benchmark::kMicrosecond);

// The same lookups (each actor's team, whether it follows, the leader's actor) and the leaders'
// bodies placed where the reports put them.
void BM_TeamMovesLookupsAndWritesAlone(benchmark::State& state)
{
    TeamScene scene;
    SceneTeamFollowCtrl* teams = SceneTeamFollowCtrl::Instance();
    SceneActorManager* actors = SceneActorManager::Instance();
    for (auto _ : state)
        for (int32_t t = 0; t < kTeams; ++t)
            for (uint32_t k = 0; k < 3; ++k)
            {
                const uint32_t id = LeaderOf(t) + k;
                if (teams->IsFollowingMember(teams->FindTeamOf(id), id))
                    continue;
                if (SceneActor* actor = actors->GetActor(id))
                    actor->GetModel()->CachedTransform()->set_position(ZorvoEngine::Vector3{float(t * 4 + 2), 0, 2});
            }
}
BENCHMARK(BM_TeamMovesLookupsAndWritesAlone)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
