#include "Game/Bootstrap/GameEntry.h"
#include "Game/Foundation/AccountResets.h"

#include "Game/Bootstrap/ChannelServices.h"
#include "Game/Bag/BagPanelServicesInstall.h"
#include "Game/Chat/ChatServicesInstall.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Characters/ActorAnimEvents.h"
#include "Game/Characters/ActorAvatar.h"
#include "Game/Characters/EngineActorAnimator.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "Game/Scene/PlayerSceneHooks.h"
#include "Game/Bootstrap/PhysicsGroundRays.h"
#include "Game/Bootstrap/WalkEncounter.h"
#include "Game/Bootstrap/MapSwitch.h"
#include "Game/Bag/Inventory.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleScene.h"
#include "Game/MainScreen/ActivityNoticeCondition.h"
#include "Game/MainScreen/AutoPlayCtrl.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Win60HelperCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Module4/Notices/NoticeSources.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/FeatureGates.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/StoredRows.h"
#include "Game/PlayerGroup/ScheduledTimers.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/ScenePrefabPoolHolder.h"
#include "Game/Scene/SelectionMarker.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleStatCtrl.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Guide/Win134Ctrl.h"
#include "Game/LinkLists/ThreeListCtrl.h"
#include "Game/Module15/FeatureQueries.h"
#include "Game/Module15/Win112Ctrl.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/SignIn/Mod15Sub3Ctrl.h"
#include "Game/TappingBout/Win110Ctrl.h"

#include "Game/Assets/GameSettings.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Battle/BattleSetup.h"
#include "Game/Bootstrap/GameSettingsFile.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Config/RegionSettings.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/SceneUnitRows.h"
#include "Game/Scene/TaskMarkerTracker.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/Foundation/Notices.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetPaths.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Loading/EngineAssetSource.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Login/DeviceInfoCtrl.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/PushNotifyCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/ServerFolders.h"
#include "Game/Module15/TextSetCtrl.h"
#include "Game/Module15Lists/MainLinkCtrl.h"
#include "Game/Module15Lists/ActivePackage.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module15Lists/Win88Ctrl.h"
#include "Game/Module15Lists/Win79Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module3/Mod3Sub60Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/WebApi/WebApiTask.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/KeyboardAndMovieBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Bindings/SystemInfoBindings.h"
#include "ScriptingAPI/Web/WWWForm.h"
#include "ScriptingAPI/Network/NetworkBindings.h"
#include "ScriptingAPI/PathFinding/PathKit.h"

#include <utility>
#include <cstring>

namespace Game
{
using namespace System;

void GameEntry::Awake()
{
    // The entry object lives for the whole run; it is the entry the per-account reset finds.
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(CachedGameObject().Get()));
    GetOrAdd(CachedGameObject());
    BuildConfig::Init();
    ChannelServices::Init();
    // The picture cache's budget follows the device's memory class; its loads prepare the shared
    // materials first.
    TextureLoader::SetMemoryClassSource([] { return DeviceInfoCtrl::Instance()->GetMemoryTier(); });
    TextureLoader::SetMaterialPreparation([] { return TextSetCtrl::Instance()->CreatePreloadRoutine(); });
    // Routine deadlines and the step budget run on the engine's time from here on.
    GameClock::InstallEngineClock();
    // Ground heights come from the 3D physics scene unless other rays are installed.
    if (GetGroundRays() == nullptr)
        SetGroundRays(&PhysicsGroundRays::Shared());
    if (!AssetSource::IsInstalled())
    {
        AssetSource::Install(s_DefaultSource != nullptr ? s_DefaultSource : &EngineAssetSource::Shared());
        UseEngineFolders();
    }
    // The edition's settings (resource server, edition key, store page) come with the application.
    GameSettingsFile::LoadFromFolder(PathUtil::PackagedFolder());
    // The settings window's contact letter goes to the edition's address.
    if (!GameSettings::contactAddress.empty())
        LoginCtrl::SetContactText(GameSettings::contactAddress);
    if (GameSettings::assetBundles == "on" && &AssetSource::Get() == &EngineAssetSource::Shared())
        EngineAssetSource::Shared().SetUsesBundles(true);
    // The version list must hold this client's version with the edition's key.
    AssetPaths::SetVersionCheck("", LoginCtrl::ClientVersion(), GameSettings::editionKey);
    BundleManager::Hooks& hooks = BundleManager::GetHooks();
    hooks.restartStartup = [] { GameEntry::RestartStartup(); };
    if (!hooks.quit.Installed())
        hooks.quit = [] { ZorvoEngine::Application::Quit(); };
    if (!hooks.openUrl.Installed())
        hooks.openUrl = [](const Ref<String>& url) { ZorvoEngine::Application::OpenURL(url); };
    InitGame();
    if (s_UiFactory)
        s_UiFactory();
}

