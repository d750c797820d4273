#pragma once
// The explorer's check of the player's log (an exception, a load that failed, the wrong allocator,
// an error of the game's own, a text id without its text, the lines the game's own checks write).

#include "Tools/GameSample/explorer/ExploreChecks.h"

#include <string_view>

namespace GameExplore
{
// The lines the game writes where its own checks find a fault a person meets (an empty hook called,
// a text left unfilled or cut), by the prefix they start with, and what each means. The walks' checks
// (check_game_run.py) fail on the same prefixes.
struct SharedLogLine
{
    std::string_view prefix;
    std::string_view fault;
};
const std::vector<SharedLogLine>& SharedLogLines();

// What is wrong with an entry of the player's log (its text and mode flags): an exception, a window
// or asset that could not be loaded, memory freed by the wrong allocator, an error of the game's
// own, a text id without its text, a wait pending far too long, one of the shared lines above.
// Empty when nothing is.
std::string LogFault(std::string_view message, int32_t mode);
} // namespace GameExplore
