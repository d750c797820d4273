#include "Game/Module4/Mod4Sub110Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod4Sub110Ctrl)

void Mod4Sub110Ctrl::QueryFlags() { RecordCall("Mod4Sub110Ctrl", "QueryFlags"); }
void Mod4Sub110Ctrl::PromptEnergy() { RecordCall("Mod4Sub110Ctrl", "PromptEnergy"); }
void Mod4Sub110Ctrl::RefreshCountdown() { RecordCall("Mod4Sub110Ctrl", "RefreshCountdown"); }
} // namespace Game
