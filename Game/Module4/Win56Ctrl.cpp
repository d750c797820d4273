#include "Game/Module4/Win56Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win56Ctrl)

void Win56Ctrl::Refresh() { RecordCall("Win56Ctrl", "Refresh"); }
bool Win56Ctrl::IsTapAllowed(int32_t)
{
    return !refuseTaps;
}
} // namespace Game
