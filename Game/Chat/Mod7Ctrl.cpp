#include "Game/Chat/Mod7Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/PlayerData.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod7Ctrl)

void Mod7Ctrl::SetState(uint8_t value)
{
    state = value;
    RecordCall("Mod7Ctrl", "SetState", value);
}
bool Mod7Ctrl::IsPlayerFirstMember() const { return members.at(0).Value0 == static_cast<int32_t>(PlayerData::Instance()->GetPlayerId()); }
void Mod7Ctrl::Reset() { RecordCall("Mod7Ctrl", "Reset"); }
void Mod7Ctrl::RefreshSummary() { RecordCall("Mod7Ctrl", "RefreshSummary"); }
void Mod7Ctrl::SetMembers(const std::vector<MemberRecord>& records)
{
    members = records;
    RecordCall("Mod7Ctrl", "SetMembers", records);
}
void Mod7Ctrl::SetMember(const MemberRecord& record, bool summary)
{
    RecordCall("Mod7Ctrl", "SetMember", record, summary);
}
void Mod7Ctrl::RemoveMember(uint32_t id) { RecordCall("Mod7Ctrl", "RemoveMember", id); }
void Mod7Ctrl::SetOption(uint8_t a, uint8_t value) { RecordCall("Mod7Ctrl", "SetOption", a, value); }
void Mod7Ctrl::MarkFirstSlot(uint8_t value) { RecordCall("Mod7Ctrl", "MarkFirstSlot", value); }
void Mod7Ctrl::SetCandidates(uint8_t listKind, const std::vector<MemberBrief>& candidates)
{
    RecordCall("Mod7Ctrl", "SetCandidates", listKind, candidates);
}
void Mod7Ctrl::ShowResult(uint8_t code) { RecordCall("Mod7Ctrl", "ShowResult", code); }
void Mod7Ctrl::OnInviteReply(uint8_t code) { RecordCall("Mod7Ctrl", "OnInviteReply", code); }
void Mod7Ctrl::ShowJoinDialog(uint32_t id) { RecordCall("Mod7Ctrl", "ShowJoinDialog", id); }
void Mod7Ctrl::SendJoin(uint32_t id) { RecordCall("Mod7Ctrl", "SendJoin", id); }
} // namespace Game
