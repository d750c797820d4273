#pragma once
// Window 138 (the group's activities) as the group replies and the ranking's controller reach it:
// the window (Game/PlayerGroup/Views) registers itself while it is set up.

#include "Game/Foundation/WindowFace.h"
#include "Game/Records/PlayerRecords.h"

#include <vector>

namespace Game
{
struct Win138Entry;

class Win138Calls : public WindowFace<Win138Calls>
{
public:
    // The member list was stored (also Refresh).
    virtual void OnMembersArrived() = 0;
    // The activity's claim state: the claim image and label (210477 claimed, 210476 not) (also
    // SetState).
    virtual void SetClaimState(bool claimed) = 0;
    virtual void BuildRanking(const std::vector<Win138Entry>& entries) = 0;
    // The summaries of the ranking's players, asked with (1,5) purpose 138.
    virtual void OnRankingNames(const std::vector<PlayerBrief>& cards) = 0;
};
} // namespace Game
