#include "Game/Module3/Win133View.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
// Window 133 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win133ViewRecorder final : public Win133View
{
public:
    void PlayResultEffect() override { RecordCall("Win133View", "PlayResultEffect"); }
    void OnMaterialPicked(int32_t index) override { RecordCall("Win133View", "OnMaterialPicked", index); }
};
Win133ViewRecorder gWin133ViewRecorder;
} // namespace

Win133View* Win133View::Find() { return FindInstalled(133, gWin133ViewRecorder); }
} // namespace Game
