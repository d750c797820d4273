#pragma once
// The game sample's window prefabs in a benchmark process: the descriptions of sample content files
// (with the shared templates and the sample's own) built in memory against the stored layouts of the
// classes this process holds, the bundle's serialized file written to a temporary folder and loaded
// by the engine, its prefab answered by asset path. The temporary folder is removed when the
// program ends.

#include "Platform/Managed/Object.h"

#include <string>
#include <vector>

namespace ZorvoEngine
{
class GameObject;
}

namespace SamplePrefabs
{
// The prefab "asset" of the bundle "bundle" that the sample files (in Tools/GameSample/Content, the
// ones whose templates it uses too) describe; null with the reason in error. The engine must have
// been started.
System::Ref<ZorvoEngine::GameObject> Load(const std::vector<std::string>& files, const std::string& bundle, const std::string& asset,
                                          std::string* error);
} // namespace SamplePrefabs
