#include "Game/Bag/Win84Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win84Ctrl)

void Win84Ctrl::ShowItemTip(int32_t mode)
{
    if (!m_Item)
        return;
    RecordCall("Win84Ctrl", "ShowItemTip", m_Item->GetItemId(), mode);
}
} // namespace Game
