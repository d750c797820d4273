#include "Game/Module15/Win112Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win112Ctrl)

void Win112Ctrl::OnSub24First(uint32_t value, uint8_t flag) { RecordCall("Win112Ctrl", "OnSub24First", value, flag); }
void Win112Ctrl::OnSub24Second(uint32_t value, uint16_t count)
{
    RecordCall("Win112Ctrl", "OnSub24Second", value, count);
}
void Win112Ctrl::RefreshPeriodic() { RecordCall("Win112Ctrl", "RefreshPeriodic"); }
} // namespace Game
