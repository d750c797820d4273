#pragma once
// The activity's auto-play: a state machine that, while the flag is on, walks the player to the
// activity's next target and starts its battles.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

namespace Game
{
class AutoPlayCtrl final : public Singleton<AutoPlayCtrl>
{
    ZORVO_CLASS(AutoPlayCtrl, Singleton<AutoPlayCtrl>)

    // Stores the flag while the activity is active (else off, back to the first state).
    void SetAutoPlay(bool on);
    // Back to the first state.
    void ResetState();
    // The player switched the battle's auto mode off.
    void OnBattleAutoOff();
};
} // namespace Game
