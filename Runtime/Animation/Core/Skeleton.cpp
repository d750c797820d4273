#include "Runtime/Animation/Core/Skeleton.h"

#include <algorithm>

#include "Runtime/Utilities/Log.h"

namespace mecanim
{
namespace skeleton
{
void ReportSkeletonCountMismatch(uint32_t nodes, uint32_t ids)
{
    ErrorString(Format("A skeleton's stored node and ID arrays do not match (%u nodes, %u IDs); the skeleton is dropped.", nodes, ids));
}

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = memory::AllocateDefault<Skeleton>(allocator);
    if (skeleton == nullptr)
        return nullptr;
    skeleton->m_Count = nodeCount;
    skeleton->m_Node.Set(memory::AllocateArray<Node>(allocator, nodeCount));
    skeleton->m_ID.Set(memory::AllocateArray<uint32_t>(allocator, nodeCount));
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(memory::AllocateArray<Axes>(allocator, axesCount));
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    allocator.Deallocate(skeleton->m_Node.Get());
    allocator.Deallocate(skeleton->m_ID.Get());
    allocator.Deallocate(skeleton->m_AxesArray.Get());
    allocator.Deallocate(skeleton);
}

SkeletonPose* CreateSkeletonPose(uint32_t count, memory::Allocator& allocator)
{
    SkeletonPose* pose = memory::AllocateDefault<SkeletonPose>(allocator);
    if (pose == nullptr)
        return nullptr;
    pose->m_Count = count;
    pose->m_X.Set(memory::AllocateArray<math::xform>(allocator, count));
    return pose;
}

SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    return CreateSkeletonPose(skeleton != nullptr ? skeleton->m_Count : 0, allocator);
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

void SkeletonCopy(const Skeleton* source, Skeleton* destination)
{
    uint32_t nodes = std::min(source->m_Count, destination->m_Count);
    for (uint32_t i = 0; i < nodes; ++i)
    {
        destination->m_Node[i] = source->m_Node[i];
        destination->m_ID[i] = source->m_ID[i];
    }
    uint32_t axes = std::min(source->m_AxesCount, destination->m_AxesCount);
    for (uint32_t i = 0; i < axes; ++i)
        destination->m_AxesArray[i] = source->m_AxesArray[i];
}

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination)
{
    uint32_t count = std::min(source->m_Count, destination->m_Count);
    for (uint32_t i = 0; i < count; ++i)
        destination->m_X[i] = source->m_X[i];
}

bool SkeletonIsValid(const Skeleton& skeleton)
{
    if (skeleton.m_Count != 0 && (skeleton.m_Node.IsNull() || skeleton.m_ID.IsNull()))
        return false;
    if (skeleton.m_AxesCount != 0 && skeleton.m_AxesArray.IsNull())
        return false;
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const Node& node = skeleton.m_Node[i];
        // Parents precede their children; node 0 is the root.
        if (node.m_ParentId < -1 || node.m_ParentId >= int32_t(i))
            return false;
        if (node.m_AxesId < -1 || node.m_AxesId >= int32_t(skeleton.m_AxesCount))
            return false;
    }
    return true;
}
} // namespace skeleton
} // namespace mecanim