void GameEntry::UseEngineFolders()
{
    // The packaged files lie in the streaming-assets folder of the player's data; downloads are
    // kept in the persistent data folder (where the device has one).
    Ref<String> packaged = ZorvoEngine::Application::get_streamingAssetsPath();
    Ref<String> persistent = ZorvoEngine::Application::get_persistentDataPath();
    if (packaged.Get() == nullptr || packaged->Length() == 0)
        return;
    const bool hasPersistent = persistent.Get() != nullptr && persistent->Length() > 0;
    PathUtil::SetFolders(packaged->ToUtf8(), hasPersistent ? persistent->ToUtf8() : PathUtil::PersistentFolder(),
                         PathUtil::ServerRoot());
}

void GameEntry::InstallModule4Services()
{
    // The module-4 controllers reach the sound manager, the role list, the bag controller, window
    // 88 and the module-15 entries through their services.
    Module4Services& m4 = GetModule4Services();
    m4.PlaySound = [](int32_t id) { SoundMgr::Instance()->PlaySound(id, 0, 1.0f); };
    m4.PlayRoleVoice = [](uint16_t roleId, int32_t index) { SoundMgr::Instance()->PlayRoleVoice(roleId, index); };
    m4.RoleListIndexes = [] {
        RoleListFilter* filter = RoleListFilter::Instance();
        filter->Build(0, 0, 0, 0);
        std::vector<int32_t> indexes;
        for (int32_t i = 0; i < filter->GetCount(); ++i)
            indexes.push_back(filter->GetRoleIndexAt(i));
        return indexes;
    };
    m4.ShowPendingGainMessage = [] { Win71Ctrl::Instance()->ShowPendingNotice(); };
    m4.RefreshWin88 = [] { Win88Ctrl::Instance()->Refresh(); };
    m4.RequestTier = [](std::function<void(uint8_t)> answer) {
        Mod3Sub101Ctrl::Instance()->RequestData([answer](uint8_t tier, uint32_t, uint32_t, uint32_t) {
            if (answer)
                answer(tier);
        });
    };
    m4.RefreshMenuBadges = [] {
        Win90Ctrl* menu = Win90Ctrl::Instance();
        if (menu->IsHudButton22Shown() && !menu->IsHudDot22Lit())
            menu->UpdateHudDot(22);
        if (menu->IsHudButton65Shown() && !menu->IsHudDot65Lit())
            menu->UpdateHudDot(65);
    };
    m4.LoadEntry = [](uint16_t entryId, std::function<void(bool, const Module4EntryAnswer&)> answer) {
        Mod15Sub1Ctrl::Instance()->LoadEntry(entryId, [answer](bool loaded, const ActivePackageRef& entry) {
            Module4EntryAnswer seen;
            if (loaded && entry)
            {
                seen.available = entry->IsAvailable(true);
                const Win79Row requirement = entry->GetRequirement();
                for (int32_t i = 0; requirement.values && i < requirement.values->GetLength(); ++i)
                    seen.requirement.push_back((*requirement.values)[i]);
            }
            if (answer)
                answer(loaded && entry, seen);
        });
    };
    // The notice checkers ask the module-4 counter and its neighbours through their sources.
    InstallNoticeSources();
}

