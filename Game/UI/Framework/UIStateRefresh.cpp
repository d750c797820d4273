// The windows follow the state (docs/window-state.md): once a frame, after the frame's replies and
// pushes were handled, every shown window that has not drawn the latest change draws it again.

#include "Game/UI/Framework/UIManager.h"

#include <vector>

namespace Game::Ui
{
void UIManager::RedrawStaleWindows()
{
    if (!m_Windows)
        return;
    // A window's redraw may open or close others: the windows are taken first.
    std::vector<System::Ref<UIWindow>> stale;
    for (const auto& entry : *m_Windows)
    {
        const System::Ref<UIWindow>& window = entry.Value;
        if (window && !IsDead(window.Get()) && window->IsReady() && !window->IsBusy() && window->IsStale())
            stale.push_back(window);
    }
    for (const System::Ref<UIWindow>& window : stale)
        if (!IsDead(window.Get()) && window->IsStale())
            window->Redraw();
}
} // namespace Game::Ui
