#include "Game/Module3/Win777Board.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"
#include "Game/Module3/Win777Ctrl.h"

#include <vector>

namespace Game
{
namespace
{
Win777Board* gWin777Board = nullptr;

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

Win777Board* Win777Board::Find()
{
    if (gWin777Board)
        return gWin777Board;
    return SeamWindowLoaded(777) ? &gWin777BoardRecorder : nullptr;
}
void Win777Board::Install(Win777Board* board) { gWin777Board = board; }
void Win777Board::Uninstall(Win777Board* board)
{
    if (gWin777Board == board)
        gWin777Board = nullptr;
}
} // namespace Game
