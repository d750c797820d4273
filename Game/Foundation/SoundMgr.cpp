#include "Game/Foundation/SoundMgr.h"

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(SoundMgr)

void SoundMgr::PlaySound(int32_t id, int32_t mix, float pitch) { RecordCall("SoundMgr", "PlaySound", id, mix, pitch); }

void SoundMgr::PlayRowVoice(const EffectDisplayRow& row) { RecordCall("SoundMgr", "PlayRowVoice", row); }
} // namespace Game
