#include "Game/Module3Panels/Win126Ctrl.h"

#include "Game/UI/GameUi.h"
#include "Platform/Managed/ClassInfo.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(Win126Ctrl, "Assembly-CSharp.dll", "", "Win126Ctrl") {}

void Win126Ctrl::Open(int32_t value) { UIManager::Navigate(126, {value}); }
} // namespace Game
