#include "Game/Module15/Win106View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win106View)

Win106View* Win106View::Find() { return SeamWindowLoaded(106) ? Instance() : nullptr; }
void Win106View::RefreshTree() { RecordCall("Win106View", "RefreshTree"); }
void Win106View::RefreshRecords() { RecordCall("Win106View", "RefreshRecords"); }
void Win106View::RefreshOwnRecord() { RecordCall("Win106View", "RefreshOwnRecord"); }
void Win106View::AnimateInsert(const System::Ref<System::Object>&, int32_t count)
{
    RecordCall("Win106View", "AnimateInsert", count);
}
void Win106View::AnimateRemove(const System::Ref<System::Object>&, int32_t count)
{
    RecordCall("Win106View", "AnimateRemove", count);
}
void Win106View::ShowRankingDetail(bool rewardsButton, int32_t descriptionText)
{
    RecordCall("Win106View", "ShowRankingDetail", rewardsButton, descriptionText);
}
// Until the window is built its cells are the view itself.
System::Ref<System::Object> Win106View::FindTreeCell(int32_t) { return System::Ref<System::Object>(this); }
} // namespace Game
