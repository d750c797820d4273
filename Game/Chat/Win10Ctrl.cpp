#include "Game/Chat/Win10Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win10Ctrl)

void Win10Ctrl::SetGate(bool gate)
{
    gateFlag = gate;
    RecordCall("Win10Ctrl", "SetGate", gate);
}
void Win10Ctrl::ShowNext() { RecordCall("Win10Ctrl", "ShowNext"); }
} // namespace Game