void GameEntry::InstallFormationServices()
{
    // The formation controller moves window 13's pooled models, evaluates its roles' links through
    // the role statistics, shows the power change, reads the module-7 group and uses the role list.
    Win13Ctrl::InstallHooks();
    FormationServices& f = Win13Ctrl::Services();
    f.MoveModel = [](int32_t from, int32_t to) { GameObjectPool::MoveEntry(from, to); };
    f.SwapModels = [](int32_t a, int32_t b) { GameObjectPool::SwapEntries(a, b); };
    f.SetModelPosition = [](int32_t index, float x, float y, float z) { GameObjectPool::SetEntryLocalPosition(index, x, y, z); };
    f.EvaluateLinks = [](uint8_t& bits, uint8_t roleIndex, const Ref<System::Array<uint16_t>>& equipSlots,
                         const FormationRecord& formation) { RoleStatCtrl::EvaluateBonuses(bits, roleIndex, 0, equipSlots, &formation); };
    f.ShowPowerChange = [](int32_t oldPower, int32_t newPower) {
        FloatTextCtrl::Instance()->PickDeltaColour(oldPower, newPower);
        FloatTextCtrl::Instance()->OpenWindow();
    };
    f.IsGroupActive = [] { return Mod7Ctrl::Instance()->IsActive(); };
    // The role list's callback pick (its mode 8) leaves the role it picked in listPickedRole.
    f.PrepareRolePicker = [](std::function<void()> onPicked) {
        RoleListFilter* filter = RoleListFilter::Instance();
        filter->SetSelectedRole(0);
        filter->listPickedRole = 0;
        filter->listPickCallback = std::move(onPicked);
    };
    f.PickedRole = [] { return RoleListFilter::Instance()->listPickedRole; };
}

