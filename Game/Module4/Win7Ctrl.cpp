#include "Game/Module4/Win7Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win7Ctrl)

void Win7Ctrl::RebuildActiveList()
{
    activeList.clear();
    for (const Win7Slot& slot : slots)
        if (slot.Row.id != 0)
            activeList.push_back(slot);
}

void Win7Ctrl::Refresh() { RecordCall("Win7Ctrl", "Refresh"); }
void Win7Ctrl::RefreshMoveSpeed() { RecordCall("Win7Ctrl", "RefreshMoveSpeed"); }
void Win7Ctrl::RecheckTimers() { RecordCall("Win7Ctrl", "RecheckTimers"); }
GAME_DEFINE_RECORD(Win7Slot, "", "Win7Slot", GAME_WIN7_SLOT_FIELDS)
} // namespace Game
