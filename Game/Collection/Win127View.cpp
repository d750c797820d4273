#include "Game/Collection/Win127View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
namespace
{
Win127View* gWin127View = nullptr;

// Window 127 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win127ViewRecorder final : public Win127View
{
public:
    void RefreshUpgradePage() override { RecordCall("Win127View", "RefreshUpgradePage"); }
    void PlayLevelUpEffect() override { RecordCall("Win127View", "PlayLevelUpEffect"); }
    void ShowSlotsPage() override { RecordCall("Win127View", "ShowSlotsPage"); }
};
Win127ViewRecorder gWin127ViewRecorder;
} // namespace

Win127View* Win127View::Find()
{
    if (gWin127View)
        return gWin127View;
    return SeamWindowLoaded(127) ? &gWin127ViewRecorder : nullptr;
}
void Win127View::Install(Win127View* view) { gWin127View = view; }
void Win127View::Uninstall(Win127View* view)
{
    if (gWin127View == view)
        gWin127View = nullptr;
}
} // namespace Game
