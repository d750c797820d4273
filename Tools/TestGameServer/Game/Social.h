#pragma once
// What the social features of the game mode (chat, mail, groups, rankings) share: a player's group
// as the group feature keeps it, and the player records the game's replies carry for a player of
// the state.

#include "Tools/TestGameServer/Game/GameMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tools::Game
{
struct GroupOf
{
    int64_t id = 0;
    std::string name;
    int rank = 0; // 1 the leader, 2 an officer, 3 a member
};
// The group the player belongs to (GroupFeature.cpp); none when it belongs to none.
std::optional<GroupOf> PlayerGroup(Request& r, int64_t player);

// The player record of chat lines and summaries (PlayerBrief, 86 bytes): id, name, level, lead
// role, group name, power, online.
Bytes PlayerBrief(Request& r, int64_t player, bool online);

// A request's list of players (u8 n, n x u32 id, and nothing after): their ids when the list is
// one, not empty, and names players of the state only; none otherwise.
std::optional<std::vector<int64_t>> StatePlayersAsked(Request& r);

// The player of the state with the name (names compare as role creation compares them); 0 for none.
int64_t PlayerNamed(Request& r, const std::string& name);

// The lord's (role 0's) level and role of a player of the state (level 1 and role 0 without one).
struct LordOf
{
    int level = 1;
    int role = 0;
    int64_t exp = 0;
    int skin = 1;
    int step = 1;
};
LordOf PlayerLord(Request& r, int64_t player);
// A lord's experience from level 1: the level table's amounts (LevelRow expToNext, the rule the game
// reads a level from an experience total by) of the levels below its own, and what it holds of its level.
int64_t TotalExperience(Request& r, const LordOf& lord);
// A player's look as the actor records carry it (the figure the map shows): its lord's role row in the
// low 16 bits, the appearance (its skin, from 1) in the next 8.
uint32_t LookOf(Request& r, int64_t player);
// A player's power as the game counts it: its current formation's (RolePower.h).
int64_t PowerOf(Request& r, int64_t player);

// The sample's other players made accounts of the state, once in the state's life
// (SamplePlayersFeature.cpp); whether a player is one of them.
void SeedSamplePlayers(Request& r);
// One more of them, described as the rules' "samplePlayers" entries are (name, gender, side, tier,
// role, level, skin, rank, roles, formations, lines): its id, the one of a player of its name already.
int64_t SeedSamplePlayer(Request& r, const Json& description);
// An arena's rival (an entry of the rules' "arenaStandings"): the player of its name, the sample's
// and the arenas' rivals seeded first (0: none).
int64_t ArenaRival(Request& r, const Json& rival);
bool IsSamplePlayer(int64_t player);
// A plain line the player said on a shared channel (1 World, 2 the kingdom), kept for the players of
// the channel to read as they enter (ChatFeature.cpp); told to those in the game.
void KeepChatLine(Request& r, int64_t sender, uint8_t channel, const std::string& text);
// The other players of the state in the game now (an open connection logged in as them; with
// openOnly false, also those who logged in since the server started), by id.
std::vector<int64_t> PlayersInGame(Request& r, bool openOnly = true);
// A player's side (its kingdom), as its account record gives it.
int PlayerSide(Request& r, int64_t player);
} // namespace Tools::Game