void GameEntry::InitGame()
{
    ZorvoEngine::Application::set_targetFrameRate(kTargetFrameRate);
    ZorvoEngine::Screen::set_sleepTimeout(-1);
    // An object of the first scene that must outlive it goes along with the entry object.
    Ref<ZorvoEngine::GameObject> keep = ZorvoEngine::GameObject::Find(String::New(kKeepAliveName));
    if (!IsDead(keep.Get()))
        ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(keep.Get()));
    NetManager::RegisterHandlers();
    // The bag answers every feature's item questions from here on.
    Bag::Inventory::InstallShared();
    // The bag window reaches the crafting, enhancement and sale panels.
    InstallBagPanelServices();
    // The player state reads the collection's answers from here on.
    Win127Ctrl::InstallHooks();
    // The player state evaluates role bonuses through the role logic; the option controller's
    // per-account state is reset on the way back to the login screen.
    RoleStatCtrl::InstallHooks();
    Mod4Sub23Ctrl::InstallHooks();
    // The activity controller asks window 60's tracks whether one is open.
    Win60HelperCtrl::InstallTrackHooks();
    // The link lists and the guide take their tables as they load; the badge checkers ask the
    // feature entries, the timed reward and the tapping bout; the entry list's answers reach the
    // calendar, the group, the bout, the timed reward and the day tasks.
    ThreeListCtrl::InstallHooks();
    Win134Ctrl::InstallHooks();
    Win33Ctrl::InstallBadgeSource();
    Win112Ctrl::InstallHooks();
    Win110Ctrl::InstallHooks();
    Mod15Sub3Ctrl::InstallHooks();
    Mod10Ctrl::InstallHooks();
    Win90Ctrl::InstallHooks();
    FeatureQueries::InstallBadgeSources();
    // The chat, party, friends, mail and badge controllers reach the scene, the music and the
    // features around them through their services; their per-account resets are registered.
    InstallChatServices();
    // The player state's travel counters are the priced actions'.
    Mod3Sub30Ctrl::InstallHooks();
    // A changed value 73 of the module-4 value cache may show the bag's one-time notice.
    Mod4Sub106Ctrl::SetValue73Listener([] { Win71Ctrl::Instance()->ShowPendingNotice(); });
    // The guide asks the login state and the main link's map and switches the battle's auto play.
    Win56Services& guide = Win56Ctrl::Services();
    guide.IsLoggedIn = [] { return LoginCtrl::HasInstance() && LoginCtrl::Instance()->GetLoginState(); };
    guide.SetBattleAuto = [](bool on) {
        if (BattleFlow::HasInstance())
            BattleFlow::Instance()->SetAuto(on);
    };
    guide.CurrentMapLink = [](uint16_t& mapId, uint16_t& stage) {
        MainLinkCtrl::MapLink link;
        if (!MainLinkCtrl::Instance()->TryGetMapLink(link))
            return false;
        mapId = link.mapId;
        stage = link.stage;
        return true;
    };
    InstallFormationServices();
    InstallModule4Services();
    // Character models attach their effects through the effect manager.
    EffectManager::InstallModelEffects();
    // Avatars play their timed animation sounds through the sound manager.
    ActorAvatar::SoundPlayer() = [](int32_t id, float rate) { SoundMgr::Instance()->PlaySound(id, 0, rate); };
    // Avatars drive their model's engine Animator.
    EngineActorAnimator::Install();
    HomeSceneManager::Music() = [](int32_t id) { SoundMgr::Instance()->PlaySound(id); };
    HomeSceneManager::Battle().cameraPoint = [] { return BattleScene::Instance()->cameraBase; };
    HomeSceneManager::Battle().resetBattle = [] { BattleScene::Instance()->ResetBattle(); };
    ActorAnimEvents::SceneModeSource() = [] { return int32_t(HomeSceneManager::Instance()->GetSceneMode()); };
    // The battle's calculation and status tables, and the player state's unit builder.
    RegisterBattle();
    // The activity table lists the rows of this client's channel.
    Mod19Sub1Ctrl::SetChannelSource(&LoginCtrl::ClientCode);
    // The badges of the activity entries ask the activity controller.
    ActivityNoticeCondition::InstallBadgeSources();
    InstallSceneGates();
    InstallJumps();
    InstallComposedHooks();
    // The player's walk orders reach the home scene's actor, its target registries and the travel entry.
    PlayerSceneHooks::Install();
    // The task markers follow the player's tasks from start-up on; the walk encounters read the
    // encounter records of the map cells.
    TaskMarkerTracker::Instance();
    WalkEncounter::SetAreaLookup([](uint16_t sceneId, float x, float z) {
        const EncounterCellRow cell = ConfigTables::GetEncounterCellAt(sceneId, x, z);
        EncounterAreaRow area;
        static_assert(sizeof area == sizeof cell);
        std::memcpy(static_cast<void*>(&area), &cell, sizeof area);
        return area;
    });
    // The module-3 features ask the home scene for its key and the guide for window 79's item count.
    Mod3Sub60Ctrl::GetHooks().sceneId = [] { return HomeSceneManager::Instance()->GetSceneId(); };
    Win79Ctrl::ConfiguredItemCount() = [] { return Win56Ctrl::Instance()->GetConfiguredItemCount(); };
    // The server's map entries run the map switch; each map hands its navigation graph to the
    // path-finding kit's host, which lives as long as the entry object.
    HomeSceneManager::MapEntryStart() = &MapSwitch::Start;
    // The return to the login screen leaves the map the player is on.
    LoginCtrl::SetLoginSceneChange([]() -> Ref<IEnumerator> {
        if (!HomeSceneManager::HasInstance() || HomeSceneManager::Instance()->GetSceneId() == 0)
            return nullptr;
        return MapSwitch::CreateMapEntryRoutine(0, 0, 0xFFFFFFFFu, false, 0.0f, 0.0f);
    });
    if (IsDead(AstarPath::active.Get()))
    {
        Ref<ZorvoEngine::GameObject> paths = System::New<ZorvoEngine::GameObject>(String::New(kPathFindingName));
        paths->AddComponent<AstarPath>();
        ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(paths.Get()));
    }
    RecordScreenValues();
}

