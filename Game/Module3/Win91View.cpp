#include "Game/Module3/Win91View.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
// Window 91 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win91ViewRecorder final : public Win91View
{
public:
    int32_t GetTab() const override { return 0; }
    uint16_t GetRecipeId() const override { return 0; }
    void RefreshItems() override { RecordCall("Win91View", "RefreshItems"); }
    void ResetPicks(uint16_t recipeId) override { RecordCall("Win91View", "ResetPicks", recipeId); }
    void ShowPage(int32_t page) override { RecordCall("Win91View", "ShowPage", page); }
    void SetPick(int32_t slotId) override { RecordCall("Win91View", "SetPick", slotId); }
};
Win91ViewRecorder gWin91ViewRecorder;
} // namespace

Win91View* Win91View::Find() { return FindInstalled(91, gWin91ViewRecorder); }
} // namespace Game
