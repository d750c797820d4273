#include "Game/Formation/Win28View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win28View)

Win28View* Win28View::Find() { return SeamWindowLoaded(28) ? Instance() : nullptr; }
void Win28View::OnSub51(uint8_t value) { RecordCall("Win28View", "OnSub51", value); }
void Win28View::OnSub52(uint8_t a, uint16_t b, uint8_t c, int32_t d, uint8_t e)
{
    RecordCall("Win28View", "OnSub52", a, b, c, d, e);
}
} // namespace Game
