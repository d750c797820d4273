#include "Game/Foundation/SoundMgr.h"

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(SoundMgr)

void SoundMgr::PlaySound(int32_t id, int32_t mix, float pitch)
{
    if (muteUntilLogin)
        return;
    RecordCall("SoundMgr", "PlaySound", id, mix, pitch);
}

void SoundMgr::PlayRowVoice(const EffectDisplayRow& row) { RecordCall("SoundMgr", "PlayRowVoice", row); }

void SoundMgr::PlayRoleSound(uint16_t roleId, int32_t which) { RecordCall("SoundMgr", "PlayRoleSound", roleId, which); }
} // namespace Game
