#include "Game/PlayerGroup/Win138View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win138View)

Win138View* Win138View::Find() { return SeamWindowLoaded(138) ? Instance() : nullptr; }
void Win138View::Refresh() { RecordCall("Win138View", "Refresh"); }
void Win138View::SetState(bool on) { RecordCall("Win138View", "SetState", on); }
void Win138View::OnRankingNames(const std::vector<PlayerBrief>& cards)
{
    std::vector<int32_t> ids;
    for (const PlayerBrief& c : cards)
        ids.push_back(c.PlayerId);
    RecordCall("Win138View", "OnRankingNames", ids);
}
} // namespace Game
