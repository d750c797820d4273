#include "Game/Battle/BattleScene.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(BattleScene)

void BattleScene::ClearBusyFlag() { RecordCall("BattleScene", "ClearBusyFlag"); }
void BattleScene::StartLocalBattle(const BattleSwitches& switches, uint8_t playerSlot, uint8_t partnerSlot, uint16_t ownRowId,
                                   const std::vector<uint16_t>& enemyRowIds)
{
    RecordCall("BattleScene", "StartLocalBattle", switches, playerSlot, partnerSlot, ownRowId, enemyRowIds);
}
} // namespace Game
