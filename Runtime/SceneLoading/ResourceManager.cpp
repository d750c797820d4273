#include "Runtime/SceneLoading/ResourceManager.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <set>

#include "Platform/Managed/Object.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Mono/ResourcePathLookup.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(ResourceManager)

template<class TransferFunction>
void ResourceManager_Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

ResourceManager::ResourceManager(int memLabel) : GlobalGameManager(memLabel) {}

ResourceManager::~ResourceManager() {}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // Instance IDs are handed out as the file is read, so the stored order is not theirs.
    if constexpr (TransferFunction::IsReading())
        SortDependentAssets();
}
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

void ResourceManager::SortDependentAssets()
{
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
                         return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
                     });
}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    std::string lower = path;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return m_Container.equal_range(lower);
}

void ResourceManager::PreloadDependencies(int instanceID) const
{
    ResourceDependencyTable table;
    table.reserve(m_DependentAssets.size());
    for (const ResourceManager_Dependency& entry : m_DependentAssets)
    {
        ResourceDependencyEntry copy;
        copy.object = entry.m_Object.GetInstanceID();
        for (const PPtr<Object>& dependency : entry.m_Dependencies)
            copy.dependencies.push_back(dependency.GetInstanceID());
        table.push_back(std::move(copy));
    }
    PreloadResourceDependencies(table, instanceID);
}

ResourceManager* GetResourceManagerPtr() { return dynamic_object_cast<ResourceManager>(GetManagerPtrFromSlot(kResourceManager)); }

void RegisterResourceManagerClass()
{
    SetClassImplementation(ClassID_ResourceManager, &ResourceManager::ProduceInstance, int(sizeof(ResourceManager)));
}

// ---- Loading by path -----------------------------------------------------------------------------------

namespace
{
std::string LowerASCII(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

bool WrapperFits(ScriptingObjectPtr wrapper, ScriptingClass klass)
{
    return wrapper != nullptr && wrapper->GetClass() != nullptr && ScriptingClassIsSubclassOf(wrapper->GetClass(), klass);
}

// The asset's own wrapper when it fits; else, for a game object, its first own component whose
// wrapper fits (inactive ones included, children not searched). Null when neither.
Object* FittingObject(Object& asset, ScriptingClass klass)
{
    if (WrapperFits(InstanceIDToScriptingObject(asset.GetInstanceID()), klass))
        return &asset;
    if (Zorvo::GameObject* go = dynamic_object_cast<Zorvo::GameObject>(&asset))
        for (int i = 0; i < go->GetComponentCount(); ++i)
            if (Zorvo::Component* component = go->GetComponentPtrAtIndex(i))
                if (WrapperFits(InstanceIDToScriptingObject(component->GetInstanceID()), klass))
                    return component;
    return nullptr;
}
} // namespace

namespace
{
// Procedural materials among the loaded assets are generated before the caller gets them.
void ResourcesWaitForProceduralMaterials()
{
    if (SubstanceSystem* substances = GetSubstanceSystem())
        substances->WaitForCompletion(nullptr);
}
} // namespace

ScriptingObjectPtr ResourcesLoad(const std::string& path, ScriptingClass klass)
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr || klass == nullptr)
        return nullptr;
    ResourceManager::Range range = manager->GetPathRange(path);
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
    {
        Object* asset = DerefInstanceID(it->second.GetInstanceID());
        if (asset == nullptr)
            continue;
        manager->PreloadDependencies(asset->GetInstanceID());
        if (Object* result = FittingObject(*asset, klass))
        {
            ResourcesWaitForProceduralMaterials();
            return InstanceIDToScriptingObject(result->GetInstanceID());
        }
    }
    ResourcesWaitForProceduralMaterials();
    return nullptr;
}

bool ResourcePathMatchesFolder(const std::string& key, const std::string& path)
{
    if (key.size() < path.size())
        return false;
    for (size_t i = 0; i < path.size(); ++i)
    {
        char a = key[i], b = path[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = char(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return key.size() == path.size() || path.empty() || key[path.size()] == '/' || path.back() == '/';
}

void ResourcesLoadAll(const std::string& path, ScriptingClass klass, std::vector<int>& instanceIDs)
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr || klass == nullptr)
        return;
    const std::string lower = LowerASCII(path);
    // Loading an entry may not change the container, but take the keys first all the same.
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& entry : manager->m_Container)
        entries.emplace_back(entry.first, entry.second.GetInstanceID());
    for (const auto& entry : entries)
    {
        if (!ResourcePathMatchesFolder(entry.first, lower))
            continue;
        Object* asset = DerefInstanceID(entry.second);
        if (asset == nullptr)
            continue;
        manager->PreloadDependencies(asset->GetInstanceID());
        if (Object* result = FittingObject(*asset, klass))
            instanceIDs.push_back(result->GetInstanceID());
    }
    ResourcesWaitForProceduralMaterials();
}

void ResourcesUnloadAsset(Object* object)
{
    if (object == nullptr)
        return;
    // Deleting a scene or prefab part, or a bundle, without its regular destruction would leave the
    // hierarchy or the bundle registries pointing at freed memory.
    if (object->IsDerivedFrom(ClassID_GameObject) || object->IsDerivedFrom(ClassID_Component) || object->IsDerivedFrom(ClassID_AssetBundle))
    {
        ErrorStringObject("UnloadAsset may only be used on individual assets and can not be used on GameObject's / Components or AssetBundles",
                          object->GetInstanceID());
        return;
    }
    UnloadAssetFromScript(object);
}
