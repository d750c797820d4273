#pragma once
// The bone hierarchy of a model as the animation runtime sees it, and a pose of it: blob records
// made from an allocator, read from avatar data and copied into blobs.
#include "Runtime/Animation/Core/Blob.h"
#include "Runtime/Animation/Core/Float4.h"

namespace animcore
{
namespace skeleton
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Node)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

// The minimum defaults to +1 and the maximum to -1.
struct Limit
{
    math::float4 m_Min{1, 1, 1, 1};
    math::float4 m_Max{-1, -1, -1, -1};

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Limit)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

struct Axes
{
    math::float4 m_PreQ{0, 0, 0, 1};
    math::float4 m_PostQ{0, 0, 0, 1};
    math::float4 m_Sgn{1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1.0f;
    int32_t m_Type = 3; // stored as "unsigned int"

    DECLARE_BLOB_SERIALIZE(Axes)
    // Stored as its first 88 bytes (the rest is alignment padding).
    static constexpr bool kPackedTransfer = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(reinterpret_cast<uint32_t&>(m_Type), "m_Type");
    }
};

// m_Node and m_ID share the node count.
struct Skeleton
{
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    DECLARE_BLOB_SERIALIZE(Skeleton)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<math::xform> m_X;

    DECLARE_BLOB_SERIALIZE(SkeletonPose)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(m_Count, m_X, "m_X", transfer);
    }
};

// Reports a skeleton whose stored node and ID arrays differ in length (the skeleton is emptied).
void ReportSkeletonCountMismatch(uint32_t nodes, uint32_t ids);

template<class TransferFunction>
void Skeleton::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        // Both arrays are read with counts of their own, then checked against each other.
        TransferBlobArray(m_Count, m_Node, "m_Node", transfer);
        uint32_t idCount = m_Count;
        TransferBlobArray(idCount, m_ID, "m_ID", transfer);
        if (idCount != m_Count || (m_Count != 0 && (m_Node.IsNull() || m_ID.IsNull())))
        {
            ReportSkeletonCountMismatch(m_Node.IsNull() ? 0 : m_Count, m_ID.IsNull() ? 0 : idCount);
            m_Count = 0;
            m_Node.Reset();
            m_ID.Reset();
        }
    }
    else
    {
        TransferBlobArray(m_Count, m_Node, "m_Node", transfer);
        TransferBlobArray(m_Count, m_ID, "m_ID", transfer, true);
    }
    TransferBlobArray(m_AxesCount, m_AxesArray, "m_AxesArray", transfer);
}

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator);
SkeletonPose* CreateSkeletonPose(uint32_t count, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
// Into storage made with the same counts.
void SkeletonCopy(const Skeleton* source, Skeleton* destination);
// The first min(source, destination) transforms.
void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination);

// Whether a skeleton read from data can be used: parents before children, axes in range.
bool SkeletonIsValid(const Skeleton& skeleton);

// The first node with that identifier, or -1.
int32_t FindSkeletonNode(const Skeleton& skeleton, uint32_t id);
// destination[index[i]] = source[i] for i < count.
void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index);
// global[0] = local[0]; every other node: its parent's global composed with its local.
void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
// One node's global transform through its ancestors up to the stop node (whose parent's global is
// taken as it stands).
void SkeletonPoseLocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop);
void SkeletonPoseLocalToGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                                            int32_t stop);
// Local transforms from the node up to and including the stop node; local and global may be one pose.
void SkeletonPoseGlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop);
void SkeletonPoseGlobalToLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                                            int32_t stop);
} // namespace skeleton

namespace xform_ops
{
// Parent composed with local: t = P.t + rotate(P.q, P.s x L.t), q = normalize(P.q L.q), s = P.s x L.s.
math::xform Mul(const math::xform& parent, const math::xform& local);
// The local of a global under its parent (a zero parent scale component gives 0 there).
math::xform InvMul(const math::xform& parent, const math::xform& global);
math::float4 QuatMul(const math::float4& a, const math::float4& b);
math::float4 QuatConj(const math::float4& q);
math::float4 QuatNormalize(const math::float4& q);
math::float4 Rotate(const math::float4& q, const math::float4& v);
} // namespace xform_ops

namespace skeleton
{
} // namespace skeleton
} // namespace animcore
