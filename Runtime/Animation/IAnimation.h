#pragma once
// What the engine core and the renderers ask of the animation module without knowing its types:
// which node of an animator's avatar skeleton stands for each bone of a skinned mesh, where custom
// animation bindings are registered, and which job fence guards an animator's results. The
// module publishes its one instance in the engine's animation slot (GetIAnimation).
#include <cstdint>

#include "Runtime/Threads/JobQueue.h"

class Object;
class IAnimationBinding;

class IAnimation
{
public:
    IAnimation() = default;
    IAnimation(const IAnimation&) = delete;
    IAnimation& operator=(const IAnimation&) = delete;
    virtual ~IAnimation() = default;

    // Node indexes (65535 for one not found) of the bone hashes in the animator's avatar skeleton;
    // false when the animator keeps its transforms, has no skeleton, or a bone is not found (logged).
    virtual bool MapBonesToAvatarSkeleton(Object& animator, const uint32_t* boneHashes, int count, uint16_t* nodeIndices) = 0;
    virtual void RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding) = 0;
    // Work that reads the animator's results is scheduled after this fence and stores its own here.
    virtual JobFence& GetAnimatorJobFence(Object& animator) = 0;
};
