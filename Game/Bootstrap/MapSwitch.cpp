#include "Game/Bootstrap/MapSwitch.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Log/GameLog.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/SceneEnvironment.h"
#include "Game/Scene/SceneObjectManager.h"
#include "Game/Scene/SceneObjectSpawner.h"
#include "Game/Scene/PlacedObjectManager.h"
#include "Game/Scene/ScenePlacer.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleScripts.h"
#include "Game/MainScreen/Win34Ctrl.h"
#include "Game/Module15/TextSetCtrl.h"
#include "Game/Module3/Mod3Sub60Ctrl.h"
#include "Game/Player/ActionGates.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Module15Lists/MainLinkCtrl.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace Game
{
using namespace System;

namespace
{
// A field map (scene key below 100) is shown in scene mode 2, a single-area scene in mode 1.
uint8_t MapSceneMode(const MapRow& row) { return SceneEnvironment::SceneKeyOf(row) < 100 ? 2 : 1; }

// The map's rule row (row 99 in its place, else zeros; zeros too while the tables are not loaded).
MapSettingsRow MapRuleRow(const MapRow& row)
{
    return ConfigTables::MapDetailRows() ? ConfigTables::GetMapDetailRow(row.settingsId) : MapSettingsRow{};
}

Ref<Object> RunAndWait(const Ref<IEnumerator>& routine) { return CoroutineMgr::Start(routine).Coroutine(); }
} // namespace

void MapSwitch::Start(uint16_t mapId, uint8_t line, uint32_t value, bool force, float x, float z)
{
    CoroutineMgr::Start(CreateMapEntryRoutine(mapId, line, value, force, x, z));
}

Ref<IEnumerator> MapSwitch::CreateMapEntryRoutine(uint16_t mapId, uint8_t line, uint32_t value, bool force, float x, float z)
{
    // Start-up's option byte, handed to window 56's controller, makes an entry end at once.
    if (Win56Ctrl::Instance()->option != 0)
        co_return;
    HomeSceneManager* home = HomeSceneManager::Instance();
    home->StopDayNight();
    StartupState::loadStage = 9;
    const uint32_t placement = PlacementValue(value);
    if (mapId == 0)
    {
        home->switchStepsTotal = kLeaveSteps;
        home->switchStepsDone = 0;
        UIManager::Close(kWindowMapPanel);
        RequestWaitCtrl::OpenWaitWindow();
        co_yield RunAndWait(CreateLeaveRoutine());
        ++home->switchStepsDone;
        home->UnloadEnvironments();
        // On the way back to the login the loading window stays until the login window is in front
        // (its backdrop takes it over): closed here, the windows of the game would show over the
        // emptied scene until the login's reset closes them.
        if (LoginCtrl::Instance()->GetLoginState())
            RequestWaitCtrl::ShowWindow4(false);
        co_yield nullptr;
        StartupState::loadStage = 11;
        home->SetSceneMode(0, false);
        // Off every map the guide finds no step that asks for one.
        MainLinkCtrl::Instance()->ClearMapLink();
        LogString("Map left");
        co_return;
    }
    if (mapId == home->GetSceneId() && line == home->currentLine && !force)
    {
        // The same map and line: the player only moves.
        StartupState::loadStage = 11;
        home->placementValue = placement;
        SceneActorManager::Instance()->GetPlayerActor()->SetPosition(x, 0, z);
        PlayerData::Instance()->ClearPendingTarget();
        home->BeginDayNight(ConfigTables::GetServerTime());
        co_return;
    }
    home->currentLine = line;
    home->switchStepsTotal = kEntrySteps;
    home->switchStepsDone = 0;
    UIManager::Close(kWindowMapPanel);
    RequestWaitCtrl::OpenWaitWindow();
    const MapRow row = ConfigTables::GetMapRow(mapId);
    home->SetMapRows(row, MapRuleRow(row));
    co_yield RunAndWait(CreateLeaveRoutine());

    // 1: the map becomes the current one. A map without a row keeps the id the server sent.
    ++home->switchStepsDone;
    home->sceneId = row.id != 0 ? row.id : mapId;
    // The guide picks its steps by the map the player is on and its line.
    MainLinkCtrl::Instance()->SetMapLink(home->sceneId, line);
    home->EnsureMainEnvironment();
    home->SetSceneMode(MapSceneMode(row), false);
    home->BeginDayNight(ConfigTables::GetServerTime());
    LogString("Map " + std::to_string(home->sceneId) + ": entering");
    // The base materials the environment's materials copy.
    co_yield RunAndWait(TextSetCtrl::Instance()->CreatePreloadRoutine());
    // 2: the map's own tables.
    ++home->switchStepsDone;
    co_yield RunAndWait(ConfigTables::LoadMapTables(home->sceneId));
    // 3: the scene data, prefab sets and the areas around the player; 4: the backdrop.
    ++home->switchStepsDone;
    co_yield RunAndWait(SceneObjectSpawner::Instance()->CreateMapLoadRoutine(home->GetMainEnvironment(), row));
    ++home->switchStepsDone;
    co_yield RunAndWait(home->CreateBackdropRoutine());
    // 5: the server hears that the entry is done; the scene is told.
    ++home->switchStepsDone;
    home->placementValue = placement;
    PacketIO::BeginRequest();
    NetManager::SendRequest(2, 2, true);
    EventHub::Instance()->DispatchStateCode(kSceneEventEntered);
    AfterMapEntry();
    co_yield nullptr;
    // 6: the game runs in the map.
    ++home->switchStepsDone;
    // The scene is ready when its actors and units have arrived (HomeSceneManager::MarkSceneReady),
    // which may be after this step.
    // (The guide map starts once the scene is ready: PlayerData::OnSceneReady's intro.)
    StartupState::loadStage = 11;
    LogString("Map " + std::to_string(home->sceneId) + " ready");
    if (OnMapReady())
        OnMapReady()(home->sceneId);
}

Ref<IEnumerator> MapSwitch::CreateLeaveRoutine()
{
    HomeSceneManager* home = HomeSceneManager::Instance();
    SceneActorManager::Instance()->GetPlayerActor()->StopMove();
    home->sceneReady = false;
    // The login's 3D stages.
    if (resetLoginStages)
        resetLoginStages();
    // The scene's services: the managers' objects go (the pooled models of the trigger objects and of
    // the placed points back to the spawner), the placed effects stop, the model slots and the model
    // caches are reset.
    SceneActorManager::Instance()->ClearActors();
    SceneUnitManager::Instance()->DestroyAllUnits();
    SceneObjectManagerA::Instance()->ClearObjects();
    SceneTriggerManager::Instance()->Reset();
    ScenePlacer::Instance()->ClearObjects();
    PlacedObjectManager::Instance()->ReleaseAll();
    GameObjectPool::ResetEntries();
    SceneStaticRegistry::Reset();
    // The spawner (its unload runs on), the effects, the effect sequences and the battle.
    SceneObjectSpawner::Instance()->Reset();
    EffectManager::ClearCache();
    BattleScripts::Reset();
    if (BattleScene::HasInstance())
        BattleScene::Instance()->ResetBattle();
    Win34Ctrl::Instance()->Clear();
    Mod3Sub60Ctrl::Instance()->ClearState();
    EventHub::Instance()->DispatchStateCode(kSceneEventLeft);
    if (LoginCtrl::Instance()->GetLoginState())
        UIManager::BackToMain();
    home->HideBackdrop();
    co_yield RunAndWait(AssetMgr::CreateUnloadRoutine());
}

bool GuideMapStart::IsGuideMap(uint16_t mapId) { return mapId == kGuideMap && !GameUtil::IsFlag1996Set(); }

void GuideMapStart::PlaceForGuide()
{
    SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
    HomeSceneManager* home = HomeSceneManager::Instance();
    player->SetModelFlag(0);
    if (Ref<TouchCameraCtrl> camera = home->GetTouchCamera(); !IsDead(camera.Get()))
    {
        camera->SetFollowEnabled(false);
        camera->get_transform()->set_position(kCameraPosition);
    }
    if (Ref<ZorvoEngine::Transform> model = player->GetModelTransform(); !IsDead(model.Get()))
    {
        model->set_position(kPlayerPosition);
        model->set_localRotation(ZorvoEngine::Quaternion::FromEulerDegrees(kPlayerEuler.x, kPlayerEuler.y, kPlayerEuler.z));
        player->SetLayerKind(kObjectKind);
        if (IBattleScripts* scripts = BattleScripts::Get())
            scripts->StartScript(player->GetModelGameObject().Get(), kSequence, kOwnerKind, kAnyTrigger, 0);
    }
    UIManager::Open(kWindowGuide);
}

void MapSwitch::AfterMapEntry()
{
    HomeSceneManager* home = HomeSceneManager::Instance();
    if (home->pendingModuleEntry)
    {
        // The player's group value says the player belongs to the module-10 feature.
        if (PlayerData::Instance()->GetGroupValue() != 0)
            Mod10Ctrl::Instance()->Enter(1);
        home->pendingModuleEntry = false;
    }
    ScenePlacer::Instance()->PlaceMapEntries();
    // A loaded main window takes the map's scene mode and its map panels; otherwise it comes up.
    if (MainWindow* main = MainWindow::Find())
    {
        main->RefreshSceneMode();
        main->UpdateSceneView(true);
    }
    else
        UIManager::Navigate(kWindowMain);
}
} // namespace Game
