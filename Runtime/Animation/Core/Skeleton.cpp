#include "Runtime/Animation/Core/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/Utilities/Log.h"

namespace animcore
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
    // Parents precede their children; node 0 is the root. The verdicts of all nodes are gathered
    // without branches (damaged data is rare), two nodes to a vector: lanes (parent, axes, parent,
    // axes) against the bounds (i, axes count, i + 1, axes count).
    static_assert(sizeof(Node) == 8 && offsetof(Node, m_AxesId) == 4, "a node is a parent and an axes index");
    typedef int32_t Lanes __attribute__((vector_size(16)));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(skeleton.m_Node.Get());
    const uint32_t count = skeleton.m_Count;
    const int32_t axes = int32_t(skeleton.m_AxesCount);
    const Lanes lowest = {-1, -1, -1, -1};
    const Lanes step = {4, 0, 4, 0};
    Lanes upper0 = {0, axes, 1, axes};
    Lanes upper1 = {2, axes, 3, axes};
    Lanes failed0 = {}, failed1 = {};
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4, bytes += 4 * sizeof(Node))
    {
        Lanes a, b;
        std::memcpy(&a, bytes, 16);
        std::memcpy(&b, bytes + 16, 16);
        failed0 |= (a < lowest) | (a >= upper0);
        failed1 |= (b < lowest) | (b >= upper1);
        upper0 += step;
        upper1 += step;
    }
    const Lanes failed = failed0 | failed1;
    int valid = int((failed[0] | failed[1] | failed[2] | failed[3]) == 0);
    const Node* nodes = skeleton.m_Node.Get();
    for (; i < count; ++i)
        valid &= int(nodes[i].m_ParentId >= -1) & int(nodes[i].m_ParentId < int32_t(i)) & int(nodes[i].m_AxesId >= -1) & int(nodes[i].m_AxesId < axes);
    return valid != 0;
}
int32_t FindSkeletonNode(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (skeleton.m_ID[i] == id)
            return int32_t(i);
    return -1;
}

void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index)
{
    for (uint32_t i = 0; i < count && i < source.m_Count; ++i)
        if (index[i] >= 0 && uint32_t(index[i]) < destination.m_Count)
            destination.m_X[uint32_t(index[i])] = source.m_X[i];
}

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const uint32_t n = std::min({skeleton.m_Count, local.m_Count, global.m_Count});
    if (n == 0)
        return;
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < n; ++i)
    {
        const int32_t parent = skeleton.m_Node[i].m_ParentId;
        global.m_X[i] = parent >= 0 ? xform_ops::Mul(global.m_X[uint32_t(parent)], local.m_X[i]) : local.m_X[i];
    }
}

void SkeletonPoseLocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop)
{
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    if (parent == -1)
    {
        global.m_X[uint32_t(node)] = local.m_X[uint32_t(node)];
        return;
    }
    if (node != stop)
        SkeletonPoseLocalToGlobalChain(skeleton, local, global, parent, stop);
    global.m_X[uint32_t(node)] = xform_ops::Mul(global.m_X[uint32_t(parent)], local.m_X[uint32_t(node)]);
}

void SkeletonPoseLocalToGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop)
{
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    if (parent == -1)
    {
        global.m_X[uint32_t(node)].q = local.m_X[uint32_t(node)].q;
        return;
    }
    if (node != stop)
        SkeletonPoseLocalToGlobalRotationChain(skeleton, local, global, parent, stop);
    global.m_X[uint32_t(node)].q =
        xform_ops::QuatNormalize(xform_ops::QuatMul(global.m_X[uint32_t(parent)].q, local.m_X[uint32_t(node)].q));
}

void SkeletonPoseGlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop)
{
    for (;;)
    {
        const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
        if (parent == -1)
        {
            local.m_X[uint32_t(node)] = global.m_X[uint32_t(node)];
            return;
        }
        local.m_X[uint32_t(node)] = xform_ops::InvMul(global.m_X[uint32_t(parent)], global.m_X[uint32_t(node)]);
        if (node == stop)
            return;
        node = parent;
    }
}

void SkeletonPoseGlobalToLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop)
{
    for (;;)
    {
        const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
        if (parent == -1)
        {
            local.m_X[uint32_t(node)].q = global.m_X[uint32_t(node)].q;
            return;
        }
        local.m_X[uint32_t(node)].q = xform_ops::QuatNormalize(
            xform_ops::QuatMul(xform_ops::QuatConj(global.m_X[uint32_t(parent)].q), global.m_X[uint32_t(node)].q));
        if (node == stop)
            return;
        node = parent;
    }
}
} // namespace skeleton

namespace xform_ops
{
math::float4 QuatMul(const math::float4& a, const math::float4& b)
{
    return math::float4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

math::float4 QuatConj(const math::float4& q) { return math::float4(-q.x, -q.y, -q.z, q.w); }

math::float4 QuatNormalize(const math::float4& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(lengthSquared > 0) || !std::isfinite(lengthSquared))
        return math::float4(0, 0, 0, 1);
    float r = 1.0f / std::sqrt(lengthSquared);
    r = r * (1.5f - 0.5f * lengthSquared * r * r);
    r = r * (1.5f - 0.5f * lengthSquared * r * r);
    return math::float4(q.x * r, q.y * r, q.z * r, q.w * r);
}

math::float4 Rotate(const math::float4& q, const math::float4& v)
{
    const math::float4 p = QuatMul(QuatMul(q, math::float4(v.x, v.y, v.z, 0)), QuatConj(q));
    return math::float4(p.x, p.y, p.z, 0);
}

math::xform Mul(const math::xform& parent, const math::xform& local)
{
    math::xform out;
    const math::float4 scaled(parent.s.x * local.t.x, parent.s.y * local.t.y, parent.s.z * local.t.z, 0);
    const math::float4 rotated = Rotate(parent.q, scaled);
    out.t = math::float4(parent.t.x + rotated.x, parent.t.y + rotated.y, parent.t.z + rotated.z, 0);
    out.q = QuatNormalize(QuatMul(parent.q, local.q));
    out.s = math::float4(parent.s.x * local.s.x, parent.s.y * local.s.y, parent.s.z * local.s.z, parent.s.w * local.s.w);
    return out;
}

math::xform InvMul(const math::xform& parent, const math::xform& global)
{
    auto divide = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    math::xform out;
    const math::float4 delta(global.t.x - parent.t.x, global.t.y - parent.t.y, global.t.z - parent.t.z, 0);
    const math::float4 rotated = Rotate(QuatConj(parent.q), delta);
    out.t = math::float4(divide(rotated.x, parent.s.x), divide(rotated.y, parent.s.y), divide(rotated.z, parent.s.z), 0);
    out.q = QuatNormalize(QuatMul(QuatConj(parent.q), global.q));
    out.s = math::float4(divide(global.s.x, parent.s.x), divide(global.s.y, parent.s.y), divide(global.s.z, parent.s.z),
                         divide(global.s.w, parent.s.w));
    return out;
}
} // namespace xform_ops
} // namespace animcore
