#include "Game/Characters/CharacterModelManager.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ModelAssets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Module15/TextSetCtrl.h"
#include "Game/Records/FeatureRecords.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

GAME_DEFINE_CLASS(CharacterModelManager)
{
    // The cached assets stay while the unused assets go.
    ZORVO_STATIC_FIELD(s_Held, Private)
}

std::string GameUtil::GetModelName(uint16_t modelId) { return "Model" + std::to_string(modelId); }

std::string CharacterModelManager::PartPath(uint16_t modelId) { return "Part" + std::to_string(modelId); }
std::string CharacterModelManager::TexturePath(uint16_t modelId) { return "Texture" + std::to_string(modelId); }
std::string CharacterModelManager::AnimatorPath(int16_t animationSetId) { return "Animator" + std::to_string(animationSetId); }
std::string CharacterModelManager::PrefabPath(uint16_t modelId) { return GameUtil::GetModelName(modelId) + kPrefabSuffix; }

namespace
{
Ref<GameObject> ModelManagerChild(const char* name, const Ref<ZorvoEngine::Transform>& parent)
{
    Ref<GameObject> go = System::New<GameObject>(String::New(name));
    Ref<ZorvoEngine::Transform> t = go->get_transform();
    t->SetParent(parent);
    t->set_localPosition(ZorvoEngine::Vector3{0, 0, 0});
    t->set_localRotation(ZorvoEngine::Quaternion{0, 0, 0, 1});
    t->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
    return go;
}

template<class T>
Ref<System::IEnumerator> ModelManagerLoad(CharacterModelManager::Cache& cache, std::string path)
{
    // An entry whose asset went (destroyed, or unloaded before it was held) loads again.
    if (auto found = cache.find(path); found != cache.end())
    {
        if (!IsDead(found->second.Get()))
            co_return;
        cache.erase(found);
    }
    Ref<AssetRequest> request = System::New<AssetRequest>();
    Ref<ZorvoEngine::Coroutine> wait = CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<T>(path, request)).Coroutine();
    co_yield wait;
    Ref<ZorvoEngine::Object> asset = request->Asset();
    if (asset && cache.count(path) == 0)
    {
        cache[path] = asset;
        CharacterModelManager::Hold(asset);
    }
    request->Release();
}

// Gives the model key back when its load ends, however it ends.
struct ModelLoadKey
{
    std::map<std::string, uint64_t>* keys;
    std::string key;
    uint64_t token;
    ~ModelLoadKey()
    {
        auto found = keys->find(key);
        if (found != keys->end() && found->second == token)
            keys->erase(found);
    }
};
} // namespace

void CharacterModelManager::Hold(const Ref<ZorvoEngine::Object>& asset)
{
    if (s_Held.Get() == nullptr)
        s_Held = System::New<System::List<Ref<ZorvoEngine::Object>>>();
    s_Held->Add(asset);
}

Ref<System::IEnumerator> CharacterModelManager::LoadPartAsset(std::string path)
{
    return ModelManagerLoad<SkinnedPartAsset>(s_PartCache, std::move(path));
}
Ref<System::IEnumerator> CharacterModelManager::LoadTexture(std::string path)
{
    return ModelManagerLoad<ZorvoEngine::Texture>(s_TextureCache, std::move(path));
}
Ref<System::IEnumerator> CharacterModelManager::LoadAnimatorAsset(std::string path)
{
    return ModelManagerLoad<AnimatorControllerAsset>(s_AnimatorCache, std::move(path));
}
Ref<System::IEnumerator> CharacterModelManager::LoadPrefab(std::string path)
{
    return ModelManagerLoad<GameObject>(s_PrefabCache, std::move(path));
}

void CharacterModelManager::ClearCaches()
{
    s_PartCache.clear();
    s_TextureCache.clear();
    s_AnimatorCache.clear();
    s_PrefabCache.clear();
    s_LoadingKeys.clear();
    s_Held = nullptr;
}

void CharacterModelManager::Init()
{
    // The models hang under the persistent root, which every scene load keeps.
    Ref<ZorvoEngine::Transform> host = GlobalRoot::Root()->get_transform();
    m_ModelsRoot = ModelManagerChild("CharacterModels", host);
    m_Template = CharacterModel::CreateTemplate();
    Ref<ZorvoEngine::Transform> templateTransform = m_Template->get_transform();
    templateTransform->SetParent(m_ModelsRoot->get_transform());
    templateTransform->set_localPosition(ZorvoEngine::Vector3{0, 0, 0});
    templateTransform->set_localRotation(ZorvoEngine::Quaternion{0, 0, 0, 1});
    templateTransform->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
    m_ModelPool = std::make_unique<PrefabPool<CharacterModel>>(m_ModelsRoot->get_transform(), kModelPoolCapacity,
                                                               Ref<ZorvoEngine::Object>(m_Template.Get()), ZorvoEngine::Vector3{0, 0, 0},
                                                               ZorvoEngine::Quaternion{0, 0, 0, 1});
    m_BonePoolRoot = ModelManagerChild("ModelBones", host);
    m_BonePrefab = ModelManagerChild("Bone", m_BonePoolRoot->get_transform());
    m_BonePool = std::make_unique<InstancePool>(m_BonePrefab, m_BonePoolRoot->get_transform(), ZorvoEngine::Vector3{0, 0, 0},
                                                ZorvoEngine::Quaternion{0, 0, 0, 1});
}

