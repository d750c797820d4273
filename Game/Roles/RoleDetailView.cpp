#include "Game/Roles/RoleDetailView.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(RoleDetailView)

RoleDetailView* RoleDetailView::Find() { return SeamWindowLoaded(15) ? Instance() : nullptr; }
void RoleDetailView::ShowDetail(const RoleDetailRecord& detail)
{
    RecordCall("RoleDetailView", "ShowDetail", detail);
}
} // namespace Game
