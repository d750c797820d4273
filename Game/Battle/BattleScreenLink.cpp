// What the main screen's controllers ask of the battle, the home scene and the model pool.
#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleScripts.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/MainScreen/AutoPlayCtrl.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneUnitManager.h"

namespace Game
{
namespace
{
class BattleScreenLink final : public BattleScreenServices
{
public:
    bool IsBattleRunning() override { return BattleScene::HasInstance() && BattleScene::Instance()->IsRunning(); }
    uint8_t GetBattleResult() override { return BattleScene::HasInstance() ? BattleScene::Instance()->result : 0; }
    BattleSwitches GetBattleSwitches() override
    {
        return BattleScene::HasInstance() ? BattleScene::Instance()->switches : BattleSwitches::Defaults();
    }
    uint32_t GetStageKey() override { return BattleScene::HasInstance() ? uint32_t(BattleScene::Instance()->stageId) : 0; }
    int32_t GetBattleKind() override { return BattleScene::HasInstance() ? BattleScene::Instance()->battleKind : 0; }
    void ForceEndBattle(uint8_t result, uint8_t endKind) override { BattleScene::Instance()->EndBattle(result, endKind); }
    void StopSceneRoutine() override { BattleScene::Instance()->StopRoutine(); }
    void RequestStageBattle(uint32_t stageKey) override { BattleScene::Instance()->RequestStage(int32_t(stageKey)); }
    BattleUnitRecord BuildTeamFighter(uint8_t side, uint8_t slot, const RoleRecord& role) override
    {
        // A team role is no role of the player's own: its index is none.
        BattleUnitRecord fighter = BattleCalc::BuildOwnUnitData(uint16_t(slot << 8 | 0xFF), role, RoleDetailRecord{});
        fighter.Side = side;
        return fighter;
    }
    uint8_t GetSceneMode() override { return HomeSceneManager::Instance()->GetSceneMode(); }
    void RestorePreviousMode() override { HomeSceneManager::Instance()->RestorePreviousMode(); }
    void ReleasePooledModels() override { GameObjectPool::ReleaseAll(); }
};
} // namespace

void InstallBattleScreenLink()
{
    static BattleScreenLink link;
    SetBattleScreenServices(&link);
    // The auto-play follows the battle flow, the effect sequences, the player's walk and the scene.
    AutoPlayCtrl::Hooks& autoPlay = AutoPlayCtrl::GetHooks();
    autoPlay.sceneUnitsBusy = [] { return SceneUnitManager::HasInstance() && SceneUnitManager::Instance()->companionCount != 0; };
    autoPlay.battlePhase = []() -> uint8_t { return BattleFlow::HasInstance() ? BattleFlow::Instance()->GetPhase() : 0; };
    autoPlay.battleAuto = [] { return BattleFlow::HasInstance() && BattleFlow::Instance()->IsAuto(); };
    autoPlay.hasEffectSequence = [] { return BattleScripts::IsScriptRunning(); };
    autoPlay.sequencePlaying = [] { return BattleScripts::IsScriptRunning(); };
    autoPlay.playerWalking = [] {
        const SceneActor* player = SceneActorManager::HasInstance() ? SceneActorManager::Instance()->GetPlayerActor() : nullptr;
        return player && player->IsModelActive() && player->IsGoingToTarget();
    };
    autoPlay.sceneReady = [] { return HomeSceneManager::HasInstance() && HomeSceneManager::Instance()->IsSceneReady(); };
}
} // namespace Game
