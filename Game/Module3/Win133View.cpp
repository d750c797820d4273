#include "Game/Module3/Win133View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
namespace
{
Win133View* gWin133View = nullptr;

// Window 133 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win133ViewRecorder final : public Win133View
{
public:
    void PlayResultEffect() override { RecordCall("Win133View", "PlayResultEffect"); }
    void OnMaterialPicked(int32_t index) override { RecordCall("Win133View", "OnMaterialPicked", index); }
};
Win133ViewRecorder gWin133ViewRecorder;
} // namespace

Win133View* Win133View::Find()
{
    if (gWin133View)
        return gWin133View;
    return SeamWindowLoaded(133) ? &gWin133ViewRecorder : nullptr;
}
void Win133View::Install(Win133View* view) { gWin133View = view; }
void Win133View::Uninstall(Win133View* view)
{
    if (gWin133View == view)
        gWin133View = nullptr;
}
} // namespace Game
