#include "Game/Foundation/SeamWindows.h"

#include "Game/UI/GameUi.h"

namespace Game
{
bool SeamWindowLoaded(int32_t windowId) { return static_cast<bool>(UIManager::GetWindow(windowId)); }

bool SeamWindowShown(int32_t windowId) { return UIManager::IsShown(windowId); }
} // namespace Game
