#include "Game/PlayerGroup/Win137View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win137View)

Win137View* Win137View::Find() { return SeamWindowLoaded(137) ? Instance() : nullptr; }
void Win137View::PrepareOnce() { RecordCall("Win137View", "PrepareOnce"); }
void Win137View::ChooseSide(uint8_t chosen) { RecordCall("Win137View", "ChooseSide", chosen); }
void Win137View::OnGroupList(const std::vector<GroupBrief>& briefs) { RecordCall("Win137View", "OnGroupList", briefs); }
void Win137View::UpdateGroupRow(const GroupBrief& brief) { RecordCall("Win137View", "UpdateGroupRow", brief); }
void Win137View::SelectTab(int32_t code) { RecordCall("Win137View", "SelectTab", code); }
void Win137View::RefreshApplicantPage(int32_t scrollIndex) { RecordCall("Win137View", "RefreshApplicantPage", scrollIndex); }
void Win137View::SetApplicantCount(int32_t count) { RecordCall("Win137View", "SetApplicantCount", count); }
void Win137View::ShowGroupInfo(const GroupInfo& group) { RecordCall("Win137View", "ShowGroupInfo", group.id, group.name); }
void Win137View::ShowMembers(const std::vector<GroupMember>& members)
{
    RecordCall("Win137View", "ShowMembers", static_cast<int32_t>(members.size()));
}
void Win137View::RefreshNotice() { RecordCall("Win137View", "RefreshNotice"); }
void Win137View::SetMarkVisible(int32_t kind, bool visible) { RecordCall("Win137View", "SetMarkVisible", kind, visible); }
void Win137View::ClearSearchInput() { RecordCall("Win137View", "ClearSearchInput"); }
} // namespace Game
