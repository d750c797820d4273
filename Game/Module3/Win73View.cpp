#include "Game/Module3/Win73View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Module3/Win73Ctrl.h"

namespace Game
{
namespace
{
// Window 73 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win73ViewRecorder final : public Win73View
{
public:
    void ShowKindLevel(int32_t kind, bool refresh) override { RecordCall("Win73View", "ShowKindLevel", kind, refresh); }
    void SetDrawsLeftText(int32_t drawsLeft) override { RecordCall("Win73View", "SetDrawsLeftText", drawsLeft); }
    void SetTokenCountText(uint16_t tokens) override { RecordCall("Win73View", "SetTokenCountText", tokens); }
    void SetCurrencyText(uint32_t amount) override { RecordCall("Win73View", "SetCurrencyText", amount); }
    void ShowResults(const System::Ref<System::String>& note, int32_t titleTextId) override
    {
        RecordCall("Win73View", "ShowResults", note, titleTextId, Win73Ctrl::Instance()->pendingResults);
    }
    void ShowTipPanel() override { RecordCall("Win73View", "ShowTipPanel", Win73Ctrl::Instance()->pendingResults); }
};
Win73ViewRecorder gWin73ViewRecorder;
} // namespace

Win73View* Win73View::Find() { return FindInstalled(73, gWin73ViewRecorder); }
} // namespace Game
