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
    // An effect attached under a parent on a layer: until the effects exist it is an empty object
    // named after its kind and id; null for id 0 or a missing parent.
    static System::Ref<ZorvoEngine::GameObject> PlayEffectEx(int32_t kind, uint16_t id, int32_t layer, int32_t value,
                                                             const System::Ref<ZorvoEngine::Transform>& parent, int32_t last);
    // The shortcut of PlayEffectEx on the default layer: an effect under the parent at zero position
    // and rotation; null for id 0 or a missing parent.
    static System::Ref<ZorvoEngine::GameObject> PlayEffect(int32_t kind, uint16_t id, int32_t flag,
                                                           const System::Ref<ZorvoEngine::Transform>& parent)
    {
        return PlayEffectEx(kind, id, 0, flag, parent, 0);
    }
    // Ends an effect that PlayEffectEx started (its object is destroyed).
    static void StopEffect(const System::Ref<System::Object>& effect);
    // The character models start and stop their attached effects here from now on.
    static void InstallModelEffects();
    static const std::vector<std::pair<int32_t, int32_t>>& PlayedEffects();
    // Tests: the cache and the played list emptied.
    static void ResetForTests();
};
} // namespace Game
