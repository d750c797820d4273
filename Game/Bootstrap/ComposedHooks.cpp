// The hooks of the lower layers that the player's composition installs with the features above
// them, beside GameEntry::InitGame's own installs.
#include "Game/Bootstrap/GameEntry.h"

#include "Game/Badges/BadgeSources.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Bag/Win71View.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Bootstrap/MapSwitch.h"
#include "Game/Module15Lists/MainLinkCtrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/PlayerGroup/HandlerTableCtrl.h"
#include "Game/Scene/UnitEntryIndex.h"
#include "Game/Battle/BattleScripts.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Win10Ctrl.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Text/GameText.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Module3/Mod3Sub50Ctrl.h"
#include "Game/Module3/Mod3Sub60Ctrl.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/PlayerHooks.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Player/SceneRules.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "Game/UI/Widgets/VirtualJoystick.h"

namespace Game
{
using System::Ref;
using System::String;

void GameEntry::InstallComposedHooks()
{
    // The scene actions' gates: a running event script, the party's state and leader, the unlock
    // rows and window 12's notice flag.
    GateHooks& gates = GetGateHooks();
    gates.EffectSequenceActive = [] { return BattleScripts::IsScriptRunning(); };
    gates.TeamState1 = [] { return Mod7Ctrl::Instance()->IsState1(); };
    gates.PlayerFirstMember = [] { return Mod7Ctrl::Instance()->IsPlayerFirstMember(); };
    gates.UnlockRowOf = [](int32_t id) { return ConfigTables::GetUnlockRow(id); };
    gates.Win12NoticeFlag = [] { return Win12Ctrl::Instance()->GetNoticeFlag() != 0; };

    // Who counts as hostile on the map: its rule flags, the party's members and the units' kinds.
    SceneRuleHooks& rules = GetSceneRuleHooks();
    rules.CurrentMapHasFlag = [](int32_t flag) { return HomeSceneManager::HasInstance() && HomeSceneManager::Instance()->HasRuleFlag(flag); };
    rules.IsPartyMember = [](uint32_t playerId) { return Mod7Ctrl::Instance()->IsMember(static_cast<int32_t>(playerId)); };
    rules.UnitKind = [](uint16_t unitId) -> int32_t {
        const SceneUnit* unit = SceneUnitManager::HasInstance() ? SceneUnitManager::Instance()->GetUnit(unitId) : nullptr;
        return unit != nullptr ? unit->Kind() : -1;
    };

    // The resource amounts of kinds 45 and 46.
    ResourceHooks& resources = GetResourceHooks();
    resources.Mod4Sub110Count = [] { return Mod4Sub110Ctrl::Instance()->GetCount(); };
    resources.Mod4Sub40Value = [] { return Mod4Sub40Ctrl::Instance()->GetCount(); };

    // The module-4 controllers use an item through the bag and refresh the actor's speed.
    Module4Services& m4 = GetModule4Services();
    m4.UseItem = [](const ItemInfoRef& item) { Win71Ctrl::Instance()->UseItem(item); };
    m4.RefreshPlayerSpeed = [] {
        if (SceneActor* actor = SceneActorManager::HasInstance() ? SceneActorManager::Instance()->GetPlayerActor() : nullptr)
            actor->RefreshMoveSpeed();
    };

    // The player state asks the option controller, the main window, the power notice and the
    // group's positions.
    PlayerHooks& player = PlayerData::Hooks();
    player.CanUseOption = [](uint16_t optionId) { return Mod4Sub23Ctrl::Instance()->CanUseOption(optionId); };
    player.MainWindowRefresh = [] {
        if (MainWindow* main = MainWindow::Find())
            main->RefreshPlayerInfo(true);
    };
    player.PowerChanged = [](int32_t oldPower, int32_t newPower) {
        FloatTextCtrl::Instance()->PickDeltaColour(oldPower, newPower);
        FloatTextCtrl::Instance()->OpenWindow();
    };
    player.IsGroupScene = [](uint16_t sceneId) { return Win118Ctrl::Instance()->IsOwnGroupEntryScene(sceneId); };

    // The reward display's floating texts (window 9, at the screen's centre) and the condition
    // watcher; the scene units' markers of kinds 17 and 18.
    GameUtil::RewardDisplayHooks& rewards = GameUtil::GetRewardDisplayHooks();
    rewards.EnqueueFloatText = [](const Ref<String>& text, const ZorvoEngine::Color& colour) {
        FloatTextCtrl::Instance()->Enqueue(text, colour, ZorvoEngine::Vector3{0, 0, 0});
    };
    rewards.OpenFloatTextWindow = [] { FloatTextCtrl::Instance()->OpenWindow(); };
    rewards.CheckCondition = [](int32_t kind, int32_t value) { ConditionWatchCtrl::Instance()->Check(kind, value); };
    GameUtil::UnitMarkerHooks& markers = GameUtil::GetUnitMarkerHooks();
    markers.HasSceneListEntries = [](int32_t list) { return Mod19Sub1Ctrl::Instance()->HasAvailable(list); };
    markers.IsResultTargetReached = [] { return Mod3Sub60Ctrl::Instance()->IsTargetReached(); };

    // The formation window's main-window badges; the guide's level notice.
    Win13Ctrl::Services().RefreshNoticeMarks = [] { MainPanelCtrl::Instance()->RefreshBadges(); };
    Win56Ctrl::Services().AddLevelNotice = [] { Win10Ctrl::Instance()->QueueUnlock(true); };

    // The on-screen stick steers the home scene's touch camera and waits for a running event
    // script (its tap trigger is installed with the scene triggers).
    JoystickHooks& stick = GetJoystickHooks();
    const auto touchCamera = []() -> Ref<TouchCameraCtrl> {
        return HomeSceneManager::HasInstance() ? HomeSceneManager::Instance()->GetTouchCamera() : Ref<TouchCameraCtrl>();
    };
    stick.SetFollowTarget = [touchCamera](const Ref<ZorvoEngine::Transform>& target) {
        if (const Ref<TouchCameraCtrl> camera = touchCamera(); !IsDead(camera.Get()))
            camera->SetFollowTarget(target);
    };
    stick.SetStickInUse = [touchCamera](bool inUse) {
        if (const Ref<TouchCameraCtrl> camera = touchCamera(); !IsDead(camera.Get()))
            camera->SetStickInUse(inUse);
    };
    stick.HasActiveSequence = [] { return BattleScripts::IsScriptRunning(); };

    // The module-15 list's views and the leave of a special map, the hand-in units' markers, the
    // guide's list tab in the bag window and the state of a group member on the formation's group
    // page.
    Mod15Sub1Ctrl::Hooks& m15 = Mod15Sub1Ctrl::GetHooks();
    // The list's values are the main window's event lines on the special event's map (the event
    // panel reads them only in scene mode 2); window 51 is refreshed by the list itself.
    m15.listChanged = [] {
        const Mod15Sub1Ctrl::Hooks& h = Mod15Sub1Ctrl::GetHooks();
        const GateHooks& g = GetGateHooks();
        if (Mod15Sub1Ctrl::IsSpecialScene() && h.refreshEventPanel.Installed() && g.MainWindowMode.Installed() &&
            g.MainWindowMode() == 2)
            h.refreshEventPanel(true);
    };
    // The exits of the special maps are destinations, reached as every other one is.
    m15.travelToMap = [](uint16_t destination) { PlayerData::Instance()->GoToDestination(destination, nullptr, nullptr); };
    Mod3Sub60Ctrl::GetHooks().refreshUnits = [](int32_t kind) {
        if (SceneUnitManager::HasInstance())
            SceneUnitManager::Instance()->RefreshUnitsOfKind(static_cast<uint8_t>(kind));
    };
    // A guide step's tab applies to the bag window while it is loaded; without it there is no list
    // to select in.
    Win56Ctrl::Services().SelectListTab = [](uint8_t tab) {
        if (Win71View* bag = Win71View::Find())
            bag->SelectTab(tab);
    };
    Win13Ctrl::Services().GroupMemberState = [](int32_t member) {
        return static_cast<int32_t>(Mod7Ctrl::Instance()->GetMemberRecord(member).Value44);
    };

    // ---- The home scene's battle link (its camera point and reset are installed by InitGame):
    // a battle backdrop's special objects line up under the battle stage.
    HomeSceneManager::Battle().takeSpecialObjects = [](const std::vector<Ref<ZorvoEngine::GameObject>>& objects) {
        if (BattleScene::HasInstance() && BattleScene::Instance()->sceneSlots)
            BattleScene::Instance()->sceneSlots->LineUpPieces(objects);
    };
    // Badge 19000 (the module-3 list of the sub-50 controller): a reward there not yet taken.
    GetBadgeSources().mod3Sub50ListCheck = [] { return Mod3Sub50Ctrl::HasInstance() && Mod3Sub50Ctrl::Instance()->HasUntakenReward(); };

    // ---- The player state's calls into the bag, the options, the battle, the guide map and the
    // logout resets; the tables' handler table and list-entry index. ----
    // A role slot emptied takes its records off the role and clears the bag window's staging.
    player.ClearRoleLists = [] { Win71Ctrl::Instance()->ClearLists(); };
    player.HandleUnequip = [](int32_t slot, int32_t role, int32_t position) {
        Win71Ctrl::Instance()->HandleUnequip(static_cast<uint16_t>(slot), static_cast<uint8_t>(role),
                                             static_cast<uint8_t>(position), GameUtil::GetBagItem(static_cast<uint16_t>(slot)));
    };
    // A role's detail is worked out with the option controller holding that role.
    player.SelectOptionRole = [](int32_t roleIndex) { Mod4Sub23Ctrl::Instance()->SelectRole(static_cast<uint8_t>(roleIndex)); };
    player.LastBattleResult = []() -> int32_t { return BattleScene::HasInstance() ? BattleScene::Instance()->result : 0; };
    player.ResetSceneController = [] {
        if (Mod19Sub1Ctrl::HasInstance())
            Mod19Sub1Ctrl::Instance()->Reset();
    };
    player.ResetLinkController = [] {
        if (MainLinkCtrl::HasInstance())
            MainLinkCtrl::Instance()->Reset();
    };
    SceneHooks& scene = PlayerData::Scene();
    scene.HomeIntroShouldStart = [](uint16_t sceneId) { return GuideMapStart::IsGuideMap(sceneId); };
    scene.HomeIntroStart = [] { GuideMapStart::PlaceForGuide(); };
    TableHooks& tables = ConfigTables::Hooks();
    tables.HandlerTableFilled = [] { HandlerTableCtrl::Instance()->LoadRows(ConfigTables::ListHandlerTableRows()); };
    tables.RegisterUnitEntry = [](const Ref<UnitEntry>& entry) { UnitEntryIndex::Instance()->Register(entry); };

    // ---- The single calls of the lower layers. ----
    // Window 12's notice flag moves the main panel's notice badge.
    Win12Ctrl::NoticeMarkHook() = [] { MainPanelCtrl::Instance()->RefreshNoticeBadge(); };
    // A figure's name is coloured hostile by the target rules: type 1 for actors, 2 for the rest.
    ActorModel::HostileTest() = [](ActorModel& model, int32_t type) {
        TargetActor target;
        target.exists = true;
        target.hasData = model.displayInfo.Get() != nullptr;
        target.ownerId = static_cast<uint32_t>(model.GetInfoId());
        target.side = model.displayInfo ? model.displayInfo->Side : 0;
        return GameUtil::IsEnemyTarget(type, target);
    };
    // A text's voice plays and stops as a sound effect.
    GameText::SetSoundPlayer([](uint16_t id) { SoundMgr::Instance()->PlaySound(id); },
                             [](uint16_t id) { SoundMgr::Instance()->StopEffect(id); });
}
} // namespace Game
