#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Core/AvatarConstant.h"
#include "Runtime/Serialization/BlobWrite.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/LogCapture.h"

using namespace animcore;

namespace
{
// A three-bone chain with IDs 10, 20, 30; bone 1 has axes.
skeleton::Skeleton* MakeChain(memory::Allocator& allocator, uint32_t firstID = 10)
{
    skeleton::Skeleton* s = skeleton::CreateSkeleton(3, 1, allocator);
    for (uint32_t i = 0; i < 3; ++i)
    {
        s->m_Node[i].m_ParentId = int32_t(i) - 1;
        s->m_ID[i] = firstID + 10 * i;
    }
    s->m_Node[1].m_AxesId = 0;
    s->m_AxesArray[0].m_Length = 2.0f;
    return s;
}


template<class T>
void ReadRecord(T& record, const dynamic_array<uint8_t>& bytes, memory::Allocator& allocator)
{
    MemoryCacheReader source(bytes);
    ReadTransfer read;
    read.SetAllocator(&allocator);
    read.GetCache().Init(&source, 0, bytes.size());
    read.Transfer(record, "Base");
    read.GetCache().End();
}

template<class T>
void ReadTolerant(T& record, TypeTree& tree, const dynamic_array<uint8_t>& bytes, memory::Allocator& allocator)
{
    MemoryCacheReader source(bytes);
    TolerantReadTransfer read;
    read.SetAllocator(&allocator);
    read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
    read.GetCache().Init(&source, 0, bytes.size());
    read.Transfer(record, "Base");
    read.GetCache().End();
}

// Stored data of an older layout: a field list with its own names, written with its type tree.
struct StoredData
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
};

template<class T>
StoredData Store(T& record, int version = 0)
{
    StoredData stored;
    TypeTreeBuildTransfer build(stored.tree, 0);
    build.Transfer(record, "Base");
    stored.bytes = WriteBase(record);
    if (version != 0)
        stored.tree.Nodes()[0].m_Version = int16_t(version);
    return stored;
}
// An avatar constant stored under its old field names.
struct OldAvatar
{
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
    DECLARE_BLOB_SERIALIZE(AvatarConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Skeleton, "m_Skeleton");
        transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
    }
};
} // namespace

TEST(AnimationRecords, SkeletonDefaultsCopiesAndStoredForms)
{
    memory::ChainedAllocator chain;
    skeleton::Skeleton* s = MakeChain(chain);
    skeleton::Skeleton* empty = skeleton::CreateSkeleton(0, 0, chain);
    EXPECT_TRUE(empty->m_Node.IsNull());
    EXPECT_TRUE(empty->m_AxesArray.IsNull());
    skeleton::Skeleton* fresh = skeleton::CreateSkeleton(2, 0, chain);
    EXPECT_EQ(fresh->m_Node[1].m_ParentId, -1);
    EXPECT_EQ(fresh->m_Node[1].m_AxesId, -1);
    EXPECT_EQ(fresh->m_ID[1], 0u);
    const skeleton::Axes axes;
    EXPECT_EQ(axes.m_Limit.m_Min, math::float4(1, 1, 1, 1));
    EXPECT_EQ(axes.m_Limit.m_Max, math::float4(-1, -1, -1, -1));
    EXPECT_EQ(axes.m_Type, 3);

    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(s, chain);
    ASSERT_EQ(pose->m_Count, 3u);
    EXPECT_EQ(pose->m_X[2], math::xform());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pose->m_X.Get()) % 16, 0u);
    EXPECT_TRUE(skeleton::CreateSkeletonPose(empty, chain)->m_X.IsNull());

    // Round trip in stream order.
    dynamic_array<uint8_t> bytes = WriteBase(*s);
    skeleton::Skeleton* read = memory::AllocateDefault<skeleton::Skeleton>(chain);
    ReadRecord(*read, bytes, chain);
    ASSERT_EQ(read->m_Count, 3u);
    EXPECT_EQ(read->m_ID[2], 30u);
    EXPECT_EQ(read->m_Node[2].m_ParentId, 1);
    ASSERT_EQ(read->m_AxesCount, 1u);
    EXPECT_EQ(read->m_AxesArray[0].m_Length, 2.0f);
    EXPECT_TRUE(skeleton::SkeletonIsValid(*read));

    // Node and ID counts that differ drop the skeleton.
    int32_t five = 5;
    std::memcpy(bytes.data() + 4 + 3 * 8, &five, 4);
    LogCapture log;
    skeleton::Skeleton* bad = memory::AllocateDefault<skeleton::Skeleton>(chain);
    ReadRecord(*bad, bytes, chain);
    EXPECT_EQ(bad->m_Count, 0u);
    EXPECT_EQ(log.Size(), 1u);

    // The stored tree of a skeleton.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(*s, "Base");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_ID").Type(), "vector");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_AxesArray.Array.data.m_Type").Type(), "unsigned int");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_AxesArray.Array.data.m_Limit").Type(), "Limit");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "m_Node.Array.data").Type(), "Node");
    // Arrays of axes, handles and colliders are read one stored record per copy: their stored sizes.
    EXPECT_EQ(size_t(FindTypeTreeChildByPath(tree.Root(), "m_AxesArray.Array.data").ByteSize()), 88u);
    EXPECT_EQ(PackedRecordStoredSize<skeleton::Axes>(), 88u);
    EXPECT_EQ(PackedRecordStoredSize<human::Handle>(), 56u);
    EXPECT_EQ(PackedRecordStoredSize<human::Collider>(), 80u);

    // Parents must precede children.
    s->m_Node[1].m_ParentId = 2;
    EXPECT_FALSE(skeleton::SkeletonIsValid(*s));
    s->m_Node[1].m_ParentId = 0;
    s->m_Node[1].m_AxesId = 1;
    EXPECT_FALSE(skeleton::SkeletonIsValid(*s));
}

