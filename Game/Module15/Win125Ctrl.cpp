#include "Game/Module15/Win125Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(Win125Ctrl)

void Win125Ctrl::SetSlotEntry(const TripleSlotEntry& entry) { RecordCall("Win125Ctrl", "SetSlotEntry", entry); }
void Win125Ctrl::UpdateSlotStanding(uint8_t slot, uint16_t level, uint32_t power)
{
    RecordCall("Win125Ctrl", "UpdateSlotStanding", slot, level, power);
}
System::Ref<System::IEnumerator> Win125Ctrl::RefreshRoutine()
{
    RecordCall("Win125Ctrl", "RefreshRoutine");
    co_return;
}
} // namespace Game
