#include "Game/PlayerGroup/Mod10Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod10Ctrl)

void Mod10Ctrl::Enter(int32_t mode) { RecordCall("Mod10Ctrl", "Enter", mode); }
void Mod10Ctrl::SetDirectory(const std::vector<Mod10Record>& entries)
{
    RecordCall("Mod10Ctrl", "SetDirectory", entries);
}
void Mod10Ctrl::OnCreateResult(uint8_t code) { RecordCall("Mod10Ctrl", "OnCreateResult", code); }
void Mod10Ctrl::OnApplyResult(uint8_t code) { RecordCall("Mod10Ctrl", "OnApplyResult", code); }
void Mod10Ctrl::WithdrawApplication(uint8_t result) { RecordCall("Mod10Ctrl", "WithdrawApplication", result); }
void Mod10Ctrl::ShowDirectoryPage() { RecordCall("Mod10Ctrl", "ShowDirectoryPage"); }
void Mod10Ctrl::SettleApplicant(uint8_t result) { RecordCall("Mod10Ctrl", "SettleApplicant", result); }
void Mod10Ctrl::RequestGroupData() { RecordCall("Mod10Ctrl", "RequestGroupData"); }
void Mod10Ctrl::OnLeft(bool left) { RecordCall("Mod10Ctrl", "OnLeft", left); }
void Mod10Ctrl::ResetAll() { RecordCall("Mod10Ctrl", "ResetAll"); }
void Mod10Ctrl::SetGroupRecord(const GroupInfo& record, bool refresh)
{
    group = record;
    RecordCall("Mod10Ctrl", "SetGroupRecord", record, refresh);
}
void Mod10Ctrl::SetGroupSettings(uint8_t n, uint8_t o, const std::vector<uint16_t>& values, const std::vector<uint8_t>& grid1,
                                 const std::vector<uint8_t>& grid2)
{
    RecordCall("Mod10Ctrl", "SetGroupSettings", n, o, values, grid1, grid2);
}
void Mod10Ctrl::SetNotice(const System::Ref<System::String>& notice) { RecordCall("Mod10Ctrl", "SetNotice", notice); }
void Mod10Ctrl::SetApplicants(const std::vector<Mod10Entry>& entries)
{
    RecordCall("Mod10Ctrl", "SetApplicants", entries);
}
void Mod10Ctrl::ClearApplicants(uint8_t result) { RecordCall("Mod10Ctrl", "ClearApplicants", result); }
void Mod10Ctrl::ShowInvitation(uint8_t kind, const Mod10Record& entry)
{
    RecordCall("Mod10Ctrl", "ShowInvitation", kind, entry);
}
void Mod10Ctrl::OnGroupChanged(uint16_t groupId, uint8_t rank, const System::Ref<System::String>& groupName)
{
    RecordCall("Mod10Ctrl", "OnGroupChanged", groupId, rank, groupName);
}
void Mod10Ctrl::SetMembers(const std::vector<GroupMember>& members)
{
    RecordCall("Mod10Ctrl", "SetMembers", members);
}
void Mod10Ctrl::ChangeMemberKind(uint32_t id, uint8_t kind) { RecordCall("Mod10Ctrl", "ChangeMemberKind", id, kind); }
void Mod10Ctrl::AddMember(const GroupMember& member) { RecordCall("Mod10Ctrl", "AddMember", member); }
void Mod10Ctrl::RemoveMember(uint8_t value, uint32_t id) { RecordCall("Mod10Ctrl", "RemoveMember", value, id); }
void Mod10Ctrl::ClearEvents() { RecordCall("Mod10Ctrl", "ClearEvents"); }
void Mod10Ctrl::AddEvent(uint8_t kind, uint32_t textId, const System::Ref<System::String>& first, const System::Ref<System::String>& second, uint32_t number, System::DateTime time)
{
    RecordCall("Mod10Ctrl", "AddEvent", kind, textId, first, second, number, time);
}
void Mod10Ctrl::SetSwitchState(bool on) { RecordCall("Mod10Ctrl", "SetSwitchState", on); }
void Mod10Ctrl::OnPlayerCard(const PlayerBrief& card) { RecordCall("Mod10Ctrl", "OnPlayerCard", card.PlayerId, card.Name); }
GAME_DEFINE_RECORD(GroupInfo, "", "GroupInfo", GAME_GROUP_INFO_FIELDS)
GAME_DEFINE_RECORD(GroupMember, "", "GroupMember", GAME_GROUP_MEMBER_FIELDS)
} // namespace Game