// Every node's indexes are checked, whichever group of nodes it falls in: an 11-node skeleton with
// 6 axes, each node in turn given a parent or axes index just outside its bounds (invalid) or on
// them (valid).
TEST(AnimationRecords, SkeletonChecksEveryNodesIndexesAtTheirBounds)
{
    memory::ChainedAllocator chain;
    skeleton::Skeleton* s = skeleton::CreateSkeleton(11, 6, chain);
    auto reset = [s] {
        for (uint32_t i = 0; i < 11; ++i)
        {
            s->m_Node[i].m_ParentId = int32_t(i) - 1;
            s->m_Node[i].m_AxesId = int32_t(i % 6);
        }
    };
    reset();
    ASSERT_TRUE(skeleton::SkeletonIsValid(*s));
    struct Case
    {
        bool parent;
        int32_t offset; // from the node's index (parents) or from the axes count (axes)
        bool absolute;  // the value itself instead
        bool valid;
    } cases[] = {
        {true, 0, false, false}, {true, -1, false, true}, {true, -2, true, false}, {true, -1, true, true},
        {false, 0, false, false}, {false, -1, false, true}, {false, -2, true, false}, {false, -1, true, true},
    };
    for (int32_t node = 0; node < 11; ++node)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "node " << node << (c.parent ? " parent " : " axes ") << c.offset);
            reset();
            const int32_t value = c.absolute ? c.offset : (c.parent ? node : 6) + c.offset;
            (c.parent ? s->m_Node[node].m_ParentId : s->m_Node[node].m_AxesId) = value;
            EXPECT_EQ(skeleton::SkeletonIsValid(*s), c.valid);
        }
}

