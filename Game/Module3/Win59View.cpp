#include "Game/Module3/Win59View.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
// Window 59 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win59ViewRecorder final : public Win59View
{
public:
    void Refresh() override { RecordCall("Mod3Sub60View", "Refresh"); }
};
Win59ViewRecorder gWin59ViewRecorder;
} // namespace

Win59View* Win59View::Find() { return FindInstalled(59, gWin59ViewRecorder); }
} // namespace Game
