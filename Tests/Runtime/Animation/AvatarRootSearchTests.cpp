#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"

using namespace animcore;

namespace
{
// Hips, Hips/Spine, Hips/Spine/Head, Hips/LeftLeg below the root node; IDs are path hashes.
skeleton::Skeleton* MakeSkeleton(memory::Allocator& a, uint32_t count = 5)
{
    static const char* paths[] = {"", "Hips", "Hips/Spine", "Hips/Spine/Head", "Hips/LeftLeg"};
    static const int32_t parents[] = {-1, 0, 1, 2, 1};
    skeleton::Skeleton* s = skeleton::CreateSkeleton(count, 0, a);
    for (uint32_t i = 0; i < count; ++i)
    {
        s->m_Node[i].m_ParentId = parents[i];
        s->m_ID[i] = AnimationNameHash(paths[i]);
    }
    return s;
}

Transform* Make(const char* name, Transform* parent)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    Transform* t = static_cast<Transform*>(go->GetTransform());
    if (parent != nullptr)
        t->SetParent(parent);
    return t;
}

// Character / Model / Hips / {Spine / Head, LeftLeg}, and a second full copy, Model2, after it.
struct Character
{
    Character()
    {
        root = Make("Character", nullptr);
        for (const char* name : {"Model", "Model2"})
        {
            Transform* model = Make(name, root);
            models.push_back(model);
            Transform* hips = Make("Hips", model);
            spines.push_back(Make("Spine", hips));
            Make("Head", spines.back());
            Make("LeftLeg", hips);
        }
    }
    ~Character() { DestroyObjectChecked(&root->GetGameObject()); }
    Transform* root;
    std::vector<Transform*> models, spines;
};
} // namespace

TEST(AvatarRootSearch, TheBestMatchingSubtreeFirstInDepthFirstOrder)
{
    memory::ChainedAllocator allocator;
    skeleton::Skeleton& full = *MakeSkeleton(allocator);
    Character character;
    // Both models hold the whole skeleton: the first one found wins.
    EXPECT_EQ(FindAvatarRoot(full, nullptr, 0, *character.root, true), character.models[0]);
    EXPECT_EQ(CountPathMatches(*character.models[0], full, 0, 0xFFFFFFFFu), 4);
    // Starting at a model, the model itself.
    EXPECT_EQ(FindAvatarRoot(full, nullptr, 0, *character.models[1], true), character.models[1]);
    // A renamed bone loses itself and what hangs below it.
    character.spines[0]->GetGameObject().SetName("Torso");
    EXPECT_EQ(CountPathMatches(*character.models[0], full, 0, 0xFFFFFFFFu), 2);
    EXPECT_EQ(FindAvatarRoot(full, nullptr, 0, *character.root, true), character.models[1]);
    // A skeleton of the root node alone matches nothing.
    memory::ChainedAllocator small;
    EXPECT_EQ(FindAvatarRoot(*MakeSkeleton(small, 1), nullptr, 0, *character.root, true), nullptr);
}

TEST(AvatarRootSearch, OptimizedHierarchiesMatchChildNames)
{
    Character character;
    const uint32_t names[] = {AnimationNameHash("Hips"), AnimationNameHash("Spine"), AnimationNameHash("Head"), AnimationNameHash("LeftLeg")};
    memory::ChainedAllocator allocator;
    skeleton::Skeleton& full = *MakeSkeleton(allocator);
    EXPECT_EQ(CountNameMatches(*character.models[0], names, 4), 1);
    Transform* hips = &character.models[0]->GetChild(0);
    EXPECT_EQ(CountNameMatches(*hips, names, 4), 2);
    EXPECT_EQ(FindAvatarRoot(full, names, 4, *character.root, false), hips);
    EXPECT_EQ(FindAvatarRoot(full, names, 0, *character.root, false), nullptr);
}
