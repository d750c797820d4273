#include "Game/Module15/Win130Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win130Ctrl)

void Win130Ctrl::AddFightRecord(uint32_t fightId, uint8_t kind, int64_t firstValue, const System::Ref<System::String>& firstName,
                                int64_t secondValue, const System::Ref<System::String>& secondName)
{
    RecordCall("Win130Ctrl", "AddFightRecord", fightId, kind, firstValue, firstName, secondValue, secondName);
}
} // namespace Game
