#include "Game/Module3Panels/Win83View.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
// Window 83 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win83ViewRecorder final : public Win83View
{
public:
    void Refresh() override { RecordCall("Win83View", "Refresh"); }
};
Win83ViewRecorder gWin83ViewRecorder;
} // namespace

Win83View* Win83View::Find() { return FindInstalled(83, gWin83ViewRecorder); }
} // namespace Game
