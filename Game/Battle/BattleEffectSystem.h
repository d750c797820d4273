#pragma once
// The battle effect system.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class BattleEffectSystem final : public Singleton<BattleEffectSystem>
{
    ZORVO_CLASS(BattleEffectSystem, Singleton<BattleEffectSystem>)

    // Set while battle effects play.
    bool busy = false;

    void ResetTimers();
};
} // namespace Game
