#include "Game/Characters/CharacterModel.h"

#include "Game/Characters/InstancePool.h"
#include "Game/Characters/ModelAssets.h"
#include "Game/Characters/ModelTargetRelay.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Records/FeatureRecords.h"
#include "Platform/Managed/Dictionary.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <charconv>

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector3;

GAME_DEFINE_CLASS(CharacterModel) { ZORVO_FIELDS(GAME_CHARACTER_MODEL_FIELDS) }

namespace
{
ModelEffectServices* gModelEffectServices = nullptr;

void CharacterModelSetLayer(const Ref<GameObject>& go, int32_t layer) { go->set_layer(layer); }
} // namespace

void SetModelEffectServices(ModelEffectServices* services) { gModelEffectServices = services; }
ModelEffectServices* GetModelEffectServices() { return gModelEffectServices; }

Ref<GameObject> CharacterModel::CreateTemplate()
{
    Ref<GameObject> root = System::New<GameObject>(String::New(ModelNames::kModelRoot));
    Ref<CharacterModel> model = root->AddComponent<CharacterModel>();
    Ref<GameObject> meshChild = System::New<GameObject>(String::New(ModelNames::kMeshChild));
    meshChild->get_transform()->SetParent(root->get_transform());
    model->animatorEnabled = false;
    model->templateRenderer = meshChild->AddComponent<ZorvoEngine::SkinnedMeshRenderer>();
    model->templateRenderer->set_enabled(false);
    model->targetRelay = meshChild->AddComponent<ModelTargetRelay>();
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(root.Get()));
    root->SetActive(false);
    return root;
}

void CharacterModel::ResetPlacement()
{
    Ref<Transform> t = CachedTransform();
    t->set_localPosition(Vector3{0, 0, 0});
    t->set_localRotation(ZorvoEngine::Quaternion{0, 0, 0, 1});
    t->set_localScale(Vector3{1, 1, 1});
}

void CharacterModel::ReturnBones(InstancePool& bonePool)
{
    if (bones.Get() == nullptr)
        return;
    for (int32_t i = 0; i < bones->get_Count(); ++i)
        bonePool.Release((*bones)[i]);
    bones->Clear();
}

bool CharacterModel::Assemble(InstancePool& bonePool, const Ref<SkinnedPartAsset>& part, const Ref<ZorvoEngine::Texture>& texture,
                              const Ref<AnimatorControllerAsset>& animatorAsset, const Ref<ZorvoEngine::Material>& materialTemplate,
                              const Ref<EffectDisplayInfo>& info)
{
    if (IsDead(part.Get()) || IsDead(texture.Get()) || IsDead(animatorAsset.Get()) || IsDead(materialTemplate.Get()))
    {
        ErrorString("A character model is missing its part, texture, animator or material.");
        return false;
    }
    prefabInstance = nullptr;
    ResetPlacement();
    const std::string assetName = part->get_name()->ToUtf8();
    const int32_t nameCount = part->boneNames.Get() == nullptr ? -1 : part->boneNames->get_Count();
    const int32_t parentCount = part->parentNames.Get() == nullptr ? -1 : part->parentNames->get_Count();
    if (nameCount < 0 || nameCount != parentCount)
    {
        ErrorString("The part " + assetName + " has bone and parent lists of different lengths.");
        return false;
    }
    // Bone indices are 1-based positions in the name list; check them before any bone is taken.
    const int32_t indexCount = part->boneIndices.Get() == nullptr ? 0 : part->boneIndices->get_Count();
    for (int32_t k = 0; k < indexCount; ++k)
    {
        const int32_t entry = (*part->boneIndices)[k];
        if (entry < 1 || entry > nameCount)
        {
            ErrorString("The part " + assetName + " names bone " + std::to_string(entry) + " of " +
                        std::to_string(nameCount) + ".");
            return false;
        }
    }

    const int32_t layer = info.Get() == nullptr ? 0 : info->Value12;
    Ref<System::Dictionary<Ref<String>, Ref<GameObject>>> byName = System::New<System::Dictionary<Ref<String>, Ref<GameObject>>>();
    if (bones.Get() == nullptr)
        bones = GameObjectList::New();
    std::vector<int32_t> positionOfName(static_cast<size_t>(nameCount), -1);
    Ref<Transform> self = CachedTransform();
    for (int32_t j = 0; j < nameCount; ++j)
    {
        const Ref<String> name = (*part->boneNames)[j];
        Ref<GameObject> bone = bonePool.Get();
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(bone.Get()), name);
        CharacterModelSetLayer(bone, layer);
        Ref<Transform> bt = bone->get_transform();
        // Local placement is reset right after, so the world placement need not be kept.
        bt->SetParent(self, false);
        bt->set_localPosition(Vector3{0, 0, 0});
        bt->set_localEulerAngles(Vector3{0, 0, 0});
        bt->set_localScale(Vector3{1, 1, 1});
        Ref<GameObject> existing;
        if (name.Get() != nullptr && byName->TryGetValue(name, existing))
        {
            WarningString("The part " + assetName + " names the bone " + name->ToUtf8() + " twice.");
            bonePool.Release(bone);
            positionOfName[static_cast<size_t>(j)] = -1;
            continue;
        }
        if (name.Get() != nullptr)
            byName->Add(name, bone);
        positionOfName[static_cast<size_t>(j)] = bones->get_Count();
        bones->Add(bone);
    }
    for (int32_t j = 0; j < nameCount; ++j)
    {
        const Ref<String> parentName = (*part->parentNames)[j];
        Ref<GameObject> parent;
        if (parentName.Get() == nullptr || !byName->TryGetValue(parentName, parent))
            continue;
        Ref<GameObject> child;
        // Every bone still sits at the model's origin with identity placement, so keeping the local
        // placement keeps the world placement too, without the inverse the world-keeping form needs.
        if ((*part->boneNames)[j].Get() != nullptr && byName->TryGetValue((*part->boneNames)[j], child))
            child->get_transform()->SetParent(parent->get_transform(), false);
    }

    Ref<String> node = part->effectNode;
    if (node.Get() != nullptr && node->get_Length() > 0)
    {
        const std::string text = node->ToUtf8();
        const size_t cut = text.find('_');
        Ref<GameObject> at;
        if (cut != std::string::npos && byName->TryGetValue(node, at) && gModelEffectServices != nullptr)
        {
            int32_t id = 0;
            const char* first = text.data() + cut + 1;
            const char* last = text.data() + text.size();
            if (std::from_chars(first, last, id).ptr != last)
                id = 0;
            attachedEffect = gModelEffectServices->PlayEffectEx(2, static_cast<uint16_t>(id), layer, 1, at->get_transform(), 0);
        }
    }

    // Skinning bones: a duplicate's later entries point at the object that kept the name.
    Ref<System::Array<Ref<Transform>>> skin = System::Array<Ref<Transform>>::New(indexCount);
    for (int32_t k = 0; k < indexCount; ++k)
    {
        const int32_t j = (*part->boneIndices)[k] - 1;
        int32_t position = positionOfName[static_cast<size_t>(j)];
        Ref<GameObject> bone;
        if (position < 0)
            byName->TryGetValue((*part->boneNames)[j], bone);
        else
            bone = (*bones)[position];
        (*skin)[k] = IsDead(bone.Get()) ? nullptr : bone->get_transform();
    }

    skinnedRenderer = templateRenderer;
    CharacterModelSetLayer(skinnedRenderer->get_gameObject(), layer);
    skinnedRenderer->set_bones(skin);
    skinnedRenderer->set_sharedMesh(part->mesh);
    skinnedRenderer->set_localBounds(part->bounds);
    Ref<ZorvoEngine::Material> copy = System::New<ZorvoEngine::Material>(materialTemplate);
    skinnedRenderer->set_material(Ref<ZorvoEngine::Object>(copy.Get()));
    System::Ref<ZorvoEngine::Material> shared = System::As<ZorvoEngine::Material>(skinnedRenderer->get_sharedMaterial());
    if (shared.Get() != nullptr)
        shared->set_mainTexture(Ref<ZorvoEngine::Object>(texture.Get()));
    skinnedRenderer->set_shadowCastingMode(1);
    skinnedRenderer->set_receiveShadows(false);
    skinnedRenderer->set_enabled(false);

    animatorEnabled = true;
    animatorController = animatorAsset->controller;
    targetRelay->SetEnabled(true);
    return true;
}

