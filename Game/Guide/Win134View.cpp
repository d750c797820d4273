#include "Game/Guide/Win134View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"
#include "Game/Guide/Win134Ctrl.h"

namespace Game
{
GAME_DEFINE_SEAM(Win134View)

Win134View* Win134View::Find() { return SeamWindowLoaded(134) ? Instance() : nullptr; }
void Win134View::ShowSelection(int32_t typeIndex, GuideEntry* selected)
{
    RecordCall("Win134View", "ShowSelection", typeIndex, selected ? selected->GetRow().id : 0);
}
void Win134View::ShowDetail(GuideEntry* selected) { RecordCall("Win134View", "ShowDetail", selected ? selected->GetRow().id : 0); }
} // namespace Game
