#include "Runtime/Animation/Avatar.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cstring>

#include "Runtime/Animation/Core/AvatarConstant.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Serialization/BlobWrite.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

using animcore::animation::AvatarConstant;

IMPLEMENT_OBJECT_CLASS(Avatar)

namespace
{
// Room for the records an avatar without a human reads beyond its stored blob size (about 900
// bytes with their alignment).
constexpr size_t kDefaultRecordRoom = 2048;
} // namespace

Avatar::Avatar(int memLabel) : NamedObject(memLabel), m_Allocator(4096), m_Avatar(nullptr), m_AvatarSize(0), m_Users(this) {}

Avatar::~Avatar()
{
    m_Users.Clear();
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::CleanupBeforeDestroy()
{
    m_Users.SendMessage(kOnDidModifyAvatar);
    NamedObject::CleanupBeforeDestroy();
}

void Avatar::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    m_Users.SendMessage(kOnDidModifyAvatar);
}

bool Avatar::IsHuman() const { return m_Avatar != nullptr && m_Avatar->IsHuman(); }

void Avatar::CheckConsistency()
{
    if (m_Avatar == nullptr || !m_Avatar->IsHuman() || m_Avatar->m_AvatarSkeleton.IsNull())
        return;
    const animcore::skeleton::Skeleton& humanSkeleton = *m_Avatar->m_Human->m_Skeleton;
    const animcore::skeleton::Skeleton& avatarSkeleton = *m_Avatar->m_AvatarSkeleton;
    const uint32_t nodes = humanSkeleton.m_Count;
    if (m_Avatar->m_HumanSkeletonIndexCount != nodes)
    {
        int32_t* indices = memory::AllocateArray<int32_t>(m_Allocator, nodes);
        animcore::animation::MapSkeletonNodes(humanSkeleton, avatarSkeleton, indices);
        m_Avatar->m_HumanSkeletonIndexArray.Set(indices);
        m_Avatar->m_HumanSkeletonIndexCount = nodes;
        // The reverse map follows the new one.
        const uint32_t avatarNodes = avatarSkeleton.m_Count;
        int32_t* reverse = memory::AllocateArray<int32_t>(m_Allocator, avatarNodes);
        if (reverse != nullptr)
            animcore::animation::ReverseIndexMap(indices, nodes, reverse, avatarNodes);
        m_Avatar->m_HumanSkeletonReverseIndexArray.Set(reverse);
        m_Avatar->m_HumanSkeletonReverseIndexCount = avatarNodes;
    }
}

void Avatar::SetAvatarConstant(AvatarConstant& constant)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWrite write(blob, 0, -2);
    write.WriteRecord(constant, 16);
    // What the users built over the old constant points into it: they drop it (finishing their
    // jobs) before it goes, and bind again to the new one on their next use.
    m_Users.SendMessage(kOnDidModifyAvatar);
    memory::ChainedAllocator previous;
    previous.TakeBlocks(m_Allocator);
    m_Allocator.Reserve(blob.size());
    void* placed = m_Allocator.Allocate(blob.size(), 16);
    std::memcpy(placed, blob.data(), blob.size());
    m_Avatar = static_cast<AvatarConstant*>(placed);
    m_AvatarSize = uint32_t(blob.size());
    // Users drop their link when told: one linked now bound again while it was told, to the old
    // constant. Told once more (the old constant still there), it binds to the new one.
    if (m_Users.GetCount() != 0)
        m_Users.SendMessage(kOnDidModifyAvatar);
}

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    // Stored data is read into the constant in place: an avatar in use tells its users first, as
    // they may still read it (PostLoad tells them again once the data is there).
    if constexpr (TransferFunction::IsReading())
        m_Users.SendMessage(kOnDidModifyAvatar);
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        AvatarConstant sample;
        transfer.Transfer(sample, "m_Avatar");
    }
    else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        if (m_Avatar == nullptr)
        {
            // A stored size far beyond what is left to read is not trusted for one block. The block
            // also holds what the size does not count: the default records that null pointers read
            // as (a human without bones and its hands, the root-motion skeleton), and the alignment
            // slack of each allocation.
            if constexpr (TransferFunction::IsReading())
                if (uint64_t(m_AvatarSize) <= 4 * uint64_t(transfer.GetCache().BytesRemaining()))
                    m_Allocator.Reserve(size_t(m_AvatarSize) + kDefaultRecordRoom);
            m_Avatar = memory::AllocateDefault<AvatarConstant>(m_Allocator);
        }
        memory::Allocator* previous = transfer.GetAllocator();
        transfer.SetAllocator(&m_Allocator);
        transfer.Transfer(*m_Avatar, "m_Avatar");
        transfer.SetAllocator(previous);
        if constexpr (TransferFunction::IsReading())
        {
            if (!animcore::animation::AvatarConstantIsValid(*m_Avatar))
            {
                ErrorStringObject(Format("The avatar '%s' holds damaged data and is dropped.", GetName()), GetInstanceID());
                m_Avatar = nullptr;
                m_Allocator.Reset();
            }
        }
    }
    if constexpr (TransferFunction::IsReading())
        m_TOS.clear();
    transfer.Transfer(m_TOS, "m_TOS");
}

IMPLEMENT_OBJECT_SERIALIZE(Avatar)

void RegisterAvatarClass()
{
    SetClassImplementation(ClassID_Avatar, &Avatar::ProduceInstance, int(sizeof(Avatar)), [] { animcore::animation::RegisterAvatarConstantRenames(); });
}
