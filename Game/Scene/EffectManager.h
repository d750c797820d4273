#pragma once
// The effect manager, as far as the battle needs it headless: effects are preloaded by kind and id
// into a cache (the preload routine takes one frame), and the effects played are recorded by id.

#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/Enumerator.h"

#include <set>
#include <utility>
#include <vector>

namespace Game
{
class EffectManager final : public MonoSingleton<EffectManager>
{
    ZORVO_CLASS(EffectManager, MonoSingleton<EffectManager>)

public:
    // A routine that creates and caches one instance of the effect when it is not cached yet; it
    // yields once.
    static System::Ref<System::IEnumerator> PreloadEffect(int32_t kind, int32_t id);
    static bool IsCached(int32_t kind, int32_t id);
    // An effect played at a place (kind, id); id 0 plays nothing.
    static void PlayEffect(int32_t kind, int32_t id);
    static const std::vector<std::pair<int32_t, int32_t>>& PlayedEffects();
    // Tests: the cache and the played list emptied.
    static void ResetForTests();
};
} // namespace Game
