#pragma once
// What a seam's view lookup asks of the game UI: whether a window is loaded, and whether it is
// shown. The owner of a view replaces its lookup with the UI manager's window and view class.

#include <cstdint>

namespace Game
{
bool SeamWindowLoaded(int32_t windowId);
bool SeamWindowShown(int32_t windowId);

// The hooks a seam's owner installs on a seam class (its Hooks), kept for the program's life.
template<class Seam>
typename Seam::Hooks& SeamHooks()
{
    static typename Seam::Hooks hooks;
    return hooks;
}
} // namespace Game