void GameEntry::InstallSceneGates()
{
    // What the scene actions and the walk encounters ask of the battle and the player's actor;
    // hooks already installed (by a test or a later feature) are kept.
    GateHooks& gates = GetGateHooks();
    if (!gates.BattleRunning.Installed())
        gates.BattleRunning = [] { return BattleScene::HasInstance() && BattleScene::Instance()->IsRunning(); };
    if (!gates.BattleBusyFlag.Installed())
        gates.BattleBusyFlag = [] { return BattleScene::HasInstance() && BattleScene::Instance()->GetBusyFlag(); };
    if (!gates.CameraDragging.Installed())
        gates.CameraDragging = [] {
            // A pinch of the scene camera's, and its fingers until they are all lifted.
            if (!HomeSceneManager::HasInstance())
                return false;
            const System::Ref<TouchCameraCtrl> camera = HomeSceneManager::Instance()->GetTouchCamera();
            return !IsDead(camera.Get()) && camera->IsPinchTouch();
        };
    if (!gates.PlayerActorReady.Installed())
        gates.PlayerActorReady = [] {
            SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
            return actor != nullptr && actor->IsModelReady();
        };
    if (!WalkEncounter::HasBlockedGate())
        WalkEncounter::SetBlockedGate([] {
            GateHooks& h = GetGateHooks();
            return PlayerData::Instance()->GetDevNoEncounterRoll() || (h.EffectSequenceActive && h.EffectSequenceActive());
        });
    if (!WalkEncounter::HasBattleRunningGate())
        WalkEncounter::SetBattleRunningGate([] { return BattleScene::HasInstance() && BattleScene::Instance()->GetBusyFlag(); });
}

void GameEntry::InstallJumps()
{
    // A jump of type 2 walks the player to its destination; window 42 opens once the first stage's
    // requirement is met, and its refusal names that stage.
    JumpHooks& jumps = GetJumpHooks();
    // A Go that walks the player says where it goes (the scene unit it walks to, whose interaction
    // opens what waits there on arrival), or that the place cannot be reached.
    jumps.GoToDestination = [](uint16_t destId) {
        const DestinationRow row = ConfigTables::GetDestinationRow(destId);
        Ref<String> place;
        if (row.TargetType == 1 && row.TargetId != 0)
            place = GameText::GetText(static_cast<int32_t>(ConfigTables::GetTimedEffectRow(row.TargetId).nameTextId));
        PlayerData::Instance()->GoToDestination(
            destId,
            [place] {
                if (!String::IsNullOrEmpty(place))
                    GameUtil::ShowMessage(GameText::GetTextWith(kOnTheWayText, place), kMessageNotice);
            },
            [] { GameUtil::ShowMessage(GameText::GetText(kCannotReachText), kMessageNotice); });
    };
    // The group window from a link is entered as the main window's group entry enters it: a player in
    // no group is walked to the registrar, a member's window opens once the group's members arrive.
    jumps.EnterWindow = [](uint16_t windowId, uint8_t) -> int32_t {
        if (windowId != kGroupWindowId)
            return 0;
        const bool walks = PlayerData::Instance()->GetGroupId() == 0;
        Mod10Ctrl::Instance()->Enter(1);
        return walks ? 2 : 1;
    };
    jumps.CanOpenWindow42 = [] { return Win36Ctrl::CheckRowRequirement(Win36Ctrl::kFirstStageKey); };
    jumps.Window42FeatureNameTextId = [] {
        return Win36Ctrl::HasStageRow(Win36Ctrl::kFirstStageKey) ? ConfigTables::GetStageRow(Win36Ctrl::kFirstStageKey).nameTextId : 0u;
    };
}

