#include "Game/Module3/Win777Board.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Module3/Win777Ctrl.h"

#include <vector>

namespace Game
{
namespace
{
// Window 777 as a UI that loads it without its class sees it (the recording UI of the tests).
class Win777BoardRecorder final : public Win777Board
{
public:
    void Refresh() override
    {
        const auto& ids = Win777Ctrl::Instance()->slotIds;
        RecordCall("Win777View", "Refresh", std::vector<uint8_t>(ids.begin(), ids.end()));
    }
};
Win777BoardRecorder gWin777BoardRecorder;
} // namespace

Win777Board* Win777Board::Find() { return FindInstalled(777, gWin777BoardRecorder); }
} // namespace Game
