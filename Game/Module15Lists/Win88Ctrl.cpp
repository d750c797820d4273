#include "Game/Module15Lists/Win88Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win88Ctrl)

void Win88RowModel::SetPreviousLevel(uint16_t level) { RecordCall("Win88RowModel", "SetPreviousLevel", m_Number, level); }
void Win88RowModel::Refresh() { RecordCall("Win88RowModel", "Refresh", m_Number); }
} // namespace Game
