#include "Game/Module15Lists/Win88Ctrl.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module15Lists/Win88View.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"

namespace Game
{
void Win88RowModel::Refresh()
{
    m_Amount = static_cast<uint32_t>(PlayerData::Instance()->GetCurrency1());
    if (Win88View* view = Win88View::Find())
        view->RefreshRows(m_Number);
}

void Win88Ctrl::Refresh()
{
    if (!UIManager::IsShown(kWindowId))
        return;
    if (Win88View* view = Win88View::Find())
        view->Refresh();
}

GAME_DEFINE_CLASS(Win88Ctrl) {}
[[maybe_unused]] static const bool gWin88CtrlReset = (ReplySink::AddSeamReset(&Win88Ctrl::Release), true);
} // namespace Game
