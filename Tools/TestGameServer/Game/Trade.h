#pragma once
// What the trade features of the game mode share (the draws, the shop and the tier chests, the
// market, the role growth and the enhancement): the result codes of the priced actions (3,31), the
// offers the rules file prices, a roll that a test can repeat, and small readers of the rules.

#include "Tools/TestGameServer/Game/GameServices.h"

#include <cstdint>
#include <string>

namespace Tools::Game
{
// Result codes of a priced action's use (3,31): the game words 7 (with its sub-code 1) as "not
// enough to do that", 11 as "done already", and 10 and 12 as a refusal with its code.
namespace PricedResult
{
constexpr uint8_t kDone = 1;
constexpr uint8_t kShort = 7;
constexpr uint8_t kBadRequest = 10;
constexpr uint8_t kDoneAlready = 11;
constexpr uint8_t kNotNow = 12;
// Not a code of the game's: the use is not one the feature models, and the fallback answers it.
constexpr uint8_t kNotModelled = 0;
} // namespace PricedResult

// The offer the rules file gives an action ("priced": {"<id>": {"kind": K, "price": P}}): false
// when the rules price no such action.
bool RuleOffer(const GameContent& content, uint8_t id, PricedOffer& offer);
// Pays the offer's price (times over) from the purse of its kind; false, nothing paid, when short.
bool PayOffer(Request& r, const PricedOffer& offer, int64_t times = 1);

// A number from 0 to n - 1 that depends only on the player, what is rolled and a count of the
// player's own (the draw's number): the same play gives the same results.
int64_t Roll(Request& r, const std::string& what, int64_t count, int64_t n);

// Rewards the rules list at the path ([{"item": I, "amount": A}, ...]); empty when there are none.
Rewards RuleRewards(const GameContent& content, const std::string& path);

// An integer rule with its bounds (the fallback when the rules lack it or it is not a number).
int64_t RuleIn(const GameContent& content, const std::string& path, int64_t fallback, int64_t lowest, int64_t highest);

// A role row a new player's lord is made as (the rules' "newPlayer/lords"), or any other of the
// player-character role ids the game names after the player (1-10): the player's own figure,
// which no draw, pool or reward gives.
bool IsLordRole(const GameContent& content, int64_t roleId);

// The first free role index below the rules' role capacity; -1 when every place is taken.
int FreeRoleIndex(Request& r);
// Whether one of the player's roles is the general (a general offered or recruited for a price
// joins once: one the player holds is not sold again).
bool HoldsRole(Request& r, uint16_t roleId);
// A new role of the role id at level 1, as a new player's role of that id stands in the rules
// (its actions and values) or else with the role row's base values.
RoleRecord NewRole(Request& r, uint16_t roleId);

// A role's level and experience told as the role windows read them (4,11 of one role).
void TellRoleLevel(Request& r, int index, const RoleRecord& role);
// One of the role's field groups (4,3): kind 2 an action slot, 3 and 4 the stat blocks.
void TellRoleAction(Request& r, int index, int slot, const RoleRecord& role);
void TellRoleStats(Request& r, int index, uint8_t kind, const RoleRecord& role);

// The value of the (4,114) cache the feature keeps, and its push.
void TellValue(Request& r, uint8_t id, uint16_t value);
} // namespace Tools::Game
