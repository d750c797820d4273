#include "Game/Module3Panels/Win32Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win32Ctrl)

void Win32Ctrl::OpenForItem(int32_t kindGroup, uint16_t slotId) { RecordCall("Win32Ctrl", "OpenForItem", kindGroup, slotId); }

void Win32Ctrl::ApplyList(const std::vector<uint8_t>& bytes)
{
    list = bytes;
    RecordCall("Win32Ctrl", "ApplyList", bytes);
}
void Win32Ctrl::RecheckItem() { RecordCall("Win32Ctrl", "RecheckItem"); }
void Win32Ctrl::RefreshWindow() { RecordCall("Win32Ctrl", "RefreshWindow"); }
} // namespace Game
