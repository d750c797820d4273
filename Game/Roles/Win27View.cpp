#include "Game/Roles/Win27View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win27View)

Win27View* Win27View::Find() { return SeamWindowLoaded(27) ? Instance() : nullptr; }
void Win27View::OnSub21(uint8_t value) { RecordCall("Win27View", "OnSub21", value); }
} // namespace Game
