#include "Game/MainScreen/AutoPlayCtrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(AutoPlayCtrl)

void AutoPlayCtrl::SetAutoPlay(bool on) { RecordCall("AutoPlayCtrl", "SetAutoPlay", on); }
void AutoPlayCtrl::ResetState() { RecordCall("AutoPlayCtrl", "ResetState"); }
void AutoPlayCtrl::OnBattleAutoOff() { RecordCall("AutoPlayCtrl", "OnBattleAutoOff"); }
} // namespace Game
