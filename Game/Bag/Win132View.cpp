#include "Game/Bag/Win132View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
namespace
{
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

Win132View* Win132View::Find() { return FindInstalled(132, gWin132ViewRecorder); }
} // namespace Game
