#include "Game/Bag/Win84Ctrl.h"

#include "Game/Foundation/ReplySink.h"
#include "Game/UI/GameUi.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(Win84Ctrl, "Assembly-CSharp.dll", "", "Win84Ctrl") {}
[[maybe_unused]] const bool gWin84Reset = (ReplySink::AddSeamReset(&Win84Ctrl::Release), true);

void Win84Ctrl::Open(int32_t layout)
{
    if (!m_Item || m_Item->GetItemId() == 0)
        return;
    UIManager::Open(kWindowId, {layout});
}
} // namespace Game
