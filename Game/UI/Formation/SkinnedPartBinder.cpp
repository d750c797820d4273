#include "Game/UI/Formation/SkinnedPartBinder.h"

#include "Game/Characters/ModelAssets.h"
#include "Game/Foundation/EngineNames.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/List.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(SkeletonDescription, "Assembly-CSharp.dll", "", "SkeletonDescription")
{
    ZORVO_FIELDS(GAME_SKELETON_DESCRIPTION_FIELDS)
}
ZORVO_DEFINE_CLASS_IN(PartAttachment, "Assembly-CSharp.dll", "", "PartAttachment")
{
    ZORVO_FIELDS(GAME_PART_ATTACHMENT_FIELDS)
}

namespace
{
// The first descendant (depth first, in child order) with the name.
Ref<Transform> FindDescendant(const Ref<Transform>& parent, const Ref<String>& name)
{
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        Ref<Transform> child = parent->GetChild(i);
        if (String::Equals(child->get_gameObject()->get_name(), name))
            return child;
        if (Ref<Transform> found = FindDescendant(child, name))
            return found;
    }
    return nullptr;
}

void ResetLocal(const Ref<Transform>& t)
{
    t->set_localPosition(Vector3{0, 0, 0});
    t->set_localRotation(ZorvoEngine::Quaternion{0, 0, 0, 1});
    t->set_localScale(Vector3{1, 1, 1});
}

// An input read where it is used: missing is the null-reference error.
template<class T>
T& Used(const Ref<T>& r)
{
    if (r.Get() == nullptr)
        System::ThrowNullReferenceException();
    return *r;
}
} // namespace

void SkeletonDescription::SetRoot(const Ref<GameObject>& rootObject)
{
    root = rootObject->get_transform();
    rootBone = FindDescendant(root, String::New(SkinnedPartBinder::kRootBoneName));
}

Ref<GameObject> SkinnedPartBinder::Build(const Ref<SkinnedPartAsset>& skin, const Ref<ZorvoEngine::Texture>& texture,
                                         const Ref<ZorvoEngine::RuntimeAnimatorController>& controller,
                                         const Ref<ZorvoEngine::Material>& material, const Ref<PartAttachment>& attachment)
{
    if (IsDead(skin.Get()))
        WarningString("SkinnedPartBinder: no skin description");
    if (IsDead(texture.Get()))
        WarningString("SkinnedPartBinder: no texture");
    if (IsDead(controller.Get()))
        WarningString("SkinnedPartBinder: no animator controller");
    if (IsDead(material.Get()))
        WarningString("SkinnedPartBinder: no material");

    Ref<GameObject> rootObject = System::New<GameObject>(String::New(kRootName));
    Ref<Transform> root = rootObject->get_transform();
    ResetLocal(root);
    Ref<ZorvoEngine::Animator> animator = rootObject->AddComponent<ZorvoEngine::Animator>();

    const SkinnedPartAsset& part = Used(skin);
    Ref<System::Dictionary<Ref<String>, Ref<GameObject>>> byName = System::New<System::Dictionary<Ref<String>, Ref<GameObject>>>();
    const int32_t nameCount = Used(part.boneNames).get_Count();
    for (int32_t i = 0; i < nameCount; ++i)
    {
        const Ref<String> name = part.boneNames->get_Item(i);
        Ref<GameObject> bone = System::New<GameObject>(name);
        bone->get_transform()->SetParent(root, true);
        byName->Add(name, bone);
    }
    const int32_t parentCount = Used(part.parentNames).get_Count();
    for (int32_t j = 0; j < parentCount; ++j)
    {
        Ref<GameObject> bone;
        if (j >= nameCount || !byName->TryGetValue(part.boneNames->get_Item(j), bone))
            continue;
        Ref<GameObject> parent;
        bone->get_transform()->SetParent(byName->TryGetValue(part.parentNames->get_Item(j), parent) ? parent->get_transform() : root,
                                         true);
    }

    Ref<GameObject> meshObject = System::New<GameObject>(String::New(kMeshName));
    meshObject->get_transform()->SetParent(root, false);
    ResetLocal(meshObject->get_transform());
    Ref<ZorvoEngine::SkinnedMeshRenderer> renderer = meshObject->AddComponent<ZorvoEngine::SkinnedMeshRenderer>();

    Ref<SkeletonDescription> skeleton = ZorvoEngine::ScriptableObject::CreateInstance<SkeletonDescription>();
    skeleton->SetRoot(rootObject);

    // The bone list: the first n names, n the length of the bone array; a name without an object
    // still counts.
    Ref<System::List<Ref<Transform>>> bones = System::List<Ref<Transform>>::New();
    const int32_t n = Used(part.boneIndices).get_Count();
    for (int32_t i = 0; i < n && i < nameCount; ++i)
    {
        Ref<GameObject> bone;
        if (byName->TryGetValue(part.boneNames->get_Item(i), bone))
            bones->Add(bone->get_transform());
    }

    if (!IsDead(attachment.Get()))
    {
        Ref<GameObject> clone = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(attachment->prefab.Get())));
        Ref<GameObject> bone;
        if (clone.Get() && byName->TryGetValue(attachment->get_gameObject()->get_name(), bone))
        {
            clone->get_transform()->SetParent(bone->get_transform(), true);
            ResetLocal(clone->get_transform());
        }
    }

    animator->set_runtimeAnimatorController(controller);
    renderer->set_bones(bones->ToArray());
    renderer->set_sharedMesh(Ref<ZorvoEngine::Mesh>(&Used(part.mesh)));
    renderer->set_localBounds(part.bounds);
    renderer->set_rootBone(FindDescendant(root, String::New(kRootBoneName)));
    renderer->set_material(Ref<ZorvoEngine::Object>(System::New<ZorvoEngine::Material>(Ref<ZorvoEngine::Material>(&Used(material))).Get()));
    Ref<ZorvoEngine::Material> shared = System::As<ZorvoEngine::Material>(renderer->get_sharedMaterial());
    if (shared.Get())
        shared->set_mainTexture(Ref<ZorvoEngine::Object>(texture.Get()));
    return rootObject;
}
} // namespace Game
