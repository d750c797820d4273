#pragma once
// Loads a whole-model prefab for display and then calls back with it: the model manager's
// prefab-only load runs to its end, then the prefab cache is read under the model's prefab key.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/CharacterModelManager.h"

#include <functional>

namespace Game
{
class ModelLoadCallback
{
public:
    // Extra is handed to the callback unchanged; the model is null when the prefab did not load.
    template<class Extra>
    using Callback = std::function<void(const System::Ref<ZorvoEngine::GameObject>& model, const Extra& extra)>;

    template<class Extra>
    static CoroutineHandle Start(const System::Ref<EffectDisplayInfo>& info, Callback<Extra> callback, Extra extra)
    {
        return CoroutineMgr::Start(Routine<Extra>(info, std::move(callback), std::move(extra)));
    }

    // The prefab key of the info's model: the model name followed by the prefab suffix.
    static std::string KeyOf(const System::Ref<EffectDisplayInfo>& info);
    static System::Ref<ZorvoEngine::GameObject> LoadedPrefab(const std::string& key);

private:
    static System::Ref<ZorvoEngine::Coroutine> StartLoad(const System::Ref<EffectDisplayInfo>& info);

    template<class Extra>
    static System::Ref<System::IEnumerator> Routine(System::Ref<EffectDisplayInfo> info, Callback<Extra> callback, Extra extra)
    {
        const std::string key = KeyOf(info);
        System::Ref<ZorvoEngine::Coroutine> wait = StartLoad(info);
        co_yield wait;
        System::Ref<ZorvoEngine::GameObject> model = LoadedPrefab(key);
        if (callback)
            callback(model, extra);
    }
};
} // namespace Game
