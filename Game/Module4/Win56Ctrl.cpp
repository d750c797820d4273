#include "Game/Module4/Win56Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Player/PlayerData.h"

namespace Game
{
GAME_DEFINE_SEAM(Win56Ctrl)

void Win56Ctrl::OnSub55() { RecordCall("Win56Ctrl", "OnSub55"); }
void Win56Ctrl::Refresh() { RecordCall("Win56Ctrl", "Refresh"); }
void Win56Ctrl::OnGuideClick() { RecordCall("Win56Ctrl", "OnGuideClick"); }
void Win56Ctrl::Reset() { RecordCall("Win56Ctrl", "Reset"); }
void Win56Ctrl::OnBattleEnd(int32_t mode, int32_t id, const std::function<void()>& continuation)
{
    RecordCall("Win56Ctrl", "OnBattleEnd", mode, id);
    if (continuation)
        continuation();
}
bool Win56Ctrl::IsTapAllowed(int32_t) { return !refuseTaps; }
int32_t Win56Ctrl::GetConfiguredItemCount() const { return PlayerData::Instance()->HasFlag(s_ConfiguredFlag) ? 1 : 0; }
} // namespace Game