TEST(AnimationRecords, HumanDefaultsAndRoundTrip)
{
    memory::ChainedAllocator chain;
    human::Human* h = memory::AllocateDefault<human::Human>(chain);
    for (int i = 0; i < human::kLastBone; ++i)
    {
        EXPECT_EQ(h->m_HumanBoneIndex[i], -1);
        EXPECT_EQ(h->m_ColliderIndex[i], -1);
    }
    float sum = 0.0f;
    const float masses[24] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f, 0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};
    for (float m : masses)
        sum += m;
    EXPECT_EQ(sum, 82.499992f);
    EXPECT_EQ(h->m_HumanBoneMass[human::kChest], 24.0f / sum);
    EXPECT_NEAR(h->m_HumanBoneMass[human::kChest], 0.2909f, 1e-4f);
    EXPECT_EQ(h->m_HumanBoneMass[human::kHips], 12.0f / sum);
    EXPECT_EQ(h->m_HumanBoneMass[human::kJaw], 0.0f);
    EXPECT_EQ(h->m_ArmStretch, 0.05f);
    EXPECT_EQ(h->m_HandlesCount, 0u);
    human::Handle handle;
    EXPECT_EQ(uint32_t(handle.m_ParentHumanIndex), 0xFFFFFFFFu);
    human::Collider collider;
    EXPECT_EQ(collider.m_Type, 1);

    h->m_Skeleton.Set(MakeChain(chain));
    h->m_SkeletonPose.Set(skeleton::CreateSkeletonPose(h->m_Skeleton.Get(), chain));
    h->m_LeftHand.Set(memory::AllocateDefault<hand::Hand>(chain));
    hand::HandInit(h->m_LeftHand.Get());
    h->m_LeftHand->m_HandBoneIndex[3] = 2;
    h->m_HumanBoneIndex[human::kHips] = 0;
    h->m_HandlesCount = 1;
    h->m_Handles.Set(human::CreateHandleArray(1, chain));
    h->m_Handles[0].m_ParentHumanIndex = human::kHead;
    h->m_HasTDoF = true;
    EXPECT_TRUE(human::HumanIsValid(*h));

    dynamic_array<uint8_t> bytes = WriteBase(*h);
    EXPECT_EQ(bytes.size() % 4, 0u);
    human::Human* read = memory::AllocateDefault<human::Human>(chain);
    ReadRecord(*read, bytes, chain);
    EXPECT_EQ(read->m_Skeleton->m_ID[1], 20u);
    EXPECT_EQ(read->m_SkeletonPose->m_Count, 3u);
    EXPECT_EQ(read->m_LeftHand->m_HandBoneIndex[3], 2);
    EXPECT_EQ(read->m_RightHand->m_HandBoneIndex[0], -1); // null on writing: a default hand was stored
    EXPECT_EQ(read->m_Handles[0].m_ParentHumanIndex, human::kHead);
    EXPECT_TRUE(read->m_HasTDoF);
    EXPECT_TRUE(human::HumanIsValid(*read));

    // Indexes past what they index make the human unusable.
    read->m_HumanBoneIndex[human::kHead] = 3;
    EXPECT_FALSE(human::HumanIsValid(*read));
    read->m_HumanBoneIndex[human::kHead] = -1;
    read->m_Handles[0].m_ParentHumanIndex = 24;
    EXPECT_FALSE(human::HumanIsValid(*read));
}

