#include "Game/MainScreen/BattleScreenServices.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
BattleScreenServices* gBattleScreenServices = nullptr;
} // namespace

void SetBattleScreenServices(BattleScreenServices* services) { gBattleScreenServices = services; }
BattleScreenServices* GetBattleScreenServices() { return gBattleScreenServices; }

namespace BattleLink
{
bool IsRunning() { return gBattleScreenServices && gBattleScreenServices->IsBattleRunning(); }
bool IsWon() { return GetResult() == 1; }
uint8_t GetResult() { return gBattleScreenServices ? gBattleScreenServices->GetBattleResult() : 0; }
BattleSwitches GetSwitches() { return gBattleScreenServices ? gBattleScreenServices->GetBattleSwitches() : BattleSwitches::Defaults(); }
uint32_t GetStageKey() { return gBattleScreenServices ? gBattleScreenServices->GetStageKey() : 0; }
int32_t GetBattleKind() { return gBattleScreenServices ? gBattleScreenServices->GetBattleKind() : 0; }

void ForceEnd(uint8_t result, uint8_t endKind)
{
    if (gBattleScreenServices)
        gBattleScreenServices->ForceEndBattle(result, endKind);
    else
        RecordCall("Battle", "ForceEnd", result, endKind);
}

void StopSceneRoutine()
{
    if (gBattleScreenServices)
        gBattleScreenServices->StopSceneRoutine();
    else
        RecordCall("Battle", "StopSceneRoutine");
}

void RequestStageBattle(uint32_t stageKey)
{
    if (gBattleScreenServices)
        gBattleScreenServices->RequestStageBattle(stageKey);
    else
        RecordCall("Battle", "RequestStageBattle", stageKey);
}

BattleUnitRecord BuildTeamFighter(uint8_t side, uint8_t slot, const RoleRecord& role)
{
    if (gBattleScreenServices)
        return gBattleScreenServices->BuildTeamFighter(side, slot, role);
    RecordCall("Battle", "BuildTeamFighter", side, slot, role.roleId);
    BattleUnitRecord record = BattleUnitRecord::Create();
    record.Side = side;
    record.Slot = slot;
    record.RoleId = role.roleId;
    return record;
}

uint8_t GetSceneMode() { return gBattleScreenServices ? gBattleScreenServices->GetSceneMode() : 0; }

void RestorePreviousMode()
{
    if (gBattleScreenServices)
        gBattleScreenServices->RestorePreviousMode();
    else
        RecordCall("Battle", "RestorePreviousMode");
}

void ReleasePooledModels()
{
    if (gBattleScreenServices)
        gBattleScreenServices->ReleasePooledModels();
    else
        RecordCall("Battle", "ReleasePooledModels");
}
} // namespace BattleLink
} // namespace Game
