#include "Game/Bag/Win132View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
namespace
{
Win132View* gWin132View = nullptr;

// Window 132 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win132ViewRecorder final : public Win132View
{
public:
    void Close() override { RecordCall("Win132View", "Close"); }
    void Refresh() override { RecordCall("Win132View", "Refresh"); }
    bool IsActive() const override { return SeamWindowShown(132); }
};
Win132ViewRecorder gWin132ViewRecorder;
} // namespace

Win132View* Win132View::Find()
{
    if (gWin132View)
        return gWin132View;
    return SeamWindowLoaded(132) ? &gWin132ViewRecorder : nullptr;
}
void Win132View::Install(Win132View* view) { gWin132View = view; }
} // namespace Game
