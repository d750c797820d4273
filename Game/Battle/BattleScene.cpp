#include "Game/Battle/BattleScene.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(BattleScene)

void BattleScene::ClearBusyFlag() { RecordCall("BattleScene", "ClearBusyFlag"); }
} // namespace Game
