#include "Game/TappingBout/Win110View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win110View)
GAME_DEFINE_SEAM(Win110Actor)

Win110View* Win110View::Find() { return SeamWindowLoaded(110) ? Instance() : nullptr; }
void Win110View::Refresh() { RecordCall("Win110View", "Refresh"); }
void Win110View::ShowResult(uint8_t result) { RecordCall("Win110View", "ShowResult", result); }
void Win110View::OnEntered() { RecordCall("Win110View", "OnEntered"); }
void Win110View::SetCountdown(int32_t seconds) { RecordCall("Win110View", "SetCountdown", seconds); }
void Win110View::SetProgress(uint8_t score) { RecordCall("Win110View", "SetProgress", score); }
void Win110View::ShowOutcomeMarker(int32_t outcome) { RecordCall("Win110View", "ShowOutcomeMarker", outcome); }
void Win110Actor::PlayTap() { RecordCall("Win110Actor", "PlayTap"); }
void Win110Actor::PlayDouble() { RecordCall("Win110Actor", "PlayDouble"); }
void Win110Actor::PlayStall() { RecordCall("Win110Actor", "PlayStall"); }
void Win110Actor::PlayPenalty() { RecordCall("Win110Actor", "PlayPenalty"); }
} // namespace Game
