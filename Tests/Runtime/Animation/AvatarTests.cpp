#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/AvatarConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/LogCapture.h"

using namespace animcore;

namespace
{
Avatar* NewAvatar() { return static_cast<Avatar*>(ProduceObject(ClassID_Avatar, 0, kMemBaseObject, 0)); }

// A three-bone avatar skeleton (IDs 10, 20, 30) with a two-bone human (IDs 20, 10).
void BuildHumanAvatar(Avatar& avatar, bool withIndexArrays)
{
    memory::ChainedAllocator chain;
    skeleton::Skeleton* s = skeleton::CreateSkeleton(3, 0, chain);
    for (uint32_t i = 0; i < 3; ++i)
    {
        s->m_Node[i].m_ParentId = int32_t(i) - 1;
        s->m_ID[i] = 10 * (i + 1);
    }
    human::Human* h = memory::AllocateDefault<human::Human>(chain);
    skeleton::Skeleton* hs = skeleton::CreateSkeleton(2, 0, chain);
    hs->m_Node[1].m_ParentId = 0;
    hs->m_ID[0] = 20;
    hs->m_ID[1] = 10;
    h->m_Skeleton.Set(hs);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(s, chain);
    animation::AvatarConstant* constant = animation::CreateAvatarConstant(s, pose, pose, h, nullptr, -1, math::xform(), chain);
    if (!withIndexArrays)
    {
        constant->m_HumanSkeletonIndexCount = 0;
        constant->m_HumanSkeletonIndexArray.Reset();
        constant->m_HumanSkeletonReverseIndexCount = 0;
        constant->m_HumanSkeletonReverseIndexArray.Reset();
    }
    avatar.SetAvatarConstant(*constant);
}

struct Stored
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
};

Stored Store(Avatar& avatar)
{
    Stored stored;
    TypeTreeBuildTransfer build(stored.tree, 0);
    avatar.VirtualTransferTypeTree(build);
    MemoryCacheWriter sink(stored.bytes);
    WriteTransfer write;
    write.GetCache().Init(&sink);
    avatar.VirtualTransferWrite(write);
    write.GetCache().Finish();
    return stored;
}

// A new avatar read from the stored bytes, by the streamed reader or the tolerant one.
Avatar* ReadStored(Stored& stored, bool tolerant = false)
{
    Avatar* read = NewAvatar();
    MemoryCacheReader source(stored.bytes);
    if (tolerant)
    {
        TolerantReadTransfer t;
        t.SetupRead(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemTempAlloc);
        t.GetCache().Init(&source, 0, stored.bytes.size());
        read->VirtualTransferTolerantRead(t);
        t.GetCache().End();
    }
    else
    {
        ReadTransfer t;
        t.GetCache().Init(&source, 0, stored.bytes.size());
        read->VirtualTransferRead(t);
        t.GetCache().End();
    }
    return read;
}
} // namespace

TEST(AvatarAsset, RoundTripAndNames)
{
    Avatar* avatar = NewAvatar();
    BuildHumanAvatar(*avatar, true);
    EXPECT_TRUE(avatar->IsHuman());
    EXPECT_GT(avatar->GetAvatarSize(), 0u);
    avatar->GetTOS().Set(AnimationNameHash("Hips"), "Hips");
    Stored stored = Store(*avatar);
    EXPECT_STREQ(FindTypeTreeChildByPath(stored.tree.Root(), "m_Avatar").Type(), "AvatarConstant");
    EXPECT_STREQ(FindTypeTreeChildByPath(stored.tree.Root(), "m_TOS.Array.data.second").Type(), "string");

    for (int tolerant = 0; tolerant < 2; ++tolerant)
    {
        Avatar* read = ReadStored(stored, tolerant != 0);
        ASSERT_NE(read->GetAvatarConstant(), nullptr);
        EXPECT_TRUE(read->IsHuman());
        EXPECT_EQ(read->GetAvatarConstant()->m_HumanSkeletonIndexArray[0], 1);
        EXPECT_EQ(read->GetTOS().size(), 1u);
        DestroyObjectChecked(read);
    }
    DestroyObjectChecked(avatar);
}

TEST(AvatarAsset, ConsistencyCheckBuildsTheIndexArrays)
{
    Avatar* avatar = NewAvatar();
    BuildHumanAvatar(*avatar, false);
    avatar->CheckConsistency();
    animation::AvatarConstant* constant = avatar->GetAvatarConstant();
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, 2u);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[0], 1);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[1], 0);
    ASSERT_EQ(constant->m_HumanSkeletonReverseIndexCount, 3u);
    EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray[0], 1);
    EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray[2], -1);
    // Damaged data: an index past the avatar skeleton drops the blob with one error.
    constant->m_HumanSkeletonIndexArray[0] = 9;
    Stored stored = Store(*avatar);
    LogCapture log;
    Avatar* read = ReadStored(stored);
    EXPECT_EQ(read->GetAvatarConstant(), nullptr);
    EXPECT_EQ(log.Count("The avatar '' holds damaged data and is dropped."), 1);
    DestroyObjectChecked(read);
    DestroyObjectChecked(avatar);
}

