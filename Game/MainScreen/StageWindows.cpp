#include "Game/MainScreen/StageWindows.h"

#include "Game/UI/GameUi.h"

namespace Game
{
namespace
{
template<class T>
T* StageWindowOf(int32_t windowId)
{
    System::Ref<System::Object> window = UIManager::GetWindow(windowId);
    if (window.Get() == nullptr || !window->IsAliveForEquality())
        return nullptr;
    return dynamic_cast<T*>(window.Get());
}

template<class T>
T* ShownStageWindowOf(int32_t windowId)
{
    return UIManager::IsShown(windowId) ? StageWindowOf<T>(windowId) : nullptr;
}
} // namespace

ChapterMapWindow* ChapterMapWindow::Find() { return StageWindowOf<ChapterMapWindow>(42); }
ChapterMapWindow* ChapterMapWindow::FindShown() { return ShownStageWindowOf<ChapterMapWindow>(42); }
StageDetailWindow* StageDetailWindow::Find() { return StageWindowOf<StageDetailWindow>(45); }
StageDetailWindow* StageDetailWindow::FindShown() { return ShownStageWindowOf<StageDetailWindow>(45); }
BattleResultWindow* BattleResultWindow::Find() { return StageWindowOf<BattleResultWindow>(34); }
BattleResultWindow* BattleResultWindow::FindShown() { return ShownStageWindowOf<BattleResultWindow>(34); }
} // namespace Game
