#pragma once
// The scene the team-follow tests, fuzz harness and benchmark play in: the player, past the guide,
// with one role row and one effect display row, the actors that enter it, and its end.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneTeamFollowCtrl.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace TeamSceneTest
{
// The source installed with no bundles and no models but the pool's body (every avatar load finds
// no model and ends; the bodies come from the pool), the model caches and the seams reset.
inline void ServePoolBodyOnly(LoadingTest::Source& source)
{
    LoadingTest::InstallWithoutBundles(source);
    Game::CharacterModelManager::ClearCaches();
    LoadingTest::ServePackagedAssets(source, {"Model0_prefab"});
    Game::ReplySink::ResetSeams();
}

// The player's id set, its guide flag (1996) set, and the role and display tables of one empty row.
inline void UsePlayer(uint32_t player)
{
    Game::EffectDisplayRow display{};
    Game::ConfigTables::BuildEffectDisplayTable(System::Array<Game::EffectDisplayRow>::From({display}));
    Game::ConfigTables::FillRoleRows(System::Array<Game::RoleRow>::From({Game::NewRecord<Game::RoleRow>()}));
    Game::PlayerProfile profile = Game::PlayerData::Instance()->GetProfile();
    profile.PlayerId = player;
    Game::PlayerData::Instance()->SetProfile(profile);
    Game::PlayerData::Instance()->SetFlagBit(1996, true);
}

// An actor named "N<id>" at (x, 0, z) with an empty text and three looks of 0.
inline Game::SceneActorRecord ActorRecord(int32_t id, float x, float z = 0.0f)
{
    Game::SceneActorRecord record{};
    record.Id = id;
    record.Name = System::String::New("N" + std::to_string(id));
    record.Text = System::String::New("");
    record.X = x;
    record.Z = z;
    record.LookIds = System::Array<uint32_t>::New(3);
    return record;
}

// The seams, the player, the tables, the model caches and the asset source dropped (a frame
// between, for what was destroyed), and the run folder removed.
inline void EndScene(const std::filesystem::path& root)
{
    Game::ReplySink::ResetSeams();
    Game::PlayerData::Release();
    BehaviourTest::Frames(1);
    Game::ConfigTables::ResetTablesForTests();
    Game::CharacterModelManager::ClearCaches();
    Game::AssetSource::Install(nullptr);
    Game::AssetMgr::ResetForTests();
    std::filesystem::remove_all(root);
}

// The scene's actors, teams and routines dropped, then the scene ended as EndScene ends it.
inline void LeaveScene(const std::filesystem::path& root)
{
    Game::SceneActorManager::Instance()->ClearActors();
    Game::SceneTeamFollowCtrl::Release();
    Game::CoroutineMgr::StopAll();
    EndScene(root);
}
} // namespace TeamSceneTest
