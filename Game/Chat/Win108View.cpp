#include "Game/Chat/Win108View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win108View)

Win108View* Win108View::Find() { return SeamWindowLoaded(108) ? Instance() : nullptr; }
bool Win108View::IsActive() const { return SeamWindowShown(108); }
void Win108View::RefreshBlockLabel(int32_t playerId) { RecordCall("Win108View", "RefreshBlockLabel", playerId); }
void Win108View::RefreshFriendAction() { RecordCall("Win108View", "RefreshFriendAction"); }
} // namespace Game
