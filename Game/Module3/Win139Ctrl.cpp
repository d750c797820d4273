#include "Game/Module3/Win139Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win139Ctrl)

void Win139Ctrl::ShowImage(const System::Ref<System::String>& sprite, int32_t value, float, float, float, float)
{
    RecordCall("Win139Ctrl", "ShowImage", sprite, value);
}
} // namespace Game
