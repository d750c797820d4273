#pragma once
// The character tests' skinned parts: a part over a mesh with its bones by name, each bone's parent
// ("" for the root) and the bone indices its vertices name. The caller sets the bounds and the
// effect node where a test needs them.

#include "Game/Characters/ModelAssets.h"

#include <cstdint>
#include <vector>

namespace CharacterTest
{
inline System::Ref<Game::SkinnedPartAsset> SkinnedPart(const System::Ref<ZorvoEngine::Mesh>& mesh, const std::vector<const char*>& names,
                                                       const std::vector<const char*>& parents, const std::vector<int32_t>& indices)
{
    System::Ref<Game::SkinnedPartAsset> part = ZorvoEngine::ScriptableObject::CreateInstance<Game::SkinnedPartAsset>();
    part->mesh = mesh;
    part->boneNames = Game::NameList::New();
    for (const char* name : names)
        part->boneNames->Add(System::String::New(name));
    part->parentNames = Game::NameList::New();
    for (const char* parent : parents)
        part->parentNames->Add(System::String::New(parent));
    part->boneIndices = Game::IntList::New();
    for (int32_t index : indices)
        part->boneIndices->Add(index);
    return part;
}
} // namespace CharacterTest
