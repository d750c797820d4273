#pragma once
// The player groups of module 10: the group list and the last search hit, applying and
// cancelling, the player's own group with its members, ranks, permissions, join settings,
// notice, applicants and event log, the configuration rows of the group's side and the member
// cards. Window 137 (the group window), window 108 (the member card) and window 138 read it.

#include "Game/Foundation/Singleton.h"
#include "Game/PlayerGroup/GroupRecords.h"
#include "Game/Records/PlayerRecords.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
struct Win79Row;
using FeatureRow = Win79Row;

class Mod10Ctrl final : public Singleton<Mod10Ctrl>
{
    ZORVO_CLASS(Mod10Ctrl, Singleton<Mod10Ctrl>)

public:
    static constexpr uint8_t kOwnRank = 255;
    // Permission columns the controller tests.
    static constexpr int32_t kPermitNotice = 0;
    static constexpr int32_t kPermitSub9 = 1;
    static constexpr int32_t kPermitClearApplicants = 3;
    static constexpr int32_t kPermitChangeRank = 4;
    static constexpr int32_t kPermitSub7 = 5;

    void Init() override;
    // The group list, members, applicants, log, card cache and configuration lists emptied, the
    // own group all zero, the mark off (the open-on-members flag and the pending ids stay).
    void Reset();

    // ---- Entering ----
    // Mode 1 opens window 137 once the member list arrives; 0 only reloads. Without a group mode 1
    // walks the player to the group's destination instead, and mode 0 does nothing.
    void Enter(int32_t mode);
    // The entry list's claim answers of the group activities reload the group (mode 0).
    static void InstallHooks();
    uint8_t GetOpenOnMembers() const { return openOnMembers; }

    // ---- The own group ----
    GroupInfo GetGroupInfo() const; // also GetOwnRecord
    void SetGroupInfo(const GroupInfo& record, bool refresh);
    // The player's rank in the member table (0 when the player is not in it).
    uint8_t GetOwnRank() const;
    int32_t GetRankCount(int32_t rank) const;
    int32_t GetRankLimit(int32_t rank) const;
    bool HasPermission(int32_t index, int32_t rank) const; // also HasRight
    bool CanEditPermission(int32_t index, int32_t rank) const;
    void SetPermission(int32_t index, int32_t row, uint8_t value);
    System::Ref<System::String> CycleJoinMode(int32_t step);
    System::Ref<System::String> CycleJoinLevel(int32_t step);
    bool GetMarkState() const { return markState; }

    // ---- Tables ----
    GroupBrief GetBrief(uint16_t id) const;
    GroupBrief GetBriefAt(int32_t index) const;
    int32_t GetBriefCount() const;
    std::vector<GroupBrief> GetBriefs() const;
    const GroupBrief& GetSelectedBrief() const { return selectedBrief; }
    int32_t GetPendingGroupId() const { return pendingGroupId; }
    GroupMember GetMember(uint32_t playerId) const;
    GroupMember GetMemberAt(int32_t index) const;
    int32_t GetMemberCount() const { return static_cast<int32_t>(memberOrder.size()); }
    std::vector<GroupMember> GetMembers() const;
    // The status byte of a player's member record: its rank (0 when not a member).
    uint8_t GetMemberStatus(uint32_t playerId) const { return GetMember(playerId).rank; }
    // The leader of the player's group (0 without a group).
    uint32_t GetCurrentOwnerId() const { return group.id != 0 ? group.leaderId : 0; }
    GroupApplicant GetApplicant(uint32_t playerId) const;
    GroupApplicant GetApplicantAt(int32_t index) const;
    int32_t GetApplicantCount() const { return static_cast<int32_t>(applicantOrder.size()); }
    int32_t GetPendingApplicantId() const { return pendingApplicantId; }
    // The server's periodic reset (1,19) empties the applicants (also OnPeriodicReset).
    void ClearApplicants();
    int32_t GetLogCount() const { return static_cast<int32_t>(log.size()); }
    GroupLogLine GetLogLineAt(int32_t index) const;
    void ClearLog();
    // The line of a log entry (kinds 1-5); an empty text adds nothing.
    void AddLogLine(uint8_t kind, uint32_t textId, const System::Ref<System::String>& argument1,
                    const System::Ref<System::String>& argument2, uint32_t number, System::DateTime time);
    int32_t GetConfigRowCountA();
    int32_t GetConfigRowCountB();
    FeatureRow GetConfigRowAtA(int32_t index);
    FeatureRow GetConfigRowAtB(int32_t index);
    bool HasCachedCard(uint32_t playerId) const { return cards.count(playerId) != 0; }

