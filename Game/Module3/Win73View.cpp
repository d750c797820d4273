#include "Game/Module3/Win73View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"
#include "Game/Module3/Win73Ctrl.h"

namespace Game
{
GAME_DEFINE_SEAM(Win73View)

Win73View* Win73View::Find() { return SeamWindowLoaded(73) ? Instance() : nullptr; }
void Win73View::ShowKindLevel(int32_t kind, bool refresh) { RecordCall("Win73View", "ShowKindLevel", kind, refresh); }
void Win73View::SetDrawsLeftText(int32_t drawsLeft) { RecordCall("Win73View", "SetDrawsLeftText", drawsLeft); }
void Win73View::SetTokenCountText(uint16_t tokens) { RecordCall("Win73View", "SetTokenCountText", tokens); }
void Win73View::SetCurrencyText(uint32_t amount) { RecordCall("Win73View", "SetCurrencyText", amount); }
void Win73View::ShowResults(const System::Ref<System::String>& note, int32_t titleTextId)
{
    RecordCall("Win73View", "ShowResults", note, titleTextId, Win73Ctrl::Instance()->pendingResults);
}
void Win73View::ShowTipPanel() { RecordCall("Win73View", "ShowTipPanel", Win73Ctrl::Instance()->pendingResults); }
} // namespace Game
