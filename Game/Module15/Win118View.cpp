#include "Game/Module15/Win118View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win118View)

Win118View* Win118View::Find() { return SeamWindowLoaded(118) ? Instance() : nullptr; }
bool Win118View::IsActiveAndEnabled() const { return SeamWindowShown(118); }
void Win118View::Refresh() { RecordCall("Win118View", "Refresh"); }
void Win118View::ShowMemberPanel() { RecordCall("Win118View", "ShowMemberPanel"); }
} // namespace Game
