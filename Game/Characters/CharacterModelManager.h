#pragma once
// The one place scene code gets and returns character models: process-wide caches of the loaded
// model assets by path, the routines that fill them, and the pools of model objects and bone objects.
// Loading and building are separate: run LoadModelAssets to its end, then CreateModel, which never waits.

#include "Game/Behaviour/PrefabPool.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/InstancePool.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/List.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Game
{
class EffectDisplayInfo;

namespace GameUtil
{
// The name of a model (also its model object's name and its loading key).
std::string GetModelName(uint16_t modelId);
} // namespace GameUtil

class CharacterModelManager final : public Singleton<CharacterModelManager>
{
    ZORVO_CLASS(CharacterModelManager, Singleton<CharacterModelManager>)

public:
    static constexpr int32_t kModelPoolCapacity = 60;
    static constexpr const char* kPrefabSuffix = "_prefab";

    static std::string PartPath(uint16_t modelId);
    static std::string TexturePath(uint16_t modelId);
    static std::string AnimatorPath(int16_t animationSetId);
    static std::string PrefabPath(uint16_t modelId);
    static bool IsPrefabKind(uint8_t kind) { return kind == 7 || kind == 8; }

    void Init() override;

    // Loads what the model needs; loads of the same model wait for one another. A routine that is
    // stopped gives its model key back, so later loads of that model do not wait for ever.
    System::Ref<System::IEnumerator> LoadModelAssets(const System::Ref<EffectDisplayInfo>& info, bool prefabOnly);
    // Null when an asset is not cached; a failed assembly goes back to the pool and gives null.
    System::Ref<CharacterModel> CreateModel(const System::Ref<EffectDisplayInfo>& info, bool alternateMaterial);
    // A destroyed model, or one not handed out by this manager (a second release), is ignored.
    void ReleaseModel(const System::Ref<CharacterModel>& model);

    // The caches are the scene's static registry: the home scene empties them when it resets for a
    // map change (SceneStaticRegistry::Reset).
    static void ClearCaches();
    static System::Ref<System::IEnumerator> LoadPartAsset(std::string path);
    static System::Ref<System::IEnumerator> LoadTexture(std::string path);
    static System::Ref<System::IEnumerator> LoadAnimatorAsset(std::string path);
    static System::Ref<System::IEnumerator> LoadPrefab(std::string path);

    using Cache = std::map<std::string, System::Ref<ZorvoEngine::Object>>;
    static Cache& PartCache() { return s_PartCache; }
    static Cache& TextureCache() { return s_TextureCache; }
    static Cache& AnimatorCache() { return s_AnimatorCache; }
    static Cache& PrefabCache() { return s_PrefabCache; }
    static bool IsLoading(const std::string& key) { return s_LoadingKeys.count(key) != 0; }
    // Holds a cached asset through unloads of unused assets (until ClearCaches).
    static void Hold(const System::Ref<ZorvoEngine::Object>& asset);

    PrefabPool<CharacterModel>& ModelPool() { return *m_ModelPool; }
    InstancePool& BonePool() { return *m_BonePool; }
    System::Ref<ZorvoEngine::GameObject> Template() const { return m_Template; }

private:
    System::Ref<ZorvoEngine::GameObject> m_Template;
    System::Ref<ZorvoEngine::GameObject> m_ModelsRoot;
    std::unique_ptr<PrefabPool<CharacterModel>> m_ModelPool;
    System::Ref<ZorvoEngine::GameObject> m_BonePrefab;
    System::Ref<ZorvoEngine::GameObject> m_BonePoolRoot;
    std::unique_ptr<InstancePool> m_BonePool;
    std::set<CharacterModel*> m_HandedOut;

    static inline Cache s_PartCache, s_TextureCache, s_AnimatorCache, s_PrefabCache;
    // Every asset the caches took, held for the engine's unload of unused assets (a static field
    // is one of its roots; the caches themselves are not).
    static inline System::Ref<System::List<System::Ref<ZorvoEngine::Object>>> s_Held;
    // Model key -> the load that holds it; a finished or stopped load removes only its own entry.
    static inline std::map<std::string, uint64_t> s_LoadingKeys;
    static inline uint64_t s_NextLoad = 0;
};
// The map switch's name for the model manager's static caches.
struct SceneStaticRegistry
{
    static void Reset() { CharacterModelManager::ClearCaches(); }
};
} // namespace Game
