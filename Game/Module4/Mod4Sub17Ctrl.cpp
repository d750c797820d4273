#include "Game/Module4/Mod4Sub17Ctrl.h"

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod4Sub17Ctrl)

void Mod4Sub17Ctrl::SetEntries(const std::vector<Mod4EntryRow>& rows)
{
    RecordCall("Mod4Sub17Ctrl", "SetEntries", rows);
}
void Mod4Sub17Ctrl::RebuildGroups() { RecordCall("Mod4Sub17Ctrl", "RebuildGroups"); }
} // namespace Game
