#include "Game/Characters/ModelLoadCallback.h"

#include "Game/Records/FeatureRecords.h"

namespace Game
{
std::string ModelLoadCallback::KeyOf(const System::Ref<EffectDisplayInfo>& info)
{
    return CharacterModelManager::PrefabPath(info->DisplayId);
}

System::Ref<ZorvoEngine::GameObject> ModelLoadCallback::LoadedPrefab(const std::string& key)
{
    auto found = CharacterModelManager::PrefabCache().find(key);
    if (found == CharacterModelManager::PrefabCache().end())
        return nullptr;
    System::Ref<ZorvoEngine::GameObject> prefab = System::As<ZorvoEngine::GameObject>(found->second);
    return IsDead(prefab.Get()) ? nullptr : prefab;
}

System::Ref<ZorvoEngine::Coroutine> ModelLoadCallback::StartLoad(const System::Ref<EffectDisplayInfo>& info)
{
    return CoroutineMgr::Start(CharacterModelManager::Instance()->LoadModelAssets(info, true)).Coroutine();
}
} // namespace Game
