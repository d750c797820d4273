#include "Game/Module3/Win73Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/BagShortcuts.h"

namespace Game
{
GAME_DEFINE_SEAM(Win73Ctrl)

void Win73Ctrl::RefreshCounters() { RecordCall("Win73Ctrl", "RefreshCounters"); }
void Win73Ctrl::QueryKindFlags(int32_t kind) { RecordCall("Win73Ctrl", "QueryKindFlags", kind); }
void Win73Ctrl::QueryKindFlags2(int32_t kind, int32_t value)
{
    RecordCall("Win73Ctrl", "QueryKindFlags2", kind, value);
}
void Win73Ctrl::ShowDrawResult(const std::vector<RewardEntry>& entries)
{
    RecordCall("Win73Ctrl", "ShowDrawResult", entries);
}
bool Win73Ctrl::HasBadge() const { return GameUtil::HasItem(6451); }
} // namespace Game
