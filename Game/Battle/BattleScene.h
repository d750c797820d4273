#pragma once
// The battle scene: its ten switch bytes, its result-shown flag and its busy flag, and the scene
// mode that the battle flow sets.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
class BattleScene final : public Singleton<BattleScene>
{
    ZORVO_CLASS(BattleScene, Singleton<BattleScene>)

    // The class-level scene mode (10 and 11 during battles).
    static inline uint8_t sceneMode = 0;
    BattleSwitches switches = BattleSwitches::Defaults();
    bool resultShown = false;
    // Set while a battle runs, and while the battle manager is busy (the event scripts wait).
    bool running = false;
    bool busy = false;

    bool IsRunning() const { return running; }
    bool GetBusyFlag() const { return busy; }

    void ClearBusyFlag();
    // A battle from data: the own formation row, the enemy formation rows (one per wave) and the
    // formation places of the two units the player controls.
    void StartLocalBattle(const BattleSwitches& switches, uint8_t playerSlot, uint8_t partnerSlot, uint16_t ownRowId,
                          const std::vector<uint16_t>& enemyRowIds);
};
} // namespace Game
