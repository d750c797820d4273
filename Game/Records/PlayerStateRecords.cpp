#include "Game/Records/PlayerStateRecords.h"

namespace Game
{
GAME_DEFINE_RECORD(KeyedEntry, "", "KeyedEntry", GAME_KEYED_ENTRY_FIELDS)
GAME_DEFINE_RECORD(LastCounterChange, "", "LastCounterChange", GAME_LAST_COUNTER_CHANGE_FIELDS)
GAME_DEFINE_RECORD(LastFlagChange, "", "LastFlagChange", GAME_LAST_FLAG_CHANGE_FIELDS)
} // namespace Game
