#include "Game/Bag/Win132View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win132View)

Win132View* Win132View::Find() { return SeamWindowLoaded(132) ? Instance() : nullptr; }
void Win132View::Close() { RecordCall("Win132View", "Close"); }
void Win132View::Refresh() { RecordCall("Win132View", "Refresh"); }
bool Win132View::IsActive() const { return SeamWindowShown(132); }
} // namespace Game
