#include "Game/Records/PlayerRecords.h"

namespace Game
{
GAME_DEFINE_RECORD(TierValue, "", "TierValue", GAME_TIER_VALUE_FIELDS)
GAME_DEFINE_RECORD(PlayerProfile, "", "PlayerProfile", GAME_PLAYER_PROFILE_FIELDS)
GAME_DEFINE_RECORD(CounterEntry, "", "CounterEntry", GAME_COUNTER_ENTRY_FIELDS)
GAME_DEFINE_RECORD(PlayerBrief, "", "PlayerBrief", GAME_PLAYER_BRIEF_FIELDS)
} // namespace Game
