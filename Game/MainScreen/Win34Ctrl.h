#pragma once
// The controller of window 34: reset when a battle is prepared; its view lets the home scene leave
// its state 3 before a battle. Declared for the battle code; its operations record their calls
// until the main screen builds it.

#include "Game/Foundation/Singleton.h"

namespace Game
{
class Win34Ctrl final : public Singleton<Win34Ctrl>
{
    ZORVO_CLASS(Win34Ctrl, Singleton<Win34Ctrl>)

public:
    void Reset();
    // Win34View.ResetSceneState: the controller's state cleared, the home scene out of its state 3.
    void ResetSceneState();
    // The return after a battle.
    void ReturnAfterBattle();
};
} // namespace Game
