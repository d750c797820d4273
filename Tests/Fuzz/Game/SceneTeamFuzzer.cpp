// The team notices (2,13) over any payloads, into the team follow controller over real scene actors
// with their bodies (the player and four others). The input is a run of notices, each a length byte
// and that many payload bytes (the last one cut where the input ends); after each run and a few
// frames the controller keeps its shape: every kept team has three member places and an id of its
// own, an actor's team is one the controller keeps, an actor whose line place follows another is a
// member of a following team, and the actors are all still in the scene. The teams are forgotten
// before the next input.
// With SCENE_TEAM_SEEDS the source is the seed writer: lists, updates, departures, removals, the
// unknown sub-operations and cut records.
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/FollowerManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneTeamFollowCtrl.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameScene/TeamScene.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Game;

constexpr uint32_t kPlayer = 42;
constexpr uint32_t kActors[] = {kPlayer, 5, 6, 7, 9};

[[noreturn]] void Broken(const char* what, long long value)
{
    std::fprintf(stderr, "SceneTeamFuzzer: %s (%lld)\n", what, value);
    std::abort();
}

// The scene, set up once for every input: an empty model catalogue but the pool's body, the player
// and four others with their bodies.
void SetUpScene()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    BehaviourTest::StartEngine();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("scene-team-fuzz-" + std::to_string(::getpid()));
    LoadingTest::UseGameFolders(root);
    static LoadingTest::Source source;
    TeamSceneTest::ServePoolBodyOnly(source);
    TeamSceneTest::UsePlayer(kPlayer);
    for (const uint32_t id : kActors)
        SceneActorManager::Instance()->AddActor(TeamSceneTest::ActorRecord(int32_t(id), float(id)));
    BehaviourTest::Frames(120);
    for (const uint32_t id : kActors)
        if (SceneActor* actor = SceneActorManager::Instance()->GetActor(id); actor == nullptr || !actor->HasModel())
            Broken("an actor has no body", id);
    // The files the loads wrote are not needed once the bodies are there.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void Notice(const uint8_t* data, size_t size)
{
    NetMessage m;
    m.Main = 2;
    m.Sub = 13;
    m.Payload.Data = System::Array<uint8_t>::New(static_cast<int32_t>(size));
    for (size_t i = 0; i < size; ++i)
        m.Payload.Data->Data()[i] = data[i];
    m.Payload.Length = static_cast<int32_t>(size);
    NetManager::OnMsg_2_13(m);
}

void CheckShape()
{
    SceneTeamFollowCtrl* teams = SceneTeamFollowCtrl::Instance();
    for (const uint32_t id : kActors)
    {
        SceneActor* actor = SceneActorManager::Instance()->GetActor(id);
        if (actor == nullptr)
            Broken("an actor left the scene", id);
        const int32_t team = teams->FindTeamOf(id);
        if (team != SceneTeamFollowCtrl::kNoTeam)
        {
            if (!teams->HasTeam(team))
                Broken("an actor's team is not kept", team);
            const SceneTeamInfo info = teams->GetTeam(team);
            if (info.TeamId != team || !info.MemberIds.Get() || info.MemberIds->GetLength() != 3)
                Broken("a kept team lost its shape", team);
        }
        const System::Ref<FollowerComponent> follower = actor->teamFollower;
        if (!IsDead(follower.Get()) && !IsDead(follower->GetOwnerModel().Get()) && !SceneTeamFollowCtrl::IsInFollowingTeam(id))
            Broken("an actor follows without a following team", id);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpScene();
    size_t at = 0;
    while (at < size)
    {
        const size_t length = data[at++];
        const size_t take = length < size - at ? length : size - at;
        Notice(data + at, take);
        at += take;
    }
    BehaviourTest::Frames(2);
    CheckShape();
    SceneTeamFollowCtrl* teams = SceneTeamFollowCtrl::Instance();
    teams->UnlinkAll();
    teams->ClearTeams();
    BehaviourTest::Frames(1);
    return 0;
}

#ifdef SCENE_TEAM_SEEDS
#include "Tools/TestGameServer/TestGameServer.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <fstream>

namespace
{
using Tools::ByteWriter;

ByteWriter& Team(ByteWriter& w, int32_t id, uint8_t following, uint32_t a, uint32_t b, uint32_t c)
{
    return w.I32(id).U8(following).U32(a).U32(b).U32(c);
}

// Notices as the input carries them: each after its length byte.
std::string Run(const std::vector<Tools::Bytes>& notices)
{
    std::string out;
    for (const Tools::Bytes& n : notices)
    {
        out.push_back(char(n.size() > 255 ? 255 : n.size()));
        out.append(reinterpret_cast<const char*>(n.data()), n.size() > 255 ? 255 : n.size());
    }
    return out;
}

bool WriteSeeds(const std::string& folder)
{
    ByteWriter list;
    list.U8(1).U8(2);
    Team(list, 4, 1, 5, 6, 0);
    Team(list, 8, 1, 9, kPlayer, 7);
    ByteWriter update;
    update.U8(3);
    Team(update, 4, 1, 6, 5, 7);
    ByteWriter departure;
    departure.U8(4);
    Team(departure, 8, 1, 9, kPlayer, 0);
    ByteWriter loose;
    loose.U8(7);
    Team(loose, 4, 0, 5, 6, 0);
    ByteWriter add;
    add.U8(5);
    Team(add, 11, 1, 7, 5, 9);
    const Tools::Bytes removal = ByteWriter().U8(2).I32(4).Data();
    const Tools::Bytes unknown = ByteWriter().U8(8).I32(4).Data();
    const Tools::Bytes longList = ByteWriter().U8(1).U8(200).I32(3).U8(1).Data();
    Tools::Bytes cut = update.Data();
    cut.resize(7);
    const std::pair<const char*, std::string> seeds[] = {
        {"list", Run({list.Data()})},
        {"list-update-departure", Run({list.Data(), update.Data(), departure.Data()})},
        {"list-loose-remove", Run({list.Data(), loose.Data(), removal})},
        {"add-and-unknown", Run({add.Data(), unknown, add.Data()})},
        {"count-beyond-payload", Run({longList})},
        {"cut-record", Run({list.Data(), cut})},
    };
    return SeedFiles::WriteAll(folder, seeds);
}
} // namespace

int main(int argc, char** argv)
{
    return SeedFiles::Main(argc, argv, &WriteSeeds);
}
#endif