Ref<System::IEnumerator> CharacterModelManager::LoadModelAssets(const Ref<EffectDisplayInfo>& info, bool prefabOnly)
{
    const uint8_t kind = info->BodyKind;
    const uint16_t modelId = info->DisplayId;
    const int16_t animationSetId = static_cast<int16_t>(info->ModelId);
    if (prefabOnly && !IsPrefabKind(kind))
    {
        ErrorString("Model " + std::to_string(modelId) + " is not a prefab model.");
        co_return;
    }
    const std::string key = GameUtil::GetModelName(modelId);
    while (s_LoadingKeys.count(key) != 0)
        co_yield nullptr;
    const uint64_t token = ++s_NextLoad;
    s_LoadingKeys[key] = token;
    ModelLoadKey hold{&s_LoadingKeys, key, token};

    if (IsPrefabKind(kind))
    {
        Ref<ZorvoEngine::Coroutine> wait = CoroutineMgr::Start(LoadPrefab(PrefabPath(modelId))).Coroutine();
        co_yield wait;
        co_return;
    }
    Ref<ZorvoEngine::Coroutine> materials = CoroutineMgr::Start(TextSetCtrl::Instance()->CreatePreloadRoutine()).Coroutine();
    co_yield materials;
    Ref<ZorvoEngine::Coroutine> part = CoroutineMgr::Start(LoadPartAsset(PartPath(modelId))).Coroutine();
    co_yield part;
    Ref<ZorvoEngine::Coroutine> texture = CoroutineMgr::Start(LoadTexture(TexturePath(modelId))).Coroutine();
    co_yield texture;
    Ref<ZorvoEngine::Coroutine> animator = CoroutineMgr::Start(LoadAnimatorAsset(AnimatorPath(animationSetId))).Coroutine();
    co_yield animator;
}

namespace
{
Ref<ZorvoEngine::Object> ModelManagerFind(const CharacterModelManager::Cache& cache, const std::string& path)
{
    auto found = cache.find(path);
    return found == cache.end() ? nullptr : found->second;
}
} // namespace

Ref<CharacterModel> CharacterModelManager::CreateModel(const Ref<EffectDisplayInfo>& info, bool alternateMaterial)
{
    const uint16_t modelId = info->DisplayId;
    if (IsPrefabKind(info->BodyKind))
    {
        Ref<GameObject> prefab = System::As<GameObject>(ModelManagerFind(s_PrefabCache, PrefabPath(modelId)));
        if (IsDead(prefab.Get()))
            return nullptr;
        Ref<CharacterModel> model = m_ModelPool->Get();
        m_HandedOut.insert(model.Get());
        model->AssembleFromPrefab(prefab);
        return model;
    }
    Ref<ZorvoEngine::Object> part = ModelManagerFind(s_PartCache, PartPath(modelId));
    Ref<ZorvoEngine::Object> texture = ModelManagerFind(s_TextureCache, TexturePath(modelId));
    Ref<ZorvoEngine::Object> animator = ModelManagerFind(s_AnimatorCache, AnimatorPath(static_cast<int16_t>(info->ModelId)));
    if (IsDead(part.Get()) || IsDead(texture.Get()) || IsDead(animator.Get()))
        return nullptr;
    Ref<ZorvoEngine::Material> material =
        TextSetCtrl::Instance()->Get(alternateMaterial ? MaterialKind::ModelSkinAlternate : MaterialKind::ModelSkin);
    Ref<CharacterModel> model = m_ModelPool->Get();
    m_HandedOut.insert(model.Get());
    if (!model->Assemble(*m_BonePool, System::As<SkinnedPartAsset>(part), System::As<ZorvoEngine::Texture>(texture),
                         System::As<AnimatorControllerAsset>(animator), material, info))
    {
        ReleaseModel(model);
        return nullptr;
    }
    return model;
}

void CharacterModelManager::ReleaseModel(const Ref<CharacterModel>& model)
{
    if (IsDead(model.Get()))
        return;
    if (m_HandedOut.erase(model.Get()) == 0)
    {
        ErrorString("A character model went back to its manager twice; the second return is ignored.");
        return;
    }
    if (model->bones.Get() != nullptr)
        for (int32_t i = 0; i < model->bones->get_Count(); ++i)
            m_BonePool->Release((*model->bones)[i]);
    m_ModelPool->Release(model);
}
} // namespace Game
