#include "Game/MainScreen/Mod6Sub7Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod6Sub7Ctrl)

void Mod6Sub7Ctrl::SetOffer(int32_t kind, uint32_t cost, uint8_t used, uint8_t limit)
{
    resourceKind = kind;
    this->cost = cost;
    usedCount = used;
    this->limit = limit;
    RecordCall("Mod6Sub7Ctrl", "SetOffer", kind, cost, used, limit);
}
void Mod6Sub7Ctrl::ShowLimitReached() { RecordCall("Mod6Sub7Ctrl", "ShowLimitReached"); }
void Mod6Sub7Ctrl::ShowConfirm() { RecordCall("Mod6Sub7Ctrl", "ShowConfirm"); }
} // namespace Game
