#include "Game/Module15/Win112View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win112View)

Win112View* Win112View::Find() { return SeamWindowLoaded(112) ? Instance() : nullptr; }
void Win112View::Refresh() { RecordCall("Win112View", "Refresh"); }
void Win112View::UpdateCardCountdown(int32_t index) { RecordCall("Win112View", "UpdateCardCountdown", index); }
void Win112View::UpdateSpecialTime() { RecordCall("Win112View", "UpdateSpecialTime"); }
} // namespace Game
