#include "Game/MainScreen/Win60HelperCtrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win60HelperCtrl)

void Win60HelperCtrl::RefreshPackages() { RecordCall("Win60HelperCtrl", "RefreshPackages"); }
} // namespace Game
