#include "Game/Battle/BattleEffectSystem.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(BattleEffectSystem)

void BattleEffectSystem::ResetTimers() { RecordCall("BattleEffectSystem", "ResetTimers"); }
} // namespace Game
