#include "Game/Module15/Win130View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win130View)

Win130View* Win130View::Find() { return SeamWindowLoaded(130) ? Instance() : nullptr; }
void Win130View::SetSlotTexts(uint8_t slot, const System::Ref<System::String>& name, uint32_t power, uint16_t level)
{
    RecordCall("Win130View", "SetSlotTexts", slot, name, power, level);
}
void Win130View::SelectSlot(uint8_t slot) { RecordCall("Win130View", "SelectSlot", slot); }
System::Ref<System::IEnumerator> Win130View::CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent)
{
    RecordCall("Win130View", "CreateShowSlotRoutine", slot, opponent.Name);
    co_return;
}
void Win130View::SetAttemptsText(const System::Ref<System::String>& text) { RecordCall("Win130View", "SetAttemptsText", text); }
void Win130View::SetPointsTexts(const System::Ref<System::String>& level, const System::Ref<System::String>& points)
{
    RecordCall("Win130View", "SetPointsTexts", level, points);
}
void Win130View::SetRankText(const System::Ref<System::String>& text) { RecordCall("Win130View", "SetRankText", text); }
void Win130View::SetPowerText(const System::Ref<System::String>& text) { RecordCall("Win130View", "SetPowerText", text); }
} // namespace Game