    // ---- Requests ----
    void RequestGroupList(uint8_t side);
    void RequestGroupListFromView();
    void SendCreateGroup(const System::Ref<System::String>& name, uint8_t side);
    void SendApply(uint16_t groupId);
    void SendAnswerApplicant(uint32_t playerId, uint8_t answer);
    void SendCancelApply(uint16_t groupId);
    void SendSub7(uint32_t playerId);
    void SendLeave();
    void SendSub9(uint32_t playerId);
    void RequestGroupInfo();
    void RequestMembers();
    void RequestApplicants();
    void RequestSettings();
    void SendSetNotice(const System::Ref<System::String>& text);
    // Each sends the settings only when they differ from what the server holds (as it last told
    // them, or as they were last sent): a card closed untouched or just saved sends nothing.
    // Each sends its settings when they differ from what the server holds; true when it sent.
    bool SendPermissions();
    bool SendJoinSettings();
    // What the server holds of the permissions, the join settings or both is what the group record
    // holds now (its answer told them).
    void NoteServerSettings(bool permissions = true, bool join = true);
    void SendChangeRank(uint32_t playerId, uint8_t rank);
    void SendSub19(uint8_t mode, const System::Ref<System::String>& text);
    void SendSub22();
    void RequestLog();
    void SendClearApplicants();
    void RequestMarkState();
    void RequestPlayerCard(uint32_t playerId);

    // ---- Guarded operations of the windows ----
    void ToggleApplication(int32_t sender, int32_t groupId);
    void SubmitNotice(const System::Ref<System::String>& text);
    void ChangeMemberRank(uint32_t playerId, uint8_t rank);
    void TrySub9(uint32_t playerId);   // also InviteMember
    void ConfirmSub7(uint32_t playerId); // also ConfirmMemberAction
    void OnConfirmSub7(int32_t button, int32_t playerId);
    void ShowPlayerCard(uint32_t playerId);
    static void JumpByCode(uint32_t code);
    static void OnDialogButton(int32_t button, int32_t value);
    void AcceptText(const System::Ref<System::String>&) {}
    void AcceptSearchText(const System::Ref<System::String>&) {}

    // ---- Replies and pushes ----
    void OnGroupList(const std::vector<GroupBrief>& briefs);
    void OnCreateResult(uint8_t result);
    void OnApplyResult(uint8_t result);
    void OnCancelApplyResult(uint8_t result);
    void OnAnswerApplicantResult(uint8_t result);
    void OnLeaveResult(bool ok);
    void OnMembers(const std::vector<GroupMember>& members);
    void OnApplicants(const std::vector<GroupApplicant>& applicants);
    void OnSettings(uint8_t joinMode, uint8_t joinLevelIndex, const std::vector<uint16_t>& levelOptions,
                    const std::vector<uint8_t>& permissions, const std::vector<uint8_t>& editMask);
    void OnNoticeChanged(const System::Ref<System::String>& notice);
    void OnRankChanged(uint32_t playerId, uint8_t rank);
    void OnSearchResult(uint8_t side, const GroupBrief& brief);
    void OnGroupChanged(uint16_t groupId, uint8_t value, const System::Ref<System::String>& name);
    void OnMemberJoined(const GroupMember& member);
    void OnMemberLeft(uint8_t flag, uint32_t playerId);
    void OnClearApplicantsResult(uint8_t result);
    void OnPlayerCard(const PlayerBrief& card); // also OnPlayerFound
    void SetMarkState(bool flag);

    // Roles busy in the group's service (busy byte 4) are free again.
    void ClearRoleMarks();
    // Window 137, when loaded: 0 or 1 the group, 0 or 2 the members; empty configuration lists
    // are rebuilt.
    void RefreshWin137(int32_t what);

private:
    // The group list, the selected group and the shown group's members, applicants, log and cards.
    void ClearLists();
    void OpenPlayerCard(const PlayerBrief& card, bool member);
    bool UpsertMember(const GroupMember& member);
    void RemoveMemberEntry(uint32_t playerId);
    void BuildConfigLists();
    void CountRank(uint8_t rank, int32_t delta, GroupInfo& group) const;

    GroupInfo group = NewRecord<GroupInfo>();
    uint8_t openOnMembers = 0;
    bool markState = false;
    // The group list, in arrival order.
    std::vector<GroupBrief> briefs;
    GroupBrief selectedBrief = NewRecord<GroupBrief>();
    int32_t pendingGroupId = 0;
    // Members and applicants by player id, with their arrival order.
    std::map<uint32_t, GroupMember> members;
    std::vector<uint32_t> memberOrder;
    std::map<uint32_t, GroupApplicant> applicants;
    std::vector<uint32_t> applicantOrder;
    int32_t pendingApplicantId = 0;
    std::vector<GroupLogLine> log;
    std::map<uint32_t, PlayerBrief> cards;
    std::vector<FeatureRow> configA;
    std::vector<FeatureRow> configB;
    bool configBuilt = false;
    // The permissions and join settings the server holds (empty and -1 before it told them).
    std::vector<uint8_t> serverPermissions;
    int32_t serverJoinMode = -1, serverJoinLevelIndex = -1;
};
} // namespace Game
