#pragma once
// The sound manager: music and sound effects played by sound id (ids 1-1000 music, above 1000
// effects). Declared for its callers; until the audio layer is built its operations record their
// calls (ReplySink.h) and nothing sounds.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct EffectDisplayRow;

class SoundMgr final : public Singleton<SoundMgr>
{
    ZORVO_CLASS(SoundMgr, Singleton<SoundMgr>)

    // Set by the start-up sequence, cleared when the login window opens: while set, PlaySound does
    // nothing.
    static inline bool muteUntilLogin = false;

    // mix 0: a normal request; the battle passes 1; pitch 1.0 for most callers.
    void PlaySound(int32_t id, int32_t mix = 0, float pitch = 1.0f);
    // One of the row's two sound ids (the voice of an effect display row).
    void PlayRowVoice(const EffectDisplayRow& row);
    // A voice of a role (which: 0 the first).
    void PlayRoleSound(uint16_t roleId, int32_t which);
};
} // namespace Game
