#include "Game/Module4/Win56Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/PlayerData.h"

namespace Game
{
GAME_DEFINE_SEAM(Win56Ctrl)

void Win56Ctrl::OnSub55() { RecordCall("Win56Ctrl", "OnSub55"); }
int32_t Win56Ctrl::GetConfiguredItemCount() const { return PlayerData::Instance()->HasFlag(s_ConfiguredFlag) ? 1 : 0; }
} // namespace Game
