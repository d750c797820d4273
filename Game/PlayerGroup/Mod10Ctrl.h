#pragma once
// The player groups (window 137): the directory of groups, applying and invitations, the player's
// group record with its notice and settings, the members, the applicants and the event log.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/PlayerRecords.h"
#include "Game/Records/Record.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>
#include <vector>

namespace Game
{
#define GAME_GROUP_INFO_FIELDS(F)                                                                \
    F(uint16_t, GroupId, Public)                                                                 \
    F(int32_t, Cleared, Public)                                                                  \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(uint8_t, A, Public)                                                                        \
    F(uint8_t, B, Public)                                                                        \
    F(uint8_t, C, Public)                                                                        \
    F(uint32_t, D, Public)                                                                       \
    F(uint32_t, E, Public)                                                                       \
    F(System::Ref<System::String>, Notice, Public)                                               \
    F(uint8_t, ByteF, Public)                                                                    \
    F(uint8_t, G, Public)                                                                        \
    F(uint8_t, H, Public)                                                                        \
    F(uint8_t, I, Public)                                                                        \
    F(uint32_t, J, Public)                                                                       \
    F(System::Ref<System::Array<uint8_t>>, CountsAndLimits, Public | FixedSize(6))              \
    F(uint8_t, N, Public)                                                                        \
    F(uint8_t, O, Public)                                                                        \
    F(System::Ref<System::Array<uint16_t>>, Values, Public)                                      \
    F(System::Ref<System::Array<uint8_t>>, Grid1, Public | FixedSize(27))                       \
    F(System::Ref<System::Array<uint8_t>>, Grid2, Public | FixedSize(27))
// The player's group: id, name, values, notice, member counts and limits by kind (count, limit for
// kind 1, kind 2 and the others), two bytes, a value list and two 3 x 9 grids.
struct GroupInfo
{
    GAME_RECORD(GroupInfo, GAME_GROUP_INFO_FIELDS)
};

#define GAME_GROUP_MEMBER_FIELDS(F)                                                              \
    F(uint8_t, Kind, Public)                                                                     \
    F(uint32_t, PlayerId, Public)                                                                \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(uint8_t, A, Public)                                                                        \
    F(uint16_t, B, Public)                                                                       \
    F(uint8_t, C, Public)                                                                        \
    F(uint32_t, D, Public)                                                                       \
    F(uint32_t, E, Public)                                                                       \
    F(uint32_t, ValueF, Public)                                                                  \
    F(uint32_t, G, Public)                                                                       \
    F(uint8_t, H, Public)                                                                        \
    F(uint8_t, I, Public)                                                                        \
    F(System::DateTime, Time, Public)                                                            \
    F(uint16_t, MapId, Public)                                                                   \
    F(uint8_t, MapNumber, Public)                                                                \
    F(System::Ref<System::String>, Place, Public)                                                \
    F(uint8_t, J, Public)
// A member of the player's group (kinds 1 and 2 are counted apart, the others as ordinary).
struct GroupMember
{
    GAME_RECORD(GroupMember, GAME_GROUP_MEMBER_FIELDS)
};

class Mod10Ctrl final : public Singleton<Mod10Ctrl>
{
    ZORVO_CLASS(Mod10Ctrl, Singleton<Mod10Ctrl>)

    // The player's group as the controller keeps it (copied and replaced whole).
    GroupInfo group = NewRecord<GroupInfo>();

    void Enter(int32_t mode);
    void SetDirectory(const std::vector<Mod10Record>& entries);
    void OnCreateResult(uint8_t code);
    void OnApplyResult(uint8_t code);
    void WithdrawApplication(uint8_t result);
    void ShowDirectoryPage();
    void SettleApplicant(uint8_t result);
    // Sends (10,13) with an empty payload.
    void RequestGroupData();
    void OnLeft(bool left);
    void ResetAll();
    void SetGroupRecord(const GroupInfo& record, bool refresh);
    void SetGroupSettings(uint8_t n, uint8_t o, const std::vector<uint16_t>& values, const std::vector<uint8_t>& grid1,
                          const std::vector<uint8_t>& grid2);
    void SetNotice(const System::Ref<System::String>& notice);
    void SetApplicants(const std::vector<Mod10Entry>& entries);
    void ClearApplicants(uint8_t result);
    void ShowInvitation(uint8_t kind, const Mod10Record& entry);
    // Stores id and rank in the player state; the player's actor shows rank and name.
    void OnGroupChanged(uint16_t groupId, uint8_t rank, const System::Ref<System::String>& groupName);
    void SetMembers(const std::vector<GroupMember>& members);
    // The member record kept under a player id, all zero when absent (until the group feature keeps
    // its members: always).
    GroupMember GetRecord(uint32_t) const { return NewRecord<GroupMember>(); }
    // The status byte of a player's member record (0 until the group feature keeps its members).
    uint8_t GetMemberStatus(uint32_t) const { return 0; }
    void ChangeMemberKind(uint32_t id, uint8_t kind);
    void AddMember(const GroupMember& member);
    void RemoveMember(uint8_t value, uint32_t id);
    void ClearEvents();
    void AddEvent(uint8_t kind, uint32_t textId, const System::Ref<System::String>& first, const System::Ref<System::String>& second, uint32_t number, System::DateTime time);
    void SetSwitchState(bool on);
    // The summary of a member asked with (1,5) purpose 137 (also OnPlayerFound).
    void OnPlayerCard(const PlayerBrief& card);
};
} // namespace Game
