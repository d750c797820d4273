#pragma once

#include <cstdint>
#include <random>

namespace Game
{
// The one generator behind the game's own picks (which voice plays, which idle pose a model takes):
// seeded once from the system's entropy on first use, so picks in quick succession are as independent
// as the generator makes them. Used from the main thread only. Tests seed it for a fixed sequence.
std::mt19937& GameRandom();
void SeedGameRandom(uint32_t seed);
// A pick from lowest to highest, both included.
int32_t GameRandomBetween(int32_t lowest, int32_t highest);
} // namespace Game