void GameEntry::RecordScreenValues()
{
    ConfigTables::SetScreenWidth(static_cast<float>(ZorvoEngine::Screen::get_width()));
    ConfigTables::SetScreenHeight(static_cast<float>(ZorvoEngine::Screen::get_height()));
    const float width = ConfigTables::GetScreenWidth();
    if (s_UiReferenceWidth && width > 0.0f)
        ConfigTables::SetUiScale(s_UiReferenceWidth() / width);
}

void GameEntry::Start()
{
    ZorvoEngine::Handheld::PlayFullScreenMovie(String::New(kIntroMovie), ZorvoEngine::Color{0, 0, 0, 1}, 3, 1);
    if (Ref<PushNotifyCtrl> push = PushNotifyCtrl::Instance())
        push->Setup();
    RestartStartup();
}

void GameEntry::Update()
{
    ConfigTables::RefreshServerTime();
    // The sun follows the refreshed server clock.
    if (HomeSceneManager::HasInstance())
        HomeSceneManager::Instance()->UpdateDayNight(ConfigTables::GetServerTime());
    NetManager::PumpReceive();
    if (NetMessageQueue* queue = NetManager::Queue())
        PacketIO::DispatchQueued(*queue);
    // The Android back key asks whether to quit; other platforms never see it.
    if (ZorvoEngine::Application::IsPlatform(ZorvoEngine::PlatformId::Android) && ZorvoEngine::Input::GetKeyDown(ZorvoEngine::KeyCode::Escape) &&
        StartupUi::BackKeyBox)
        StartupUi::BackKeyBox();
    RequestWaitCtrl::Instance()->Tick(GameClock::DeltaTime());
    if (!LoginCtrl::Instance()->GetLoginState())
        return;
    const DateTime now = ConfigTables::GetServerTime();
    Mod4Sub40Ctrl::Instance()->TickTimer(now);
    // The scene activity watches its end time every frame.
    Mod19Sub1Ctrl::Instance()->Update();
    AutoPlayCtrl::Instance()->Update();
    ScheduledTimers::Check(now);
    serverClock = now;
    EventHub::Instance()->DispatchThrottledRecord(ThrottledRecord{serverClock});
}

void GameEntry::LateUpdate()
{
    PollWindow71();
    TrackPlayerPosition();
}

void GameEntry::PollWindow71()
{
    if (UIManager::IsShown(kWindowBag) || UIManager::IsShown(kWindowBagAlt))
        Win71Ctrl::Instance()->RefreshIfDirty();
}

void GameEntry::TrackPlayerPosition()
{
    HomeSceneManager* home = HomeSceneManager::Instance();
    const uint8_t mode = home->GetSceneMode();
    if (mode == kSceneModeNoTracking)
        return;
    SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    if (actor == nullptr || !actor->IsModelReady())
        return;
    if (IsDead(ZorvoEngine::Camera::get_main().Get()))
        return;
    PlayerData* player = PlayerData::Instance();
    if (player->ActionFlag || !GameUtil::CanStartSceneAction())
        return;
    const ZorvoEngine::Vector3 to = actor->GetPosition();
    // Exact comparisons on purpose: any horizontal change counts, height alone does not.
    if (to.x == lastReportPosition.x && to.z == lastReportPosition.z)
        return;
    const float now = GameClock::Time();
    if (!(now > lastReportTime + kReportInterval))
        return;
    StartupRecord moved;
    moved.previous = lastReportPosition;
    moved.playerId = player->GetPlayerId();
    moved.position = to;
    lastReportPosition = to;
    lastReportTime = now;
    player->SetPosition(ZorvoEngine::Vector3{to.x, 0, to.z});
    home->SendMove(to);
    EventHub::Instance()->DispatchStartupRecord(moved);
    if (mode == kSceneModeEncounters)
        WalkEncounter::Instance()->OnPlayerMoved(to.x, to.z);
}

