#pragma once
// The controller of window 18.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win18Ctrl final : public Singleton<Win18Ctrl>
{
    ZORVO_CLASS(Win18Ctrl, Singleton<Win18Ctrl>)

    // Texts 21385 and 21388 in a dialog.
    void ShowRewards(const std::vector<RewardEntry>& entries);
    // Effect 57 at window 18's effect anchor.
    void PlayViewEffect();
    // Window 80's view and texts when it is shown; otherwise the controller's state is reset and
    // the UI goes back one window.
    void RefreshFromWin80();
    // Stores the page and opens window 18 on it unless it is shown.
    void OpenPage(int32_t page);
};
} // namespace Game