TEST(AnimationRecords, AvatarConstantMapsAndBlob)
{
    memory::ChainedAllocator chain;
    skeleton::Skeleton* avatarSkeleton = MakeChain(chain);
    avatarSkeleton->m_ID[2] = 10; // an ID that occurs twice maps to its first node
    skeleton::SkeletonPose* bind = skeleton::CreateSkeletonPose(avatarSkeleton, chain);

    animation::AvatarConstant* plain = animation::CreateAvatarConstant(avatarSkeleton, bind, bind, nullptr, nullptr, -1, math::xform(), chain);
    EXPECT_EQ(plain->m_HumanSkeletonIndexCount + plain->m_HumanSkeletonReverseIndexCount + plain->m_RootMotionSkeletonIndexCount, 0u);
    EXPECT_FALSE(plain->IsHuman());
    EXPECT_TRUE(animation::AvatarConstantIsValid(*plain));

    human::Human* h = memory::AllocateDefault<human::Human>(chain);
    skeleton::Skeleton* humanSkeleton = skeleton::CreateSkeleton(2, 0, chain);
    humanSkeleton->m_Node[1].m_ParentId = 0;
    humanSkeleton->m_ID[0] = 20;
    humanSkeleton->m_ID[1] = 10;
    h->m_Skeleton.Set(humanSkeleton);
    animation::AvatarConstant* avatar = animation::CreateAvatarConstant(avatarSkeleton, bind, bind, h, nullptr, -1, math::xform(), chain);
    ASSERT_EQ(avatar->m_HumanSkeletonIndexCount, 2u);
    EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[0], 1);
    EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[1], 0);
    ASSERT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 3u);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[0], 1);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[1], 0);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[2], -1);
    EXPECT_TRUE(avatar->IsHuman());
    EXPECT_TRUE(animation::AvatarConstantIsValid(*avatar));

    // One block, copied anywhere.
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWrite write(blob, 0, -2);
    write.WriteRecord(*avatar, 16);
    void* placed = ZORVO_MALLOC_ALIGNED(kMemTempAlloc, blob.size(), 16);
    std::memcpy(placed, blob.data(), blob.size());
    animation::AvatarConstant* copy = static_cast<animation::AvatarConstant*>(placed);
    EXPECT_EQ(copy->m_Human->m_Skeleton->m_ID[1], 10u);
    EXPECT_EQ(copy->m_HumanSkeletonReverseIndexArray[1], 0);
    EXPECT_EQ(copy->m_AvatarSkeleton->m_AxesArray[0].m_Length, 2.0f);
    EXPECT_TRUE(copy->m_RootMotionSkeleton.IsNull());
    EXPECT_TRUE(animation::AvatarConstantIsValid(*copy));
    ZORVO_FREE(kMemTempAlloc, placed);

    // A bad index is caught after reading.
    avatar->m_HumanSkeletonIndexArray[0] = 7;
    EXPECT_FALSE(animation::AvatarConstantIsValid(*avatar));
    avatar->m_HumanSkeletonIndexArray[0] = 1;
    avatar->m_RootMotionBoneIndex = 3;
    EXPECT_FALSE(animation::AvatarConstantIsValid(*avatar));
}

TEST(AnimationRecords, AvatarNumbersNotFiniteOrBeyondAMillionAreDamaged)
{
    memory::ChainedAllocator chain;
    skeleton::Skeleton* s = MakeChain(chain);
    skeleton::SkeletonPose* bind = skeleton::CreateSkeletonPose(s, chain);
    animation::AvatarConstant* avatar = animation::CreateAvatarConstant(s, bind, bind, nullptr, nullptr, -1, math::xform(), chain);
    ASSERT_TRUE(animation::AvatarConstantIsValid(*avatar));
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        bool valid;
    } numbers[] = {{1e6f, true}, {-1e6f, true}, {-0.0f, true}, {1.5e6f, false}, {-1.5e6f, false}, {inf, false}, {-inf, false},
                   {std::numeric_limits<float>::quiet_NaN(), false}};
    // Every float of the middle node's pose (twelve) and of the axes' five vectors and length, each
    // in its own lane of the checks.
    struct Place
    {
        unsigned char* bytes;
        size_t floats;
    } places[] = {{reinterpret_cast<unsigned char*>(&avatar->m_AvatarSkeletonPose->m_X[1]), 12},
                  {reinterpret_cast<unsigned char*>(&avatar->m_DefaultPose->m_X[2]), 12},
                  {reinterpret_cast<unsigned char*>(&avatar->m_AvatarSkeleton->m_AxesArray[0]), 21}};
    for (const Place& place : places)
        for (size_t k = 0; k < place.floats; ++k)
            for (const auto& n : numbers)
            {
                float kept;
                std::memcpy(&kept, place.bytes + 4 * k, 4);
                std::memcpy(place.bytes + 4 * k, &n.value, 4);
                EXPECT_EQ(animation::AvatarConstantIsValid(*avatar), n.valid) << "float " << k << " set to " << n.value;
                std::memcpy(place.bytes + 4 * k, &kept, 4);
            }
    // The axes' type is a whole number, whatever its bits would mean as a float.
    skeleton::Axes& axes = avatar->m_AvatarSkeleton->m_AxesArray[0];
    const int32_t type = axes.m_Type;
    axes.m_Type = 0x7fc00000;
    EXPECT_TRUE(animation::AvatarConstantIsValid(*avatar));
    axes.m_Type = type;
    EXPECT_TRUE(animation::AvatarConstantIsValid(*avatar));
    // A human's scalars and every bone mass.
    human::Human* h = memory::AllocateDefault<human::Human>(chain);
    animation::AvatarConstant* withHuman = animation::CreateAvatarConstant(s, bind, bind, h, nullptr, -1, math::xform(), chain);
    ASSERT_TRUE(animation::AvatarConstantIsValid(*withHuman));
    std::vector<float*> humanFloats = {&h->m_Scale,   &h->m_ArmTwist,   &h->m_ForeArmTwist, &h->m_UpperLegTwist,
                                       &h->m_LegTwist, &h->m_ArmStretch, &h->m_LegStretch,   &h->m_FeetSpacing};
    for (float& mass : h->m_HumanBoneMass)
        humanFloats.push_back(&mass);
    for (size_t k = 0; k < humanFloats.size(); ++k)
        for (const auto& n : numbers)
        {
            const float kept = *humanFloats[k];
            *humanFloats[k] = n.value;
            EXPECT_EQ(animation::AvatarConstantIsValid(*withHuman), n.valid) << "human float " << k << " set to " << n.value;
            *humanFloats[k] = kept;
        }
}

