#include "Game/Foundation/GameplayHelpers.h"

#include "ScriptingAPI/Bindings/RandomBindings.h"

namespace Game
{
int32_t RollPercent() { return ZorvoEngine::Random::Range(1, 100); }
} // namespace Game
