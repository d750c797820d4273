#include "Game/Battle/BattleRecords.h"

namespace Game
{
GAME_DEFINE_RECORD(BattleCommand, "", "BattleCommand", GAME_BATTLE_COMMAND_FIELDS)
} // namespace Game
