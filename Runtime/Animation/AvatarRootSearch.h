#pragma once
// Finding the avatar root below an animator: the transform (the animator's own or one below it)
// whose hierarchy matches the avatar's skeleton best, by full paths when the hierarchy keeps its
// transforms and by child names when it is optimized.
#include <cstdint>

class Transform;
namespace animcore
{
namespace skeleton
{
struct Skeleton;
}
} // namespace animcore

// The running CRC register of a path extended by one name ("/" first, except at the first level).
uint32_t ExtendPathHash(uint32_t registerValue, const char* name);
// Skeleton nodes matched below node (transform standing for it; register its path's register).
int CountPathMatches(Transform& transform, const animcore::skeleton::Skeleton& skeleton, uint32_t node, uint32_t registerValue);
// Direct children of the transform whose name hash is one of the IDs.
int CountNameMatches(Transform& transform, const uint32_t* nameIDs, uint32_t nameIDCount);
// The best match at or below start; null when nothing matches.
Transform* FindAvatarRoot(const animcore::skeleton::Skeleton& skeleton, const uint32_t* nameIDs, uint32_t nameIDCount, Transform& start,
                          bool hasTransformHierarchy);
