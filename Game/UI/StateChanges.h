#pragma once
// What a window shows follows the state (docs/window-state.md). Every reply or push the game
// handles may change what the windows read, and so may a change the game makes to the player's
// state by itself: each counts one change here. The UI manager redraws every shown window that has
// not drawn the latest change, once a frame, after the frame's replies were handled.

#include <cstdint>

namespace Game::StateChanges
{
// A change of the state the windows read. While the windows redraw it counts nothing: a window
// that marks something seen as it draws would otherwise redraw itself every frame.
void Note();
// How many changes there have been; a window keeps the one it last drew.
uint64_t Generation();

// Held while the windows redraw.
class Redrawing
{
public:
    Redrawing();
    ~Redrawing();
    Redrawing(const Redrawing&) = delete;
    Redrawing& operator=(const Redrawing&) = delete;
};
bool IsRedrawing();
} // namespace Game::StateChanges
