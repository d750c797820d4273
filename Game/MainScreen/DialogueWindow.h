#pragma once
// The dialogue window (window 46) as the scene and battle code below the window framework reach
// it: registered while the window is set up (Game/MainScreen/Dialogue/Win46View.h).

#include "Game/Foundation/WindowFace.h"

namespace Game
{
class DialogueWindow : public WindowFace<DialogueWindow>
{
public:
    // The script, models and routines dropped (a world being left).
    virtual void Reset() = 0;
    // The dialogue ends as skipped (a battle being left).
    virtual void Skip() = 0;
};
} // namespace Game
