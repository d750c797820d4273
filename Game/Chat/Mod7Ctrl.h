#pragma once
// The three-member party: member records by slot, the party state and option bytes, the active
// flag, the candidate list and the pending invitation.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Mod7Ctrl final : public Singleton<Mod7Ctrl>
{
    ZORVO_CLASS(Mod7Ctrl, Singleton<Mod7Ctrl>)

    uint8_t state = 0;
    bool active = false;
    std::vector<MemberRecord> members = std::vector<MemberRecord>(3);

    void SetState(uint8_t state);
    uint8_t GetState() const { return state; }
    bool IsPlayerFirstMember() const;
    void Reset();
    void RefreshSummary();
    // Each record with a non-zero id is stored; the other slots are cleared; then the summary.
    void SetMembers(const std::vector<MemberRecord>& records);
    void SetMember(const MemberRecord& record, bool summary);
    void RemoveMember(uint32_t id);
    void SetOption(uint8_t a, uint8_t value);
    void MarkFirstSlot(uint8_t value);
    void SetCandidates(uint8_t listKind, const std::vector<MemberBrief>& candidates);
    void ShowResult(uint8_t code);
    void OnInviteReply(uint8_t code);
    void ShowJoinDialog(uint32_t id);
    bool IsActive() const { return active; }
    bool IsState1() const { return state == 1; }
    // Member slots holding a member (a non-zero id).
    int32_t CountMembers() const
    {
        int32_t n = 0;
        for (const MemberRecord& m : members)
            n += m.Value0 != 0;
        return n;
    }
    MemberRecord GetMemberRecord(int32_t slot) const
    {
        return slot >= 0 && slot < static_cast<int32_t>(members.size()) ? members[static_cast<size_t>(slot)] : MemberRecord{};
    }
    // 0 while the party is inactive, else the id of the member in slot 0.
    uint32_t GetFirstMemberId() const { return active ? static_cast<uint32_t>(members.at(0).Value0) : 0; }
    // A non-zero id replaces the stored one; sends (7,9) with the stored id.
    void SendJoin(uint32_t id);
};
} // namespace Game
