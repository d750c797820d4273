#include "Game/Bag/Win71View.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
// Window 71 as a UI that loads it without its class sees it (the recording UI of the tests): each
// call is recorded.
class Win71ViewRecorder final : public Win71View
{
public:
    void ShowPage() override { RecordCall("Win71View", "ShowPage"); }
    void ReloadPage() override { RecordCall("Win71View", "ReloadPage"); }
    void UpdateCountText() override { RecordCall("Win71View", "UpdateCountText"); }
    void RefreshList() override { RecordCall("Win71View", "RefreshList"); }
    void ScrollToCell(int32_t index) override { RecordCall("Win71View", "ScrollToCell", index); }
    void ScrollToLast() override { RecordCall("Win71View", "ScrollToLast"); }
    void SelectTab(uint8_t tab) override { RecordCall("Win71View", "SelectTab", tab); }
};
Win71ViewRecorder gWin71ViewRecorder;
} // namespace

Win71View* Win71View::Find() { return FindInstalled(71, gWin71ViewRecorder); }
} // namespace Game
