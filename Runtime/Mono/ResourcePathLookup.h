#pragma once
// The lookups that resource loading by path needs of the resource manager's tables: its container
// (lower-case path -> object instance ID) and its dependency table (sorted by object instance ID).
// The resource manager owns the tables and answers its path and dependency requests through these.

#include <map>
#include <string>
#include <utility>
#include <vector>

typedef std::multimap<std::string, int> ResourceContainer;

struct ResourceDependencyEntry
{
    int object;
    std::vector<int> dependencies;
};
typedef std::vector<ResourceDependencyEntry> ResourceDependencyTable;

// [first, last) of the entries whose key equals the path with A-Z lowered.
std::pair<ResourceContainer::const_iterator, ResourceContainer::const_iterator>
GetResourcePathRange(const ResourceContainer& container, const std::string& path);

// Loads what the object depends on: every script (however deep) first, then everything else; each
// object is visited once per pass.
void PreloadResourceDependencies(const ResourceDependencyTable& table, int instanceID);
