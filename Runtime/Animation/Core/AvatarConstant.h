#pragma once
// The immutable description of one avatar: the model's skeleton with its bind and default poses and
// bone IDs, the optional humanoid rig with the maps between its skeleton and the avatar's, and the
// data for extracting root motion from one bone.
#include "Runtime/Animation/Core/Human.h"

class TolerantReadTransfer;

namespace animcore
{
namespace animation
{
struct AvatarConstant;
void AvatarConstantUpgrade(AvatarConstant& constant, int storedVersion, memory::Allocator& allocator);

struct AvatarConstant
{
    OffsetPtr<skeleton::Skeleton> m_AvatarSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<skeleton::SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<human::Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX;
    OffsetPtr<skeleton::Skeleton> m_RootMotionSkeleton;
    OffsetPtr<skeleton::SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    static constexpr int kVersion = 3;

    bool IsHuman() const { return !m_Human.IsNull() && !m_Human->m_Skeleton.IsNull() && m_Human->m_Skeleton->m_Count > 0; }

    DECLARE_BLOB_SERIALIZE(AvatarConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(m_DefaultPose, "m_DefaultPose");
        TransferBlobArray(m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray", transfer);
        transfer.Transfer(m_Human, "m_Human");
        TransferBlobArray(m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray", transfer);
        TransferBlobArray(m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray", transfer);
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.Transfer(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        TransferBlobArray(m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray", transfer);
        transfer.Align();
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        {
            // Conversions of older data run only in tolerant reading.
            if (transfer.IsOldVersion(2) && transfer.GetAllocator() != nullptr)
                AvatarConstantUpgrade(*this, transfer.IsOldVersion(1) ? 1 : 2, *transfer.GetAllocator());
        }
    }
};

// "m_Skeleton" and "m_SkeletonPose" of old data are the avatar skeleton and its pose.
void RegisterAvatarConstantRenames();

AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* skeletonPose, skeleton::SkeletonPose* defaultPose,
                                     human::Human* human, skeleton::Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX, memory::Allocator& allocator);
// Gives back the index arrays and the record; the parts belong to their creator.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

// For each node of a, the lowest node of b with the same ID, or -1.
void MapSkeletonNodes(const skeleton::Skeleton& a, const skeleton::Skeleton& b, int32_t* indices);
// target[index[i]] = i for every mapped i (a later node wins), the rest -1.
void ReverseIndexMap(const int32_t* index, uint32_t indexCount, int32_t* target, uint32_t targetCount);

// The upgrades of data stored by older versions, after a tolerant read.
void AvatarConstantUpgrade(AvatarConstant& constant, int storedVersion, memory::Allocator& allocator);
// Every index of the constant against what it indexes; rebuilds the reverse map of the human.
// False (logged once by the caller) when the constant cannot be used.
bool AvatarConstantIsValid(AvatarConstant& constant);
} // namespace animation
} // namespace animcore