Ref<ModelTargetRelay> CharacterModel::AssembleFromPrefab(const Ref<GameObject>& prefab)
{
    if (IsDead(prefab.Get()))
        return nullptr;
    ResetPlacement();
    Ref<GameObject> clone = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(prefab.Get())));
    if (clone.Get() == nullptr)
        return nullptr;
    prefabInstance = clone;
    clone->get_transform()->SetParent(CachedTransform());
    targetRelay->SetEnabled(false);
    skinnedRenderer = clone->GetComponentInSelfOrChildren<ZorvoEngine::SkinnedMeshRenderer>();
    Ref<GameObject> host;
    if (!IsDead(skinnedRenderer.Get()))
        host = skinnedRenderer->get_gameObject();
    else
    {
        skinnedRenderer = nullptr;
        meshRenderer = clone->GetComponentInSelfOrChildren<ZorvoEngine::Renderer>();
        if (IsDead(meshRenderer.Get()))
        {
            meshRenderer = nullptr;
            return nullptr;
        }
        host = meshRenderer->get_gameObject();
    }
    return host->AddComponent<ModelTargetRelay>();
}

void CharacterModel::OnDespawn()
{
    const bool partMode = IsDead(prefabInstance.Get());
    if (animatorEnabled)
    {
        if (partMode)
            animatorController = nullptr;
        animatorEnabled = false;
    }
    if (!IsDead(meshRenderer.Get()))
        meshRenderer = nullptr;
    if (!IsDead(skinnedRenderer.Get()))
    {
        if (partMode)
        {
            Ref<ZorvoEngine::Material> shared = System::As<ZorvoEngine::Material>(skinnedRenderer->get_sharedMaterial());
            if (!IsDead(shared.Get()))
                shared->set_mainTexture(nullptr);
            skinnedRenderer->set_material(nullptr);
            // The assembly's material copy was this model's alone: off the renderer nothing shows it,
            // and a pool that hands models out for hours would otherwise keep one per assembly.
            if (!IsDead(shared.Get()))
                ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(shared.Get()));
            skinnedRenderer->set_sharedMesh(nullptr);
            skinnedRenderer->set_bones(nullptr);
            skinnedRenderer->set_enabled(false);
        }
        skinnedRenderer = nullptr;
    }
    if (attachedEffect.Get() != nullptr)
    {
        if (gModelEffectServices != nullptr)
            gModelEffectServices->StopEffect(attachedEffect);
        attachedEffect = nullptr;
    }
    if (!IsDead(prefabInstance.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(prefabInstance.Get()));
    prefabInstance = nullptr;
    if (bones.Get() != nullptr)
        bones->Clear();
}
} // namespace Game
