#include "Game/Module3/Win59View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
namespace
{
Win59View* gWin59View = nullptr;

// Window 59 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win59ViewRecorder final : public Win59View
{
public:
    void Refresh() override { RecordCall("Mod3Sub60View", "Refresh"); }
};
Win59ViewRecorder gWin59ViewRecorder;
} // namespace

Win59View* Win59View::Find()
{
    if (gWin59View)
        return gWin59View;
    return SeamWindowLoaded(59) ? &gWin59ViewRecorder : nullptr;
}
void Win59View::Install(Win59View* view) { gWin59View = view; }
void Win59View::Uninstall(Win59View* view)
{
    if (gWin59View == view)
        gWin59View = nullptr;
}
} // namespace Game
