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
#include "Game/Module4/Win56Ctrl.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace Game
{
using namespace System;

namespace
{
// The built map row does not carry the scene key (byte 9 of the stored row); until it does every
// map counts as a field map (key below 100), whose scene mode is 2.
uint8_t MapSceneMode(const MapRow&) { return 2; }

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
        home->sceneId = 0;
        RequestWaitCtrl::ShowWindow4(false);
        co_yield nullptr;
        StartupState::loadStage = 11;
        home->SetSceneMode(0, false);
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
    home->SetSceneMode(MapSceneMode(row), false);
    home->BeginDayNight(ConfigTables::GetServerTime());
    LogString("Map " + std::to_string(home->sceneId) + ": entering");
    // 2: the map's own tables.
    ++home->switchStepsDone;
    co_yield RunAndWait(ConfigTables::LoadMapTables(home->sceneId));
    // 3 and 4: the scene objects and the backdrop (their loaders are not built yet: nothing to load).
    ++home->switchStepsDone;
    ++home->switchStepsDone;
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
    StartupState::loadStage = 11;
    home->sceneReady = true;
    LogString("Map " + std::to_string(home->sceneId) + " ready");
    if (OnMapReady())
        OnMapReady()(home->sceneId);
}

Ref<IEnumerator> MapSwitch::CreateLeaveRoutine()
{
    HomeSceneManager* home = HomeSceneManager::Instance();
    SceneActorManager::Instance()->GetPlayerActor()->StopMove();
    home->sceneReady = false;
    SceneActorManager::Instance()->ClearActors();
    EventHub::Instance()->DispatchStateCode(kSceneEventLeft);
    if (LoginCtrl::Instance()->GetLoginState())
        UIManager::BackToMain();
    co_yield RunAndWait(AssetMgr::CreateUnloadRoutine());
}

void MapSwitch::AfterMapEntry()
{
    HomeSceneManager* home = HomeSceneManager::Instance();
    if (home->pendingModuleEntry)
        home->pendingModuleEntry = false;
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
