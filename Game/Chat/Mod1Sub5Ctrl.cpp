#include "Game/Chat/Mod1Sub5Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod1Sub5Ctrl)

void Mod1Sub5Ctrl::SetCard(const PlayerBrief& shown)
{
    card = shown;
    RecordCall("Mod1Sub5Ctrl", "SetCard", shown.PlayerId);
}
} // namespace Game
