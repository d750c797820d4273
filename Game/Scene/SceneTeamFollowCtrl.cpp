#include "Game/Scene/SceneTeamFollowCtrl.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneObjectSpawner.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Hub/HubListening.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(SceneTeamFollowCtrl) {}

namespace
{
constexpr int32_t kRefreshCells = 4;
constexpr int32_t kSceneCleared = 5;

SceneActor* ActorOf(uint32_t id) { return SceneActorManager::Instance()->GetActor(id); }

// A member that follows a leader shows no companions of its own, nor does the leader.
void StopShowingCompanions(SceneActor* actor)
{
    if (actor->HasCompanionsShown())
        actor->HideCompanions();
    actor->SetCompanionsWanted(false);
}
} // namespace

void SceneTeamFollowCtrl::Init()
{
    EventHub::Instance()->AddStateCodeListener(this);
    m_Listening = true;
}

void SceneTeamFollowCtrl::OnRelease()
{
    StopHubListening<StateCode>(m_Listening, &EventHub::RemoveStateCodeListener, this);
    m_Teams.clear();
}

std::span<const uint32_t> SceneTeamFollowCtrl::Members(const SceneTeamInfo& team)
{
    if (!team.MemberIds)
        return {};
    return {team.MemberIds->Data(), static_cast<size_t>(team.MemberIds->GetLength())};
}

const SceneTeamInfo* SceneTeamFollowCtrl::Find(int32_t teamId) const
{
    const auto it = std::find_if(m_Teams.begin(), m_Teams.end(), [teamId](const SceneTeamInfo& t) { return t.TeamId == teamId; });
    return it == m_Teams.end() ? nullptr : &*it;
}

// ---- Book-keeping ----------------------------------------------------------------------------------

void SceneTeamFollowCtrl::AddTeam(const SceneTeamInfo& team)
{
    if (!Find(team.TeamId))
        m_Teams.push_back(team);
}

void SceneTeamFollowCtrl::UpdateTeam(const SceneTeamInfo& team)
{
    for (SceneTeamInfo& kept : m_Teams)
        if (kept.TeamId == team.TeamId)
        {
            kept = team;
            return;
        }
}

void SceneTeamFollowCtrl::RemoveTeam(int32_t teamId)
{
    std::erase_if(m_Teams, [teamId](const SceneTeamInfo& t) { return t.TeamId == teamId; });
}

bool SceneTeamFollowCtrl::HasTeam(int32_t teamId) const { return Find(teamId) != nullptr; }

SceneTeamInfo SceneTeamFollowCtrl::GetTeam(int32_t teamId) const
{
    if (const SceneTeamInfo* team = Find(teamId))
        return *team;
    return NewRecord<SceneTeamInfo>();
}

void SceneTeamFollowCtrl::ClearTeams() { m_Teams.clear(); }

// ---- Queries ---------------------------------------------------------------------------------------

int32_t SceneTeamFollowCtrl::FindTeamOf(uint32_t actorId) const
{
    for (const SceneTeamInfo& team : m_Teams)
    {
        const std::span<const uint32_t> members = Members(team);
        if (std::find(members.begin(), members.end(), actorId) != members.end())
            return team.TeamId;
    }
    return kNoTeam;
}

bool SceneTeamFollowCtrl::TeamHasPlayer(int32_t teamId) const
{
    const SceneTeamInfo* team = Find(teamId);
    if (!team)
        return false;
    const std::span<const uint32_t> members = Members(*team);
    return std::find(members.begin(), members.end(), PlayerData::Instance()->GetPlayerId()) != members.end();
}

bool SceneTeamFollowCtrl::AnyTeamHasPlayer() const
{
    return std::any_of(m_Teams.begin(), m_Teams.end(), [this](const SceneTeamInfo& t) { return TeamHasPlayer(t.TeamId); });
}

bool SceneTeamFollowCtrl::IsNotFollowing(uint32_t actorId) const
{
    const SceneTeamInfo* team = Find(FindTeamOf(actorId));
    return !(team && team->Following == 1);
}

bool SceneTeamFollowCtrl::IsInFollowingTeam(uint32_t actorId) { return !Instance()->IsNotFollowing(actorId); }

bool SceneTeamFollowCtrl::IsFollowingMember(int32_t teamId, uint32_t actorId) const
{
    const SceneTeamInfo* team = Find(teamId);
    if (!team || team->Following != 1)
        return false;
    const std::span<const uint32_t> members = Members(*team);
    return members.empty() || members[0] != actorId;
}

bool SceneTeamFollowCtrl::IsLeaderSpeedDifferent(int32_t teamId, float speed) const
{
    const SceneTeamInfo* team = Find(teamId);
    if (!team || Members(*team).empty())
        return false;
    const SceneActor* leader = ActorOf(Members(*team)[0]);
    // The actor's speed is 8 without a model.
    return leader != nullptr && speed != leader->GetMoveSpeed();
}

// ---- Linking ---------------------------------------------------------------------------------------

// The team's first member when it is in the scene with its model, else null.
SceneActor* SceneTeamFollowCtrl::LeaderWithModel(const SceneTeamInfo& team)
{
    const std::span<const uint32_t> members = Members(team);
    SceneActor* leader = members.empty() ? nullptr : ActorOf(members[0]);
    return leader && leader->HasModel() ? leader : nullptr;
}