TEST(AnimationRecords, AvatarConstantOldVersionsAndRenames)
{
    animation::RegisterAvatarConstantRenames();
    memory::ChainedAllocator chain;
    skeleton::Skeleton* avatarSkeleton = MakeChain(chain);
    skeleton::SkeletonPose* bind = skeleton::CreateSkeletonPose(avatarSkeleton, chain);
    bind->m_X[1].t = math::float4(0, 1, 0, 0);

    // Version 1 with a root-motion bone: the root-motion skeleton becomes the avatar's.
    animation::AvatarConstant* v1 = animation::CreateAvatarConstant(avatarSkeleton, bind, bind, nullptr, nullptr, 1, math::xform(), chain);
    StoredData stored = Store(*v1, 1);
    animation::AvatarConstant* read = memory::AllocateDefault<animation::AvatarConstant>(chain);
    ReadTolerant(*read, stored.tree, stored.bytes, chain);
    ASSERT_FALSE(read->m_RootMotionSkeleton.IsNull());
    EXPECT_EQ(read->m_RootMotionSkeleton->m_Count, 3u);
    EXPECT_EQ(read->m_RootMotionSkeleton->m_ID[2], 30u);
    EXPECT_EQ(read->m_RootMotionSkeletonPose->m_X[1].t.y, 1.0f);
    ASSERT_EQ(read->m_RootMotionSkeletonIndexCount, 3u);
    EXPECT_EQ(read->m_RootMotionSkeletonIndexArray[2], 2);
    // Binary reads never convert.
    animation::AvatarConstant* binary = memory::AllocateDefault<animation::AvatarConstant>(chain);
    ReadRecord(*binary, stored.bytes, chain);
    EXPECT_EQ(binary->m_RootMotionSkeletonIndexCount, 0u);

    // Version 2 with an empty human skeleton keeps the stored reverse array.
    human::Human* h = memory::AllocateDefault<human::Human>(chain);
    h->m_Skeleton.Set(skeleton::CreateSkeleton(0, 0, chain));
    animation::AvatarConstant* v2 = animation::CreateAvatarConstant(avatarSkeleton, bind, bind, h, nullptr, -1, math::xform(), chain);
    v2->m_HumanSkeletonReverseIndexArray[0] = 5;
    StoredData stored2 = Store(*v2, 2);
    animation::AvatarConstant* read2 = memory::AllocateDefault<animation::AvatarConstant>(chain);
    ReadTolerant(*read2, stored2.tree, stored2.bytes, chain);
    ASSERT_EQ(read2->m_HumanSkeletonReverseIndexCount, 3u);
    EXPECT_EQ(read2->m_HumanSkeletonReverseIndexArray[0], 5);

    // Old field names.
    OldAvatar* old = memory::AllocateDefault<OldAvatar>(chain);
    old->m_Skeleton.Set(avatarSkeleton);
    old->m_SkeletonPose.Set(bind);
    StoredData stored3 = Store(*old);
    animation::AvatarConstant* read3 = memory::AllocateDefault<animation::AvatarConstant>(chain);
    ReadTolerant(*read3, stored3.tree, stored3.bytes, chain);
    ASSERT_FALSE(read3->m_AvatarSkeleton.IsNull());
    EXPECT_EQ(read3->m_AvatarSkeleton->m_ID[1], 20u);
    EXPECT_EQ(read3->m_AvatarSkeletonPose->m_X[1].t.y, 1.0f);
}

