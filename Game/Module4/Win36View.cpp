#include "Game/Module4/Win36View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"
#include "Game/Module4/Win36Panels.h"

namespace Game
{
GAME_DEFINE_SEAM(Win36View)

Win36View* Win36View::Find() { return SeamWindowLoaded(36) ? Instance() : nullptr; }
void Win36View::RefreshListItems(int32_t list) { RecordCall("Win36View", "RefreshListItems", list); }
Win36DetailPanel* Win36View::GetDetailPanel() { return Win36DetailPanel::Instance(); }
Win36ListView* Win36View::GetListView() { return listPageShown ? Win36ListView::Instance() : nullptr; }
} // namespace Game
