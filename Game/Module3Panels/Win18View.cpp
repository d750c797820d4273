#include "Game/Module3Panels/Win18View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
namespace
{
Win18View* gWin18View = nullptr;

// Window 18 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win18ViewRecorder final : public Win18View
{
public:
    void RefreshCurrentPage() override { RecordCall("Win18View", "RefreshCurrentPage"); }
};
Win18ViewRecorder gWin18ViewRecorder;
} // namespace

Win18View* Win18View::Find()
{
    if (gWin18View)
        return gWin18View;
    return SeamWindowLoaded(18) ? &gWin18ViewRecorder : nullptr;
}
void Win18View::Install(Win18View* view) { gWin18View = view; }
void Win18View::Uninstall(Win18View* view)
{
    if (gWin18View == view)
        gWin18View = nullptr;
}
} // namespace Game