bool GameEntry::IsOsMatch()
{
    Ref<String> os = ZorvoEngine::WWWEscaping::EscapeUrlText(ZorvoEngine::SystemInfo::get_operatingSystem());
    if (os.Get() == nullptr)
        return false;
    const std::string text = os->ToUtf8();
    if (text.find(kOsText1) != std::string::npos)
        return true;
    return text.find(kOsText2) != std::string::npos;
}

void GameEntry::OnApplicationQuit()
{
    if (NetManager::IsConnected())
        LoginCtrl::SendLogout();
    NetManager::Shutdown();
    BundleDownloader::Instance().ResetAll();
    // Routines still waiting (a window's load, a request's wait) end while the engine lives: left to
    // the static destructors, their scope guards would reach into storage the engine has freed.
    CoroutineMgr::Shutdown();
}

namespace
{
// Runs a routine through the routine runner and waits until it has ended.
Ref<Object> EntryRunAndWait(const Ref<IEnumerator>& routine) { return CoroutineMgr::Start(routine).Coroutine(); }

bool EntryNoNetwork()
{
    Ref<String> address = ZorvoEngine::Network::get_player().get_ipAddress();
    return address.Get() != nullptr && address->ToUtf8() == GameEntry::NoNetworkAddress();
}

void EntryShowNoNetwork()
{
    GameUtil::ShowDialog(String::New("Notice"), String::New("The network cannot be reached."), String::New("OK"),
                         [] { BundleManager::Quit(); }, 4);
}
} // namespace

