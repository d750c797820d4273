#include "Game/Module4/Win36Panels.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ReplyRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(Win36DetailPanel)
GAME_DEFINE_SEAM(Win36ListView)

void Win36DetailPanel::Refresh() { RecordCall("Win36DetailPanel", "Refresh"); }
void Win36DetailPanel::RefreshOwnValue() { RecordCall("Win36DetailPanel", "RefreshOwnValue"); }

void Win36ListView::UpdateOne(int32_t keyPlusOne, uint8_t active, uint16_t roleIndex, System::DateTime date)
{
    RecordCall("Win36ListView", "UpdateOne", keyPlusOne, active, roleIndex, date);
}
void Win36ListView::SetFiveEntries(const std::vector<Win36TimedEntry>& entries)
{
    RecordCall("Win36ListView", "SetFiveEntries", entries);
}
void Win36ListView::SetEntries(const std::vector<Win36PlayerEntry>& entries)
{
    RecordCall("Win36ListView", "SetEntries", entries);
}
void Win36ListView::OnPlayerNames(const std::vector<PlayerBrief>& briefs)
{
    std::vector<int32_t> ids;
    for (const PlayerBrief& b : briefs)
        ids.push_back(b.PlayerId);
    RecordCall("Win36ListView", "OnPlayerNames", ids);
}
} // namespace Game