TEST(AnimationRecords, PoseConversionsBetweenLocalAndGlobal)
{
    memory::ChainedAllocator chain;
    skeleton::Skeleton* s = MakeChain(chain); // 0 <- 1 <- 2
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(s, chain);
    const float h = 0.70710677f;
    local->m_X[0].t = math::float4(1, 0, 0, 0);
    local->m_X[0].q = math::float4(0, 0, h, h); // a quarter turn about z
    local->m_X[0].s = math::float4(2, 2, 2, 1);
    local->m_X[1].t = math::float4(1, 0, 0, 0);
    local->m_X[2].t = math::float4(0, 1, 0, 0);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(s, chain);
    skeleton::SkeletonPoseLocalToGlobal(*s, *local, *global);
    // Node 1: the root's x axis turned to y and scaled by 2.
    EXPECT_NEAR(global->m_X[1].t.x, 1, 1e-5f);
    EXPECT_NEAR(global->m_X[1].t.y, 2, 1e-5f);
    EXPECT_NEAR(global->m_X[2].t.x, -1, 1e-5f);
    EXPECT_NEAR(global->m_X[2].s.x, 2, 1e-5f);

    // The chain from the leaf up to the root, converted in place, gives the locals back.
    skeleton::SkeletonPose* copy = skeleton::CreateSkeletonPose(s, chain);
    skeleton::SkeletonPoseCopy(global, copy);
    skeleton::SkeletonPoseGlobalToLocalChain(*s, *copy, *copy, 2, 0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(copy->m_X[i].t.x, local->m_X[i].t.x, 1e-5f) << i;
        EXPECT_NEAR(copy->m_X[i].t.y, local->m_X[i].t.y, 1e-5f) << i;
        EXPECT_NEAR(copy->m_X[i].q.w, local->m_X[i].q.w, 1e-5f) << i;
    }
    // With the node as its own stop only that node is recomputed, from its parent's current global.
    skeleton::SkeletonPose* partial = skeleton::CreateSkeletonPose(s, chain);
    skeleton::SkeletonPoseCopy(global, partial);
    partial->m_X[1].t = math::float4(10, 0, 0, 0);
    skeleton::SkeletonPoseLocalToGlobalChain(*s, *local, *partial, 2, 2);
    EXPECT_NEAR(partial->m_X[2].t.x, 10 - 2, 1e-5f);
    EXPECT_NEAR(partial->m_X[1].t.x, 10, 1e-5f);
    // A zero parent scale gives 0 instead of a division by zero.
    math::xform parent;
    parent.s = math::float4(0, 1, 1, 1);
    math::xform child;
    child.t = math::float4(3, 3, 3, 0);
    EXPECT_EQ(xform_ops::InvMul(parent, child).t.x, 0);
    EXPECT_EQ(skeleton::FindSkeletonNode(*s, 20), 1);
    EXPECT_EQ(skeleton::FindSkeletonNode(*s, 99), -1);
    // Copies between poses of different counts take the common prefix; scatter places by index.
    skeleton::SkeletonPose* two = skeleton::CreateSkeletonPose(2u, chain);
    skeleton::SkeletonPoseCopy(local, two);
    EXPECT_EQ(two->m_X[1].t, local->m_X[1].t);
    const int32_t index[2] = {2, -1};
    skeleton::ScatterSkeletonPose(*two, *partial, 2, index);
    EXPECT_EQ(partial->m_X[2], two->m_X[0]);
}
