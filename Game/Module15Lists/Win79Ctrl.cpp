#include "Game/Module15Lists/Win79Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/ModuleRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(Win79Ctrl)

void Win79Ctrl::RefreshWin79() { RecordCall("Win79Ctrl", "RefreshWin79"); }
void Win79Ctrl::TryShow(uint32_t value) { RecordCall("Win79Ctrl", "TryShow", value); }
void Win79Ctrl::AddEntry(uint8_t key, const Win79WireEntry& entry) { RecordCall("Win79Ctrl", "AddEntry", key, entry); }
} // namespace Game