TEST(AvatarAsset, NumbersThatCannotMakeAFinitePoseDropTheAvatar)
{
    struct Case
    {
        const char* what;
        void (*damage)(animation::AvatarConstant&);
        bool dropped;
    } cases[] = {
        {"as built", [](animation::AvatarConstant&) {}, false},
        {"a NaN in the skeleton pose", [](animation::AvatarConstant& c) { c.m_AvatarSkeletonPose->m_X[1].t.y = std::nanf(""); }, true},
        {"an infinite default scale", [](animation::AvatarConstant& c) { c.m_DefaultPose->m_X[2].s.x = INFINITY; }, true},
        {"a skeleton pose scale too small to invert", [](animation::AvatarConstant& c) { c.m_AvatarSkeletonPose->m_X[1].s.z = 5e-44f; }, true},
        {"a zero skeleton pose scale", [](animation::AvatarConstant& c) { c.m_AvatarSkeletonPose->m_X[1].s.y = 0; }, false},
        {"a default scale of two millionths", [](animation::AvatarConstant& c) { c.m_DefaultPose->m_X[2].s.x = -2e-6f; }, false},
        {"a human scale of 1e30", [](animation::AvatarConstant& c) { c.m_Human->m_Scale = 1e30f; }, true},
        {"a NaN leg twist", [](animation::AvatarConstant& c) { c.m_Human->m_LegTwist = std::nanf(""); }, true},
        {"a far root-motion bone", [](animation::AvatarConstant& c) { c.m_RootMotionBoneX.t.x = -2e6f; }, true},
    };
    for (const Case& k : cases)
    {
        Avatar* avatar = NewAvatar();
        BuildHumanAvatar(*avatar, true);
        k.damage(*avatar->GetAvatarConstant());
        Stored stored = Store(*avatar);
        LogCapture log;
        Avatar* read = ReadStored(stored);
        EXPECT_EQ(read->GetAvatarConstant() == nullptr, k.dropped) << k.what;
        EXPECT_EQ(log.Count("The avatar '' holds damaged data and is dropped."), k.dropped ? 1 : 0) << k.what;
        DestroyObjectChecked(read);
        DestroyObjectChecked(avatar);
    }
}

namespace
{
// One field, written by the streamed writer, with its type tree.
template<class T>
Stored StoreField(T& field)
{
    Stored stored;
    TypeTreeBuildTransfer build(stored.tree, 0);
    build.Transfer(field, "m_TOS");
    MemoryCacheWriter sink(stored.bytes);
    WriteTransfer write;
    write.GetCache().Init(&sink);
    write.Transfer(field, "m_TOS");
    write.GetCache().Finish();
    return stored;
}

AnimationNameTable ReadTable(const dynamic_array<uint8_t>& bytes)
{
    AnimationNameTable table;
    MemoryCacheReader source(bytes);
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    read.Transfer(table, "m_TOS");
    read.GetCache().End();
    return table;
}
} // namespace

TEST(AvatarNames, SetReplacesAndFindsByHash)
{
    AnimationNameTable table;
    table.Set(30, "c");
    table.Set(10, "a");
    table.Set(20, "b");
    table.Set(10, "A longer name than the first");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.HashAt(0), 10u);
    EXPECT_EQ(table.HashAt(2), 30u);
    EXPECT_STREQ(table.Find(10), "A longer name than the first");
    EXPECT_STREQ(table.Find(20), "b");
    EXPECT_EQ(table.Find(15), nullptr);
    EXPECT_EQ(table.Find(40), nullptr);
    EXPECT_EQ(table.NameViewAt(1), "b");
    table.Set(5, "");
    EXPECT_STREQ(table.Find(5), "");
    table.clear();
    EXPECT_EQ(table.Find(10), nullptr);
}

TEST(AvatarNames, StoredByteForByteAsTheMapOfNamesAndReadBack)
{
    std::map<uint32_t, EngineString> map{{7, "Hips"}, {3, ""}, {0xfffffff0u, "Hips/Spine/Chest"}, {12, "abcde"}};
    AnimationNameTable table;
    table.Assign(map);
    Stored fromMap = StoreField(map);
    Stored fromTable = StoreField(table);
    EXPECT_TRUE(TypeTreeIsEqual(fromMap.tree.Root(), fromTable.tree.Root()));
    ASSERT_EQ(fromMap.bytes.size(), fromTable.bytes.size());
    EXPECT_EQ(std::memcmp(fromMap.bytes.data(), fromTable.bytes.data(), fromMap.bytes.size()), 0);

    AnimationNameTable read = ReadTable(fromMap.bytes);
    ASSERT_EQ(read.size(), map.size());
    for (const auto& [hash, name] : map)
        EXPECT_EQ(read.Find(hash), name) << hash;
}

