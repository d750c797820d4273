#pragma once
// The effects the contest views place once under an anchor and switch on and off as the player taps.

#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"

namespace Game::SwitchedEffects
{
// The effect of the table played looping under the anchor, and stopped at once until switched on.
inline System::Ref<EffectData> Placed(uint16_t id, const System::Ref<ZorvoEngine::Transform>& anchor)
{
    System::Ref<EffectData> effect = EffectManager::Instance()->PlayEffect(0, id, true, anchor);
    if (effect.Get())
        effect->Stop();
    return effect;
}

// Plays or stops the effect; a missing effect is left alone.
inline void Switch(const System::Ref<EffectData>& effect, bool play)
{
    if (!effect.Get())
        return;
    if (play)
        effect->Play();
    else
        effect->Stop();
}
} // namespace Game::SwitchedEffects
