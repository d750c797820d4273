#include "Game/Foundation/GameRandom.h"

namespace Game
{
std::mt19937& GameRandom()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void SeedGameRandom(uint32_t seed) { GameRandom().seed(seed); }

int32_t GameRandomBetween(int32_t lowest, int32_t highest)
{
    return std::uniform_int_distribution<int32_t>(lowest, highest)(GameRandom());
}
} // namespace Game
