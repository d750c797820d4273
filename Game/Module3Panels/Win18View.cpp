#include "Game/Module3Panels/Win18View.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
// Window 18 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win18ViewRecorder final : public Win18View
{
public:
    void RefreshCurrentPage() override { RecordCall("Win18View", "RefreshCurrentPage"); }
};
Win18ViewRecorder gWin18ViewRecorder;
} // namespace

Win18View* Win18View::Find() { return FindInstalled(18, gWin18ViewRecorder); }
} // namespace Game
