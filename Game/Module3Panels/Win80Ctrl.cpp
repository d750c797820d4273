#include "Game/Module3Panels/Win80Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/UI/GameUi.h"

namespace Game
{
GAME_DEFINE_SEAM(Win80Ctrl)

void Win80Ctrl::RefreshTexts() { RecordCall("Win80Ctrl", "RefreshTexts"); }
void Win80Ctrl::SendQueued() { RecordCall("Win80Ctrl", "SendQueued"); }
void Win80Ctrl::ClearQueues() { RecordCall("Win80Ctrl", "ClearQueues"); }
void Win80Ctrl::Reselect() { RecordCall("Win80Ctrl", "Reselect"); }
void Win80Ctrl::ShowLimitText() { RecordCall("Win80Ctrl", "ShowLimitText"); }

void Win80Ctrl::NavigateTo(const std::vector<int32_t>& params)
{
    constexpr int32_t kWindow = 80;
    UIManager::Navigate(kWindow, params);
}
} // namespace Game
