#include "Game/Roles/Win22ResultPanel.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win22ResultPanel)

Win22ResultPanel* Win22ResultPanel::Find() { return SeamWindowLoaded(22) ? Instance() : nullptr; }
void Win22ResultPanel::OnSub26(uint8_t code) { RecordCall("Win22ResultPanel", "OnSub26", code); }
void Win22ResultPanel::OnSub27(uint8_t value) { RecordCall("Win22ResultPanel", "OnSub27", value); }
} // namespace Game
