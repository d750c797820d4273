#include "Game/Module3/Win12View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win12View)

Win12View* Win12View::Find() { return SeamWindowLoaded(12) ? Instance() : nullptr; }
void Win12View::Activate()
{
    active = true;
    RecordCall("Win12View", "Activate");
}
void Win12View::SetMode(int32_t value)
{
    mode = value;
    RecordCall("Win12View", "SetMode", value);
}
void Win12View::SetTitle(int32_t textId) { RecordCall("Win12View", "SetTitle", textId); }
void Win12View::ShowSlotPanels() { RecordCall("Win12View", "ShowSlotPanels"); }
void Win12View::RefreshSlotMode() { RecordCall("Win12View", "RefreshSlotMode"); }
void Win12View::SetListLength(int32_t count) { RecordCall("Win12View", "SetListLength", count); }
void Win12View::RefreshListItems() { RecordCall("Win12View", "RefreshListItems"); }
void Win12View::FillProgressBar(uint16_t required) { RecordCall("Win12View", "FillProgressBar", required); }
void Win12View::PrepareEntryMode() { RecordCall("Win12View", "PrepareEntryMode"); }
void Win12View::RefreshEntries() { RecordCall("Win12View", "RefreshEntries"); }
void Win12View::ShowCurrencies() { RecordCall("Win12View", "ShowCurrencies"); }
} // namespace Game
