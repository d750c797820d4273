#pragma once
// The battle scene: its ten switch bytes, its result-shown flag and its busy flag, and the scene
// mode that the battle flow sets.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>

namespace Game
{
class BattleScene final : public Singleton<BattleScene>
{
    ZORVO_CLASS(BattleScene, Singleton<BattleScene>)

    // The class-level scene mode (10 and 11 during battles).
    static inline uint8_t sceneMode = 0;
    BattleSwitches switches = BattleSwitches::Defaults();
    bool resultShown = false;

    void ClearBusyFlag();
};
} // namespace Game
