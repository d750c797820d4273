#pragma once
// A player's power as the game counts it, from the state and the content's tables: each role's
// attributes gathered from its role row, its attribute row, its passive options, the gear it wears,
// its points and steps, the titles the player's flags unlock, the lord's learnt skills and its
// talents' rows and, for a role of the current formation, the shares of the formation window's
// partner posts (each post's general's figures), then turned into the primary and secondary
// attributes and the power, in the game's own order of single-precision steps (its role
// calculator, which the client runs on the same records); the power a window shows is the sum over
// the roles of the current formation.
//
// What only the client keeps is not counted: the talents a role learnt (its detail's talent bits,
// which the client works out itself) and the collection's tiers and sets, which the game mode does
// not model.

#include "Tools/TestGameServer/Game/GameMode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Tools::Game
{
// The power of every role of the player, by role slot.
std::map<int, int32_t> RolePowers(Request& r, int64_t player);
// The power of the player's current formation: the sum of the powers of the roles placed in it.
int64_t FormationPower(Request& r, int64_t player);
// The fighters of the player's current formation as the battle replies carry them: each placed
// role's slot (1-9) and its fighter record (82 bytes: the role, its level, its kind, its look, its
// normal action by the piece it wields, its figures 6-28 as the calculation leaves them and its five
// options, those it may not use empty), in the formation's order.
std::vector<std::pair<uint8_t, Bytes>> FormationFighters(Request& r, int64_t player);
// The role of slot `index` as a chat line's role link carries it (the game's role snapshot): its
// record as the state keeps it, its detail as the game computes it and the pieces it wears; none for
// a slot the player has no role in.
std::optional<Bytes> RoleSnapshotWire(Request& r, int64_t player, int index);
} // namespace Tools::Game
