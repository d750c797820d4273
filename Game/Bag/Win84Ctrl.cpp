#include "Game/Bag/Win84Ctrl.h"

#include "Game/Bag/Win72Ctrl.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/UI/GameUi.h"

#include <utility>

namespace Game
{
GAME_DEFINE_CLASS(Win84Ctrl) {}
[[maybe_unused]] const bool gWin84Reset = (ReplySink::AddSeamReset(&Win84Ctrl::Release), true);

void Win84Ctrl::Open(int32_t layout)
{
    if (!m_Item || m_Item->GetItemId() == 0)
        return;
    // A piece tapped in the set that the tip beneath it opened: the tip shows another item now, and
    // the one it showed cannot come back with the set's close. It goes and opens anew over the set,
    // so that its close leads to the set and the set's to where that tip came from.
    if (std::exchange(m_SetOver, false) && UIManager::IsShown(kWindowId) && UIManager::IsShown(Win72Ctrl::kWindowId))
        UIManager::Close(kWindowId);
    UIManager::Open(kWindowId, {layout});
}
} // namespace Game
