#include "Game/Foundation/SeamWindows.h"

#include "Game/UI/GameUi.h"

namespace Game
{
// The game UI tells shown windows apart; a loaded window that is hidden is not told apart yet, so
// a loaded window is one that is shown.
bool SeamWindowLoaded(int32_t windowId) { return UIManager::IsShown(windowId); }

bool SeamWindowShown(int32_t windowId) { return UIManager::IsShown(windowId); }
} // namespace Game
