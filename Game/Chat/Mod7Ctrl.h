#pragma once
// The player's party (server module 7): three member slots (slot 0 leads), the party state (0 or
// 1), the party option (0-2), whether the player is in a party, the member requests and replies,
// the main window's party label, and the candidate list of window 35 (parties to join or players to
// invite) with the invitation, application and join requests.
//
// Member records: Value0 id (0 an empty slot), Value4 slot, Name, Value16 map id, Text map name,
// Value32 level, Value36 role id, Value38 appearance, Value40 relation mark (kept 0), Value44
// status, Value45 extra byte, Value48 side, Time the server date.
// Candidates: Value0 id, Name, Value16 level, Value18 mark, Value20 role id, Value22 appearance,
// Value24 relation (3 known to the group controller, 1 a friend), Value25 requested, Value26 extra,
// Value28 map id, Value30 line.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <set>
#include <vector>

namespace Game
{
class PartyWindowCalls;

class Mod7Ctrl final : public Singleton<Mod7Ctrl>
{
    ZORVO_CLASS(Mod7Ctrl, Singleton<Mod7Ctrl>)

public:
    static constexpr int32_t kSlots = 3;
    // The main window's label that shows the party.
    static constexpr int32_t kPartyLabel = 15;

    std::array<MemberRecord, kSlots> Members{};
    std::vector<MemberBrief> Candidates;
    // The candidates asked (applied to or invited), by list kind and id: a list shown again, by a tab
    // switch or a refresh, still shows them asked, and their button sends nothing a second time.
    std::set<std::pair<int32_t, int64_t>> Asked;
    uint8_t Option = 0;
    uint8_t State = 0;
    int32_t TargetId = 0;
    System::Ref<System::String> TargetName;
    int32_t PendingInviterId = 0;
    bool Active = false;
    // 0 no list, 1 parties to join, 2 players to invite.
    int32_t ListMode = 0;
    // Set by AttachView while window 35 is loaded.
    bool ViewBound = false;

    void Init() override;

    // ---- Queries ----
    bool IsActive() const { return Active; }
    uint8_t GetState() const { return State; }
    bool IsState1() const { return State == 1; }
    bool IsPlayerFirstMember() const;
    // Slot 0's id while the party is active, else 0 (also GetFirstMemberId).
    int32_t GetLeaderId() const { return Active ? Members[0].Value0 : 0; }
    System::Ref<System::Object> GetLeaderActor() const;
    System::Ref<System::String> GetLeaderName() const;
    System::Ref<System::String> GetMemberName(int32_t id) const;
    bool IsMember(int32_t id) const;
    int32_t CountMembers() const;
    bool AnyMemberLevelAtLeast(uint32_t value) const;
    MemberRecord GetMemberRecord(int32_t slot) const;
    // The sprite name of a member's portrait (empty for none), and the sprite.
    std::string GetMemberIconName(int32_t slot) const;
    System::Ref<System::Object> GetMemberIcon(int32_t slot) const;
    uint8_t GetOption() const { return Option; }
    void SetOption(uint8_t option) { Option = option; }
    // Whether window 2 is loaded (also GetMainWindow).
    bool HasMainWindow() const;
    System::Ref<System::String> GetMainPartyLabel() const;
    PartyWindowCalls* BoundView() const;

    // ---- Roster, state and member requests ----
    void SetState(uint8_t value);
    void SetMember(MemberRecord record, bool refreshLabel);
    // Also SetMembers.
    void ApplyRoster(const std::vector<MemberRecord>& members);
    // Also Reset.
    void ClearParty();
    void ResetAll();
    // Also RemoveMember.
    void OnMemberRemoved(int32_t id);
    // Also RefreshSummary.
    void RefreshMainPartyLabel();
    void SetMainPartyLabel(const System::Ref<System::String>& text);
    void OnOptionResult(uint8_t code, uint8_t option);
    // Also MarkFirstSlot.
    void OnCounter(uint8_t value);
    void AttachView();
    void SendLeaveOrKick(int32_t slot);
    void SendMemberAction(int32_t slot);
    void SendOption(uint8_t option);
    void SendToggleState();

    // ---- Candidates, invitations and applications ----
    void RequestCandidates(uint8_t kind);
    // Also SetCandidates.
    void OnCandidates(int32_t kind, const std::vector<MemberBrief>& list);
    void PushCandidatesToView();
    int32_t GetListMode() const { return ListMode; }
    MemberBrief GetCandidate(int32_t index) const;
    // Also GetTargetId.
    MemberBrief FindCandidate(int32_t id) const;
    int32_t IndexOfCandidate(int32_t id) const;
    void PutCandidate(const MemberBrief& e);
    // The invitation to a candidate is over: no longer asked, its mark cleared, and the party notice
    // (28140) names it.
    void EndInvite(MemberBrief e);
    // >0 when b comes first, <0 when a does (Requested first, then the higher relation).
    static int32_t CompareCandidates(const MemberBrief& a, const MemberBrief& b);
    void OnCandidateButton(int32_t index);
    void SendInvite(int32_t id);
    // Also SendJoin.
    void SendApply(int32_t id);
    void ResendApply() { SendApply(0); }
    void SendJoinQuery(int32_t id, const System::Ref<System::String>& name);
    // Also ShowJoinDialog.
    void ShowTravelDialog(uint32_t value);
    // Also SetPendingInvite.
    void SetPendingInviter(int32_t id) { PendingInviterId = id; }
    // Also ClearPendingInvite.
    void ClearPendingInviter() { PendingInviterId = 0; }
    void ShowInviteDialog(int32_t inviterId, const System::Ref<System::String>& inviterName);
    void AnswerInvite(int32_t button);
    // Also ShowResult.
    void OnApplyResult(uint8_t code);
    // Also OnInviteReply.
    void OnRequestAnswered(uint8_t code);
    // Also OnRequestResult.
    void OnInviteAnswered(int32_t kind, int32_t playerId);
    static int32_t ComparePairs(int32_t idA, uint32_t valueA, int32_t idB, uint32_t valueB);
};
} // namespace Game