// The followers in team order with their positions (from 1): a member not in the scene is passed
// over, and the first one without its model ends the walk.
template<class Visit>
void SceneTeamFollowCtrl::ForEachFollowerWithModel(const SceneTeamInfo& team, Visit&& visit)
{
    const std::span<const uint32_t> members = Members(team);
    for (size_t i = 1; i < members.size(); ++i)
    {
        SceneActor* member = ActorOf(members[i]);
        if (!member)
            continue;
        if (!member->HasModel())
            break;
        visit(member, i);
    }
}

void SceneTeamFollowCtrl::LinkTeam(int32_t teamId)
{
    const SceneTeamInfo* team = Find(teamId);
    if (!team)
        return;
    playerFollowing = TeamHasPlayer(teamId);
    SceneActor* leader = LeaderWithModel(*team);
    if (!leader)
        return;
    leader->GetModel()->SetTeamMarkVisible(true);
    StopShowingCompanions(leader);
    ForEachFollowerWithModel(*team, [leader](SceneActor* member, size_t position) {
        StopShowingCompanions(member);
        const Ref<FollowerComponent> follower = member->GetFollower();
        follower->number = static_cast<int32_t>(position);
        leader->AddFollower(follower);
    });
}

void SceneTeamFollowCtrl::UnlinkTeam(int32_t teamId)
{
    const SceneTeamInfo* team = Find(teamId);
    if (!team)
        return;
    SceneActor* leader = LeaderWithModel(*team);
    if (!leader)
        return;
    leader->GetModel()->SetTeamMarkVisible(false);
    ForEachFollowerWithModel(*team, [leader](SceneActor* member, size_t) {
        leader->RemoveFollower(member->GetFollower());
        member->RefreshMoveSpeed();
    });
}

void SceneTeamFollowCtrl::LinkAllFollowing()
{
    for (const SceneTeamInfo& team : std::vector<SceneTeamInfo>(m_Teams))
        if (team.Following == 1)
            LinkTeam(team.TeamId);
}

void SceneTeamFollowCtrl::UnlinkAll()
{
    for (const SceneTeamInfo& team : std::vector<SceneTeamInfo>(m_Teams))
        UnlinkTeam(team.TeamId);
}

void SceneTeamFollowCtrl::SyncFollowerSpeed(int32_t teamId)
{
    const SceneTeamInfo* team = Find(teamId);
    if (!team || Members(*team).empty())
        return;
    const std::span<const uint32_t> members = Members(*team);
    SceneActor* leader = ActorOf(members[0]);
    if (!leader)
        return;
    const float speed = leader->GetMoveSpeed();
    for (size_t i = 1; i < members.size(); ++i)
        if (SceneActor* member = ActorOf(members[i]); member && member->HasModel())
            member->GetModel()->SetMoveSpeed(speed);
}

void SceneTeamFollowCtrl::ShowTeamCompanions(int32_t teamId)
{
    const SceneTeamInfo* team = Find(teamId);
    if (!team || team->Following != 1 || Members(*team).empty())
        return;
    const std::span<const uint32_t> members = Members(*team);
    SceneActor* leader = ActorOf(members[0]);
    if (!leader || !leader->HasModel())
        return;
    for (const uint32_t id : members)
        if (SceneActor* actor = ActorOf(id))
        {
            actor->SetCompanionsWanted(true);
            actor->ShowCompanions();
        }
}

void SceneTeamFollowCtrl::ShowMemberCompanions(int32_t teamId)
{
    const SceneTeamInfo* team = Find(teamId);
    if (!team)
        return;
    for (const uint32_t id : Members(*team))
        if (SceneActor* actor = ActorOf(id))
            actor->ShowCompanions();
}

SceneActor* SceneTeamFollowCtrl::FindDepartedMember(int32_t teamId, std::span<const uint32_t> newMemberIds) const
{
    const SceneTeamInfo* team = Find(teamId);
    if (!team)
        return nullptr;
    const std::span<const uint32_t> kept = Members(*team);
    const size_t common = std::min(kept.size(), newMemberIds.size());
    for (size_t i = 0; i < common; ++i)
        if (kept[i] != newMemberIds[i])
            return ActorOf(kept[i]);
#if !defined(NDEBUG)
    LogString("SceneTeamFollowCtrl: no member left team " + std::to_string(teamId));
#endif
    return nullptr;
}

void SceneTeamFollowCtrl::OnActorModelReady(uint32_t actorId)
{
    const SceneTeamInfo* team = Find(FindTeamOf(actorId));
    if (team && team->Following == 1)
        LinkTeam(team->TeamId);
}

Ref<System::IEnumerator> SceneTeamFollowCtrl::RelinkWhenReady(uint32_t actorId, int32_t teamId)
{
    const Ref<System::Func<bool>> ready = System::Func<bool>::New([actorId] {
        const SceneActor* actor = ActorOf(actorId);
        return actor == nullptr || actor->HasModel();
    });
    const Ref<System::IEnumerator> wait = MiscUtil::WaitForCondition(ready);
    co_yield wait;
    if (!ActorOf(actorId))
        co_return;
    SceneTeamFollowCtrl* self = Instance();
    self->UnlinkTeam(teamId);
    if (const SceneTeamInfo* team = self->Find(teamId); team && team->Following == 1)
        self->LinkTeam(teamId);
}

void SceneTeamFollowCtrl::OnEvent(const StateCode& code)
{
    const int32_t value = static_cast<int32_t>(code);
    if (value == kRefreshCells)
    {
        if (!playerFollowing)
            return;
        const SceneActor* player = SceneActorManager::Instance()->GetPlayerActor();
        HomeSceneCells::RefreshAround(HomeSceneManager::Instance()->GetMapId(), player->GetX(), player->GetZ());
    }
    else if (value == kSceneCleared)
        ClearTeams();
}
} // namespace Game
