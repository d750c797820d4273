#include "Runtime/Mono/ResourcePathLookup.h"

#include <algorithm>
#include <set>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/PersistentManager.h"

std::pair<ResourceContainer::const_iterator, ResourceContainer::const_iterator>
GetResourcePathRange(const ResourceContainer& container, const std::string& path)
{
    std::string lower = path;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return container.equal_range(lower);
}

namespace
{
int ClassOfDependency(int instanceID)
{
    if (Object* loaded = FindObjectInRegistry(instanceID))
        return loaded->GetClassID();
    PersistentManager* persistent = GetPersistentManagerPtr();
    return persistent != nullptr ? persistent->GetSerializedClassID(instanceID) : -1;
}

void CollectDependencies(const ResourceDependencyTable& table, int id, std::set<int>& visited, bool scriptsOnly)
{
    if (visited.count(id))
        return;
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const ResourceDependencyEntry& e, int value) { return e.object < value; });
    if (it == table.end() || it->object != id)
        return;
    visited.insert(id);
    for (int dependency : it->dependencies)
    {
        if (!scriptsOnly || ClassOfDependency(dependency) == ClassID_MonoScript)
            DerefInstanceID(dependency);
        CollectDependencies(table, dependency, visited, scriptsOnly);
    }
}
} // namespace

void PreloadResourceDependencies(const ResourceDependencyTable& table, int instanceID)
{
    std::set<int> scripts;
    CollectDependencies(table, instanceID, scripts, true);
    std::set<int> all;
    CollectDependencies(table, instanceID, all, false);
}
