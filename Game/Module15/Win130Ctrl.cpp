#include "Game/Module15/Win130Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(Win130Ctrl)

void Win130Ctrl::SetSlotEntry(const TripleSlotEntry& entry) { RecordCall("Win130Ctrl", "SetSlotEntry", entry); }
void Win130Ctrl::UpdateSlotStanding(uint8_t slot, uint16_t level, uint32_t power, uint32_t experience)
{
    RecordCall("Win130Ctrl", "UpdateSlotStanding", slot, level, power, experience);
}
System::Ref<System::IEnumerator> Win130Ctrl::RefreshRoutine()
{
    RecordCall("Win130Ctrl", "RefreshRoutine");
    co_return;
}
} // namespace Game
