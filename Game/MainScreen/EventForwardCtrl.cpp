#include "Game/MainScreen/EventForwardCtrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(EventForwardCtrl)

void EventForwardCtrl::AddGroup(const GroupRecord& group) { RecordCall("EventForwardCtrl", "AddGroup", group); }
void EventForwardCtrl::ReplaceGroup(const GroupRecord& group)
{
    RecordCall("EventForwardCtrl", "ReplaceGroup", group);
}
void EventForwardCtrl::RemoveGroup(int32_t groupId) { RecordCall("EventForwardCtrl", "RemoveGroup", groupId); }
void EventForwardCtrl::LinkGroup(int32_t groupId) { RecordCall("EventForwardCtrl", "LinkGroup", groupId); }
void EventForwardCtrl::UnlinkGroup(int32_t groupId) { RecordCall("EventForwardCtrl", "UnlinkGroup", groupId); }
void EventForwardCtrl::RestoreMemberParts(int32_t groupId)
{
    RecordCall("EventForwardCtrl", "RestoreMemberParts", groupId);
}
void EventForwardCtrl::ReloadMemberParts(int32_t groupId)
{
    RecordCall("EventForwardCtrl", "ReloadMemberParts", groupId);
}
} // namespace Game
