#include "Game/Roles/FloatTextCtrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(FloatTextCtrl)

void FloatTextCtrl::PickDeltaColour(int32_t oldValue, int32_t newValue)
{
    RecordCall("FloatTextCtrl", "PickDeltaColour", oldValue, newValue);
}
void FloatTextCtrl::OpenWindow() { RecordCall("FloatTextCtrl", "OpenWindow"); }
} // namespace Game
