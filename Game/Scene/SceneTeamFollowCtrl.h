#pragma once
// Teams of scene actors (up to three; the first member leads). While a team follows, its members
// walk in a line behind the leader's model, the leader shows a team mark and the members' companion
// units (their extra parts) are hidden. The controller keeps every team the server announced by
// team id and links and unlinks the actors of the current scene to match.
// Earlier names of its operations (the group controller): IsInGroup = IsInFollowingTeam,
// FindGroupOfActor = FindTeamOf, IsFollower = IsFollowingMember, LinkGroup = LinkTeam,
// UnlinkGroup = UnlinkTeam, AddGroup = AddTeam, RemoveGroup = RemoveTeam, ReplaceGroup = UpdateTeam,
// FindLeaver = FindDepartedMember, RestoreMemberParts = ShowTeamCompanions,
// ReloadMemberParts = ShowMemberCompanions, NotifyMember = OnActorModelReady,
// IsGroupMember = IsNotFollowing.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Game
{
class SceneActor;

class SceneTeamFollowCtrl final : public Singleton<SceneTeamFollowCtrl>, public IEventListener<StateCode>
{
    ZORVO_CLASS(SceneTeamFollowCtrl, Singleton<SceneTeamFollowCtrl>)

public:
    // FindTeamOf's answer for an actor in no team.
    static constexpr int32_t kNoTeam = std::numeric_limits<int32_t>::max();

    bool playerFollowing = false;

    void Init() override;
    void OnRelease() override;

    // Book-keeping. A team id already kept keeps its record; an update of an id not kept is dropped.
    void AddTeam(const SceneTeamInfo& team);
    void UpdateTeam(const SceneTeamInfo& team);
    void RemoveTeam(int32_t teamId);
    bool HasTeam(int32_t teamId) const;
    // An all-zero record when none is kept.
    SceneTeamInfo GetTeam(int32_t teamId) const;
    void ClearTeams();
    int32_t TeamCount() const { return static_cast<int32_t>(m_Teams.size()); }

    // Queries.
    int32_t FindTeamOf(uint32_t actorId) const;
    bool TeamHasPlayer(int32_t teamId) const;
    bool AnyTeamHasPlayer() const;
    // False for a member of a following team, true otherwise (an actor in no team included).
    bool IsNotFollowing(uint32_t actorId) const;
    static bool IsInFollowingTeam(uint32_t actorId);
    // The team follows and the actor is not its leader.
    bool IsFollowingMember(int32_t teamId, uint32_t actorId) const;
    bool IsLeaderSpeedDifferent(int32_t teamId, float speed) const;

    // Linking the actors of the scene.
    void LinkTeam(int32_t teamId);
    void UnlinkTeam(int32_t teamId);
    void LinkAllFollowing();
    void UnlinkAll();
    void SyncFollowerSpeed(int32_t teamId);
    void ShowTeamCompanions(int32_t teamId);
    void ShowMemberCompanions(int32_t teamId);
    // The scene actor of the first kept member whose id differs at the same position of the new
    // list (positions both lists have); null when none differs, that actor is not in the scene or
    // the team is not kept.
    SceneActor* FindDepartedMember(int32_t teamId, std::span<const uint32_t> newMemberIds) const;
    // An actor's model has been built: its following team links again.
    void OnActorModelReady(uint32_t actorId);
    // Polls until the actor has a model or has left (every 0.5 s, at most 10 s), then relinks its team.
    System::Ref<System::IEnumerator> RelinkWhenReady(uint32_t actorId, int32_t teamId);

    // Channel 7: 4 refreshes the home scene around the player while following, 5 forgets every team.
    void OnEvent(const StateCode& code) override;

private:
    const SceneTeamInfo* Find(int32_t teamId) const;
    static std::span<const uint32_t> Members(const SceneTeamInfo& team);
    static SceneActor* LeaderWithModel(const SceneTeamInfo& team);
    template<class Visit>
    static void ForEachFollowerWithModel(const SceneTeamInfo& team, Visit&& visit);

    // Kept in the order the teams arrived (the order FindTeamOf walks).
    std::vector<SceneTeamInfo> m_Teams;
    bool m_Listening = false;
};
} // namespace Game
