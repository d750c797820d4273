#include "Game/Module3Panels/Win83View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
namespace
{
Win83View* gWin83View = nullptr;

// Window 83 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win83ViewRecorder final : public Win83View
{
public:
    void Refresh() override { RecordCall("Win83View", "Refresh"); }
};
Win83ViewRecorder gWin83ViewRecorder;
} // namespace

Win83View* Win83View::Find()
{
    if (gWin83View)
        return gWin83View;
    return SeamWindowLoaded(83) ? &gWin83ViewRecorder : nullptr;
}
void Win83View::Install(Win83View* view) { gWin83View = view; }
void Win83View::Uninstall(Win83View* view)
{
    if (gWin83View == view)
        gWin83View = nullptr;
}
} // namespace Game