Ref<IEnumerator> GameEntry::CreateStartupRoutine()
{
    // The bundles are brought up to date by the update check below: a load asked for before it
    // waits for it.
    AssetMgr::Current()->m_PreparedByStartup = 1;
    // The windows loaded before the text table wait for it before their set-up; however the routine
    // ends (stopped or failed before the tables included), they no longer wait.
    StartupState::textsPending = true;
    struct TextsPending
    {
        ~TextsPending() { StartupState::textsPending = false; }
    } textsPending;
    if (!StartupState::preloaded)
    {
        if (StartupUi::PreloadWindows)
            co_yield EntryRunAndWait(StartupUi::PreloadWindows());
        RequestWaitCtrl::ShowLoading();
        StartupState::preloaded = true;
        // Whatever fails from here on is told through the dialogs, before any bundle is there (their
        // packaged copies).
        if (StartupUi::LoadDialogs)
            co_yield EntryRunAndWait(StartupUi::LoadDialogs());
    }
    LogString("Start-up: network check");
    if (EntryNoNetwork())
    {
        EntryShowNoNetwork();
        co_return;
    }
    // No sound until the login window is up.
    SoundMgr::muteUntilLogin = true;
    LogString("Start-up: channel services");
    co_yield EntryRunAndWait(ChannelServices::CreateStartupRoutine());
    // The folder list clears the failure value (a retry starts from here) and selects this
    // edition's folder on the resource server. A list that cannot be used stops the start-up: it
    // would otherwise go on downloading from outside the edition's folder.
    PathUtil::ApplyServerSettings();
    LogString("Start-up: server folder list at " + PathUtil::FolderListUrl() + " (settings from " + PathUtil::PackagedFolder() + ")");
    {
        CoroutineHandle folders = CoroutineMgr::Start(ServerFolders::CreateFolderListRoutine(), [](CoroutineEx&, EndState end) {
            if (end != EndState::Finished && AppFlow::HasFailed() == 0)
                AppFlow::SetFailure(AppFlow::kFolderListFailed);
        });
        co_yield folders.Coroutine();
    }
    if (AppFlow::HasFailed() != 0)
        co_return;
    StartupState::loadStage = 3;
    LogString("Start-up: update check");
    // The update check: the catalogues are read and changed bundles brought up to date; the bundle
    // manager counts as ready however it ends, so that no load waits for it forever.
    {
        Ref<AssetMgr> manager = AssetMgr::Current();
        CoroutineHandle check = CoroutineMgr::Start(manager->CreatePrepareRoutine(),
                                                    [manager](CoroutineEx&, EndState) { manager->m_Ready = 1; });
        co_yield check.Coroutine();
        LogString("Start-up: patch pass ended: " + std::to_string(manager->m_PassFilesDone) + " of " +
                  std::to_string(manager->m_PassFiles) + " patch files downloaded");
        LogString("Start-up: update check ended: " + std::to_string(int(manager->m_DownloadsFinished)) + " of " +
                  std::to_string(int(manager->m_DownloadTotal)) + " bundles downloaded into " + PathUtil::PersistentFolder());
    }
    if (BundleManager::Status() != 0)
        co_return;
    StartupState::loadStage = 5;
    LogString("Start-up: data tables");
    co_yield EntryRunAndWait(ConfigTables::LoadAllTables());
    StartupState::textsPending = false;
    StartupState::loadStage = 6;
    LogString("Start-up: sprite atlases");
    if (StartupUi::LoadSprites)
        co_yield EntryRunAndWait(StartupUi::LoadSprites());
    StartupState::loadStage = 7;
    LogString("Start-up: window preload");
    if (StartupUi::LoadStartupWindows)
        co_yield EntryRunAndWait(StartupUi::LoadStartupWindows());
    co_yield EntryRunAndWait(AssetMgr::CreateUnloadRoutine());
    RuntimeCollectGarbage();
    LogString("Start-up: unused assets released");
    StartupState::loadStage = 11;
    co_yield nullptr;
    // The home-scene manager exists from here on, with its sun.
    HomeSceneManager::Instance()->NoOp();
    HomeSceneManager::Instance()->CreateSunLight();
    RequestWaitCtrl::HideLoading(false);
    UIManager::Open(kWindowLogin);
    SoundMgr::muteUntilLogin = false;
    SelectionMarker::Instance()->EnsureCreated();
    Win56Ctrl::Instance()->option = StartupState::option2;
    HomeSceneManager::Instance()->startOption = StartupState::option3;
    ScenePrefabPoolHolder::Instance();
    LogString("Start-up: login window opened");
}

void GameEntry::RestartStartup()
{
    Ref<IEnumerator> routine = s_Startup ? s_Startup() : CreateStartupRoutine();
    if (routine.Get() == nullptr)
        return;
    ++s_StartupRuns;
    CoroutineMgr::Start(routine);
}

void GameEntry::SetStartupRoutine(StartupFactory factory) { s_Startup = std::move(factory); }
void GameEntry::SetDefaultAssetSource(AssetSource* source) { s_DefaultSource = source; }

GAME_DEFINE_CLASS(GameEntry)
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD_SIG(Start, void());
    ZORVO_METHOD(Update);
    ZORVO_METHOD(LateUpdate);
    ZORVO_METHOD(OnApplicationQuit);
}
// The last position report was the last account's: the next account's first one goes out as in a
// new run, wherever its character stands.
[[maybe_unused]] static const bool gGameEntryAccountReset = (AccountResets::Register("GameEntry",
                                                                                    [] {
                                                                                        if (!GameEntry::HasInstance())
                                                                                            return;
                                                                                        GameEntry::Instance()->lastReportTime = 0;
                                                                                        GameEntry::Instance()->lastReportPosition = {0, 0, 0};
                                                                                    }),
                                                             true);

void RegisterGameScripts()
{
    GameEntry::StaticClass();
    RegisterWebApiScripts();
}
} // namespace Game
