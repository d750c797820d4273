#include "Game/Collection/Win127View.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
// Window 127 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win127ViewRecorder final : public Win127View
{
public:
    void RefreshUpgradePage() override { RecordCall("Win127View", "RefreshUpgradePage"); }
    void PlayLevelUpEffect() override { RecordCall("Win127View", "PlayLevelUpEffect"); }
    void ShowSlotsPage() override { RecordCall("Win127View", "ShowSlotsPage"); }
    void RefreshEntries() override { RecordCall("Win127View", "RefreshEntries"); }
};
Win127ViewRecorder gWin127ViewRecorder;
} // namespace

Win127View* Win127View::Find() { return FindInstalled(127, gWin127ViewRecorder); }
} // namespace Game