// The same stored names, after an 8-byte header, read from memory in one piece (in place), from
// blocks of 12 or 16 bytes (names across blocks, the rest of each block in place) and in the
// other byte order: the same table, the cursor at the end, no report. A length past the data is
// reported once on every source, the names before it kept.
TEST(AvatarNames, ReadAlikeInPlaceAcrossBlocksAndSwapped)
{
    std::map<uint32_t, EngineString> names;
    for (uint32_t i = 0; i < 40; ++i)
        names[i * 7919u + 1] = EngineString(size_t(i % 13), char('a' + i % 26));
    names[0xfffffff0u] = "Hips/Spine/Chest/Neck/Head";
    for (int swapped = 0; swapped < 2; ++swapped)
    {
        dynamic_array<uint8_t> bytes(8, kMemTempAlloc);
        auto put = [&](uint32_t value) {
            if (swapped)
                value = __builtin_bswap32(value);
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), p, p + 4);
        };
        put(uint32_t(names.size()));
        for (const auto& [hash, name] : names)
        {
            put(hash);
            put(uint32_t(name.size()));
            bytes.insert(bytes.end(), name.begin(), name.end());
            while (bytes.size() % 4 != 0)
                bytes.push_back(0xCD);
        }
        for (int damaged = 0; damaged < 2; ++damaged)
        {
            dynamic_array<uint8_t> data(kMemTempAlloc);
            data.assign(bytes.begin(), bytes.end());
            // The sixth name's length (names 0-4 take 8 + 0, 1, 2, 3, 4 bytes and padding).
            const size_t sixth = 12 + 8 + 12 + 12 + 12 + 12;
            if (damaged)
                data[sixth + 4 + (swapped ? 2 : 1)] = 0x40;
            for (size_t blockSize : {size_t(0), size_t(12), size_t(16)})
            {
                SCOPED_TRACE(testing::Message() << "swapped " << swapped << " damaged " << damaged << " block " << blockSize);
                std::vector<uint8_t*> blocks;
                for (size_t at = 0; blockSize != 0 && at < data.size(); at += blockSize)
                    blocks.push_back(data.data() + at);
                MemoryCacheReader memory(data);
                MemoryCacherReadBlocks inBlocks(blocks.data(), data.size(), blockSize);
                CacheReaderBase* source = blockSize == 0 ? static_cast<CacheReaderBase*>(&memory) : &inBlocks;
                LogCapture log;
                AnimationNameTable table;
                size_t end;
                if (swapped)
                {
                    SwappedReadTransfer read;
                    read.GetCache().Init(source, 8, data.size() - 8);
                    read.Transfer(table, "m_TOS");
                    end = read.GetCache().End();
                }
                else
                {
                    ReadTransfer read;
                    read.GetCache().Init(source, 8, data.size() - 8);
                    read.Transfer(table, "m_TOS");
                    end = read.GetCache().End();
                }
                if (!damaged)
                {
                    EXPECT_EQ(log.Size(), 0u);
                    EXPECT_EQ(end, data.size());
                    ASSERT_EQ(table.size(), names.size());
                    size_t i = 0;
                    for (const auto& [hash, name] : names)
                    {
                        EXPECT_EQ(table.HashAt(i), hash);
                        EXPECT_EQ(table.NameViewAt(i), std::string_view(name.data(), name.size()));
                        EXPECT_EQ(table.NameAt(i)[name.size()], '\0');
                        ++i;
                    }
                    continue;
                }
                EXPECT_EQ(log.Size(), 1u);
                ASSERT_EQ(table.size(), 6u);
                auto it = names.begin();
                for (size_t k = 0; k < 5; ++k, ++it)
                    EXPECT_STREQ(table.Find(it->first), it->second.c_str());
                EXPECT_STREQ(table.Find(it->first), "");
            }
        }
    }
}

TEST(AvatarNames, StreamsOutOfOrderOrTruncatedReadSafely)
{
    // Hand-made data: hashes 9, 4, 9 (the first 9 stays, as a map read keeps it), then a cut.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    auto put = [&bytes](uint32_t value) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
    };
    auto putName = [&](uint32_t hash, const char* name) {
        put(hash);
        put(uint32_t(std::strlen(name)));
        bytes.insert(bytes.end(), name, name + std::strlen(name));
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    };
    put(3);
    putName(9, "nine");
    putName(4, "four");
    putName(9, "again");
    AnimationNameTable read = ReadTable(bytes);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read.Find(4), "four");
    EXPECT_STREQ(read.Find(9), "nine");

    // A count beyond the data, then a name length beyond it: reported, nothing kept beyond.
    for (int cut = 0; cut < 2; ++cut)
    {
        dynamic_array<uint8_t> damaged(kMemTempAlloc);
        damaged.assign(bytes.begin(), bytes.end());
        if (cut == 0)
            damaged[0] = 200;
        else
            damaged[8] = 200; // the first name's length
        LogCapture log;
        AnimationNameTable table = ReadTable(damaged);
        EXPECT_LE(table.size(), 1u);
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(table.NameViewAt(i).size(), 0u);
    }
}
