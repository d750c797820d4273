#pragma once
// What the main screen's controllers ask of the battle, the home scene and the model pool, which
// sit above them. The battle installs the provider at start-up (RegisterBattle); until then the
// plain functions below answer as if no battle had run (no result, default switches, no stage, no
// scene mode) and the operations are recorded (Game/Foundation/ReplySink.h) under "Battle".

#include "Game/Records/FeatureRecords.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/PlayerStateRecords.h"

#include <cstdint>

namespace Game
{
class BattleScreenServices
{
public:
    virtual ~BattleScreenServices() = default;

    // The battle and its last result.
    virtual bool IsBattleRunning() = 0;
    // 1 the player won, 2 lost, 3 none; 0 before any battle.
    virtual uint8_t GetBattleResult() = 0;
    virtual BattleSwitches GetBattleSwitches() = 0;
    // The key of the battle's stage (0: none) and the battle's kind (13: a chapter stage).
    virtual uint32_t GetStageKey() = 0;
    virtual int32_t GetBattleKind() = 0;
    virtual void ForceEndBattle(uint8_t result, uint8_t endKind) = 0;
    virtual void StopSceneRoutine() = 0;
    // Sends (5,1) for the stage with the stage's name as the battle's title.
    virtual void RequestStageBattle(uint32_t stageKey) = 0;
    // The battle record of a role of an activity team on its formation slot.
    virtual BattleUnitRecord BuildTeamFighter(uint8_t side, uint8_t slot, const RoleRecord& role) = 0;

    // The home scene's mode and the way back from the battle view.
    virtual uint8_t GetSceneMode() = 0;
    virtual void RestorePreviousMode() = 0;
    // Every pooled model back to the pool.
    virtual void ReleasePooledModels() = 0;
};

// The installed provider (null: none). The caller keeps ownership.
void SetBattleScreenServices(BattleScreenServices* services);
BattleScreenServices* GetBattleScreenServices();

namespace BattleLink
{
bool IsRunning();
bool IsWon();
uint8_t GetResult();
BattleSwitches GetSwitches();
uint32_t GetStageKey();
int32_t GetBattleKind();
void ForceEnd(uint8_t result, uint8_t endKind);
void StopSceneRoutine();
void RequestStageBattle(uint32_t stageKey);
BattleUnitRecord BuildTeamFighter(uint8_t side, uint8_t slot, const RoleRecord& role);
uint8_t GetSceneMode();
void RestorePreviousMode();
void ReleasePooledModels();
} // namespace BattleLink
} // namespace Game
