#pragma once
// The global manager that maps every resource path of the build to its asset, with the objects some
// assets need loaded before use, and the loading by path that scripts call (Resources).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

struct ResourceManager_Dependency
{
    DECLARE_SERIALIZE(ResourceManager_Dependency)

    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class ResourceManager : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ResourceManager, GlobalGameManager, ClassID_ResourceManager)

    // Keys compare byte by byte; equal keys keep their insertion order.
    typedef std::multimap<std::string, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    ~ResourceManager() override;

    bool ClassQueryFlag() const override { return true; }

    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }
    // The entries whose key equals the path with A-Z lowered; nothing else is normalised.
    Range GetPathRange(const std::string& path) const;
    // Loads what the asset's dependency entries reach: the scripts among them first, then the rest.
    void PreloadDependencies(int instanceID) const;

    // Keeps m_DependentAssets sorted by the instance ID of its objects (done after every read).
    void SortDependentAssets();

    Container m_Container;
    std::vector<ResourceManager_Dependency> m_DependentAssets;
};

ResourceManager* GetResourceManagerPtr();

// ---- Loading by path, as Resources offers it to scripts ------------------------------------------------

// The first asset of the path whose wrapper is of the class (or derives from it); for a prefab of
// another class, its own first component of the class (inactive ones included). Null when none.
ScriptingObjectPtr ResourcesLoad(const std::string& path, ScriptingClass klass);
// Every asset under the folder (or equal to the path) that fits the class, in key order, as
// instance IDs.
void ResourcesLoadAll(const std::string& path, ScriptingClass klass, std::vector<int>& instanceIDs);
// True when a key matches the folder path as LoadAll matches: same text ignoring case, and either
// the whole key, an empty path, a '/' next in the key, or a path ending in '/'.
bool ResourcePathMatchesFolder(const std::string& key, const std::string& path);
// Deletes the asset at once; its file mapping stays, so it can be loaded again. Game objects,
// components and asset bundles are refused with a logged error.
void ResourcesUnloadAsset(Object* object);

// Gives class 147 its implementation; before the class registry is initialised.
void RegisterResourceManagerClass();
