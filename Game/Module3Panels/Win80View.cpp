#include "Game/Module3Panels/Win80View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win80View)

Win80View* Win80View::Find() { return SeamWindowLoaded(80) ? Instance() : nullptr; }
void Win80View::RefreshPanel() { RecordCall("Win80View", "RefreshPanel"); }
void Win80View::RefreshSlotGrid() { RecordCall("Win80View", "RefreshSlotGrid"); }
void Win80View::RefreshSellPanel() { RecordCall("Win80View", "RefreshSellPanel"); }
void Win80View::AfterSell() { RecordCall("Win80View", "AfterSell"); }
void Win80View::RefreshGoodsGrid() { RecordCall("Win80View", "RefreshGoodsGrid"); }
void Win80View::SetCountdownText(const System::Ref<System::String>& text) { RecordCall("Win80View", "SetCountdownText", text); }
void Win80View::SetHintText(const System::Ref<System::String>& text) { RecordCall("Win80View", "SetHintText", text); }
void Win80View::SetRefreshButton(const System::Ref<System::String>& label) { RecordCall("Win80View", "SetRefreshButton", label); }
void Win80View::Refresh(int32_t value) { RecordCall("Win80View", "Refresh", value); }
} // namespace Game
