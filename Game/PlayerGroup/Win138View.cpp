#include "Game/PlayerGroup/Win138View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"
#include "Game/PlayerGroup/Win138Ctrl.h"

namespace Game
{
GAME_DEFINE_SEAM(Win138View)

Win138View* Win138View::Find() { return SeamWindowLoaded(138) ? Instance() : nullptr; }
void Win138View::OnMembersArrived() { RecordCall("Win138View", "OnMembersArrived"); }
void Win138View::SetClaimState(bool claimed) { RecordCall("Win138View", "SetClaimState", claimed); }
void Win138View::BuildRanking(const std::vector<Win138Entry>& entries) { RecordCall("Win138View", "BuildRanking", entries); }
void Win138View::OnRankingNames(const std::vector<PlayerBrief>& cards)
{
    std::vector<int32_t> ids;
    for (const PlayerBrief& c : cards)
        ids.push_back(c.PlayerId);
    RecordCall("Win138View", "OnRankingNames", ids);
}
} // namespace Game
