#include "Runtime/Animation/AvatarRootSearch.h"

#include <cstring>
#include <vector>

#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
void CollectDepthFirst(Transform& transform, std::vector<Transform*>& out)
{
    out.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectDepthFirst(transform.GetChild(i), out);
}
} // namespace

uint32_t ExtendPathHash(uint32_t registerValue, const char* name)
{
    if (registerValue != Crc32Begin())
        registerValue = Crc32Update(registerValue, "/", 1);
    return Crc32Update(registerValue, name, std::strlen(name));
}

int CountPathMatches(Transform& transform, const animcore::skeleton::Skeleton& skeleton, uint32_t node, uint32_t registerValue)
{
    const int children = transform.GetChildrenCount();
    if (children == 0)
        return 0;
    int matches = 0, matchedHere = 0;
    for (uint32_t j = node; j < skeleton.m_Count; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != int32_t(node))
            continue;
        // Children stored in skeleton order are found first.
        for (int step = 0; step < children; ++step)
        {
            Transform& child = transform.GetChild((matchedHere + step) % children);
            const uint32_t childRegister = ExtendPathHash(registerValue, child.GetName());
            if (Crc32Finish(childRegister) != skeleton.m_ID[j])
                continue;
            ++matchedHere;
            matches += 1 + CountPathMatches(child, skeleton, j, childRegister);
            break;
        }
    }
    return matches;
}

int CountNameMatches(Transform& transform, const uint32_t* nameIDs, uint32_t nameIDCount)
{
    int matches = 0;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        const char* name = transform.GetChild(i).GetName();
        const uint32_t hash = Crc32Finish(Crc32Update(Crc32Begin(), name, std::strlen(name)));
        for (uint32_t k = 0; k < nameIDCount; ++k)
            if (nameIDs[k] == hash)
                ++matches;
    }
    return matches;
}

Transform* FindAvatarRoot(const animcore::skeleton::Skeleton& skeleton, const uint32_t* nameIDs, uint32_t nameIDCount, Transform& start,
                          bool hasTransformHierarchy)
{
    std::vector<Transform*> candidates;
    CollectDepthFirst(start, candidates);
    const int count = int(candidates.size());
    Transform* best = nullptr;
    int bestScore = 0;
    for (int i = 0; i < count; ++i)
    {
        const int score = hasTransformHierarchy ? CountPathMatches(*candidates[size_t(i)], skeleton, 0, Crc32Begin())
                                                : CountNameMatches(*candidates[size_t(i)], nameIDs, nameIDCount);
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[size_t(i)];
        }
        if (bestScore >= count - 1 - i)
            break;
    }
    return best;
}
