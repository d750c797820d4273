#pragma once
// Groups of actors that move together, by group id: the leader and its followers, linked and
// unlinked, with the followers' extra parts.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct GroupRecord;

class EventForwardCtrl final : public Singleton<EventForwardCtrl>
{
    ZORVO_CLASS(EventForwardCtrl, Singleton<EventForwardCtrl>)

    // A group id already held keeps its record.
    void AddGroup(const GroupRecord& group);
    void ReplaceGroup(const GroupRecord& group);
    void RemoveGroup(int32_t groupId);
    // The followers take their places behind the leader and drop their extra parts.
    void LinkGroup(int32_t groupId);
    // The followers stop following the leader.
    void UnlinkGroup(int32_t groupId);
    void RestoreMemberParts(int32_t groupId);
    void ReloadMemberParts(int32_t groupId);
    // The member that left: the first place whose stored member id differs from the new record's; 0 when
    // none differs or the group is not held.
    uint32_t FindLeaver(const GroupRecord& group) const { return 0; }
    // Queries over the held groups (none while the feature is not built).
    bool IsInGroup(uint32_t actorId) const { return false; }
    int32_t FindGroupOfActor(uint32_t actorId) const { return 0; }
    bool IsFollower(uint32_t actorId) const { return false; }
};
} // namespace Game
