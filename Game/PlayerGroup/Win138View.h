#pragma once
// Window 138 (the group's activities) as the group replies drive it.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"
#include "Game/Records/PlayerRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct Win138Entry;

class Win138View final : public Singleton<Win138View>
{
    ZORVO_CLASS(Win138View, Singleton<Win138View>)

    // The view while window 138 is loaded as it, else null.
    static Win138View* Find();
    // The member list was stored (also Refresh).
    void OnMembersArrived();
    // The activity's claim state: the switch sprite and label (210477 claimed, 210476 not) (also
    // SetState).
    void SetClaimState(bool claimed);
    void BuildRanking(const std::vector<Win138Entry>& entries);
    // The summaries of the ranking's players, asked with (1,5) purpose 138.
    void OnRankingNames(const std::vector<PlayerBrief>& cards);
};
} // namespace Game
