#include "Game/Formation/Win31View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win31View)

Win31View* Win31View::Find() { return SeamWindowLoaded(31) ? Instance() : nullptr; }
void Win31View::OnSub52(uint16_t value) { RecordCall("Win31View", "OnSub52", value); }
void Win31View::OnSub53(uint8_t value) { RecordCall("Win31View", "OnSub53", value); }
} // namespace Game
