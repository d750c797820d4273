#include "Game/Module15/Win125View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win125View)

Win125View* Win125View::Find() { return SeamWindowLoaded(125) ? Instance() : nullptr; }
void Win125View::SetSlotTexts(uint8_t slot, const System::Ref<System::String>& name, uint32_t power, int32_t points)
{
    RecordCall("Win125View", "SetSlotTexts", slot, name, power, points);
}
void Win125View::SelectSlot(uint8_t slot) { RecordCall("Win125View", "SelectSlot", slot); }
System::Ref<System::IEnumerator> Win125View::CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent)
{
    RecordCall("Win125View", "CreateShowSlotRoutine", slot, opponent.Name);
    co_return;
}
void Win125View::SetAttemptsText(const System::Ref<System::String>& text) { RecordCall("Win125View", "SetAttemptsText", text); }
void Win125View::SetBonus(uint8_t bonus) { RecordCall("Win125View", "SetBonus", bonus); }
void Win125View::SetProgress(float fraction) { RecordCall("Win125View", "SetProgress", fraction); }
void Win125View::SetRefreshText(const System::Ref<System::String>& text, bool free)
{
    RecordCall("Win125View", "SetRefreshText", text, free);
}
void Win125View::SetPointsText(const System::Ref<System::String>& text) { RecordCall("Win125View", "SetPointsText", text); }
void Win125View::SetPowerText(const System::Ref<System::String>& text) { RecordCall("Win125View", "SetPowerText", text); }
void Win125View::SetCountText(const System::Ref<System::String>& text) { RecordCall("Win125View", "SetCountText", text); }
} // namespace Game
