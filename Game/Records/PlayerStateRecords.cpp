#include "Game/Records/PlayerStateRecords.h"

namespace Game
{
GAME_DEFINE_RECORD(KeyedEntry, "", "KeyedEntry", GAME_KEYED_ENTRY_FIELDS)
GAME_DEFINE_RECORD(LastCounterChange, "", "LastCounterChange", GAME_LAST_COUNTER_CHANGE_FIELDS)
GAME_DEFINE_RECORD(LastFlagChange, "", "LastFlagChange", GAME_LAST_FLAG_CHANGE_FIELDS)
GAME_DEFINE_RECORD(LevelExp, "", "LevelExp", GAME_LEVEL_EXP_FIELDS)
GAME_DEFINE_RECORD(FormationSlot, "", "FormationSlot", GAME_FORMATION_SLOT_FIELDS)
GAME_DEFINE_RECORD(FormationRecord, "", "FormationRecord", GAME_FORMATION_RECORD_FIELDS)
GAME_DEFINE_RECORD(StageStarEntry, "", "StageStarEntry", GAME_STAGE_STAR_ENTRY_FIELDS)
GAME_DEFINE_RECORD(WalkTarget, "", "WalkTarget", GAME_WALK_TARGET_FIELDS)
GAME_DEFINE_RECORD(BattlePair, "", "BattlePair", GAME_BATTLE_PAIR_FIELDS)
} // namespace Game
