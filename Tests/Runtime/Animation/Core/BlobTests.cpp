#include <gtest/gtest.h>

#include <cstddef>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Core/Blob.h"
#include "Runtime/Animation/Core/Float4.h"
#include "Runtime/Serialization/BlobWrite.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct BlobLeaf
{
    int32_t a = 7;
    math::float4 v{1, 2, 3, 4};

    DECLARE_SERIALIZE(BlobLeaf)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(v, "v");
    }
};

struct BlobRoot
{
    uint32_t id = 1;
    OffsetPtr<BlobLeaf> leaf;
    BlobArray<math::xform> poses;
    StaticArray<int32_t, 15> bones;
    BlobArray<BlobLeaf> leaves;
    float scale = 1;

    DECLARE_SERIALIZE(BlobRoot)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(leaf, "leaf");
        transfer.Transfer(poses, "poses");
        transfer.Transfer(bones, "bones");
        transfer.Transfer(leaves, "leaves");
        transfer.Transfer(scale, "scale");
    }
};

BlobRoot* MakeBlobRoot(memory::Allocator& allocator)
{
    BlobRoot* root = memory::AllocateDefault<BlobRoot>(allocator);
    root->id = 42;
    root->leaf.Set(memory::AllocateDefault<BlobLeaf>(allocator));
    root->leaf->a = -3;
    root->poses.Allocate(allocator, 2);
    root->poses[1].t = math::float4(5, 6, 7, 0);
    for (int i = 0; i < 15; ++i)
        root->bones[i] = i * 2;
    root->leaves.Allocate(allocator, 3);
    root->leaves[2].v = math::float4(9, 8, 7, 6);
    root->scale = 2.5f;
    return root;
}

void ExpectSameRoot(const BlobRoot& a, const BlobRoot& b)
{
    EXPECT_EQ(a.id, b.id);
    ASSERT_FALSE(b.leaf.IsNull());
    EXPECT_EQ(a.leaf->a, b.leaf->a);
    EXPECT_EQ(a.leaf->v, b.leaf->v);
    ASSERT_EQ(a.poses.size(), b.poses.size());
    for (uint32_t i = 0; i < a.poses.size(); ++i)
        EXPECT_EQ(a.poses[i], b.poses[i]);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(a.bones[i], b.bones[i]);
    ASSERT_EQ(a.leaves.size(), b.leaves.size());
    for (uint32_t i = 0; i < a.leaves.size(); ++i)
    {
        EXPECT_EQ(a.leaves[i].a, b.leaves[i].a);
        EXPECT_EQ(a.leaves[i].v, b.leaves[i].v);
    }
    EXPECT_EQ(a.scale, b.scale);
}


template<class Reader>
BlobRoot* ReadBlobRoot(const dynamic_array<uint8_t>& bytes, memory::Allocator* allocator, size_t* endPosition = nullptr)
{
    BlobRoot* root = allocator != nullptr ? memory::AllocateDefault<BlobRoot>(*allocator) : nullptr;
    MemoryCacheReader source(bytes);
    Reader read;
    read.SetAllocator(allocator);
    read.GetCache().Init(&source, 0, bytes.size());
    read.Transfer(*root, "Base");
    if (endPosition != nullptr)
        *endPosition = read.GetCache().GetPosition();
    read.GetCache().End();
    return root;
}
} // namespace

TEST(AnimationAllocators, ChainedBlocksReserveAndReset)
{
    memory::ChainedAllocator chain;
    uint8_t* first = static_cast<uint8_t*>(chain.Allocate(10, 4));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(chain.GetBlockCount(), 1);
    EXPECT_EQ(first, chain.GetHead()->dataStart);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(chain.GetHead()->capacity, 4096u);
    EXPECT_EQ(chain.Allocate(10, 16), first + 16);

    void* big = chain.Allocate(5000, 16);
    EXPECT_EQ(chain.GetBlockCount(), 2);
    EXPECT_GE(chain.GetTail()->capacity, 5015u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);

    chain.Reserve(100);
    EXPECT_EQ(chain.GetBlockCount(), 3);
    EXPECT_EQ(chain.GetTail()->capacity, 4096u);
    EXPECT_EQ(chain.Allocate(100, 4), chain.GetTail()->dataStart);
    chain.Reserve(0);
    EXPECT_EQ(chain.GetBlockCount(), 3);

    chain.Deallocate(first); // nothing comes back before a reset
    chain.Reset();
    EXPECT_EQ(chain.GetBlockCount(), 0);
    EXPECT_NE(chain.Allocate(8, 8), nullptr);
    EXPECT_EQ(chain.GetBlockCount(), 1);

    memory::ChainedAllocator reserved;
    reserved.Reserve(10000); // an empty chain's first block is exactly the reserved room
    EXPECT_EQ(reserved.GetHead()->capacity, 10000u);
}

TEST(AnimationAllocators, InPlaceRefusesWithoutMoving)
{
    alignas(16) uint8_t buffer[64];
    memory::InPlaceAllocator inPlace(buffer, sizeof(buffer));
    EXPECT_EQ(inPlace.Allocate(40, 16), buffer);
    EXPECT_EQ(inPlace.Allocate(40, 16), nullptr);
    EXPECT_EQ(inPlace.current, buffer + 40);
    EXPECT_EQ(inPlace.Allocate(8, 8), buffer + 40);

    memory::AnimationAllocator heap(kMemAnimation);
    void* p = heap.Allocate(100, 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    heap.Deallocate(p);
    heap.Deallocate(nullptr);
}

namespace
{
bool Inside(const void* p, const memory::PackedAllocator::Block* block)
{
    const uint8_t* data = memory::PackedAllocator::BlockData(block);
    return p >= data && p <= data + memory::PackedAllocator::BlockUsed(block);
}
} // namespace

TEST(AnimationAllocators, PackedRecordsLieTogetherAndTheirBlockGoesWithTheLast)
{
    void* survivor = nullptr;
    {
        memory::PackedAllocator pack(kMemAnimation, 1024);
        // One after the other in one block, each aligned as asked, 16 bytes of prefix apart.
        struct Case
        {
            size_t size, alignment;
        } cases[] = {{24, 4}, {1, 1}, {100, 16}, {8, 32}, {40, 64}, {0, 8}};
        std::vector<uint8_t*> records;
        for (const Case& c : cases)
        {
            uint8_t* p = static_cast<uint8_t*>(pack.Allocate(c.size, c.alignment));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % std::max<size_t>(c.alignment, 16), 0u) << c.size << " " << c.alignment;
            if (!records.empty())
            {
                EXPECT_GE(p, records.back() + 16);
            }
            records.push_back(p);
            std::memset(p, 0xAB, c.size);
        }
        EXPECT_EQ(pack.GetBlocksMade(), 1);
        for (uint8_t* p : records)
            EXPECT_TRUE(Inside(p, pack.GetCurrentBlock()));
        EXPECT_EQ(memory::PackedAllocator::BlockLiveCount(pack.GetCurrentBlock()), records.size());
        EXPECT_LT(records.back() - records.front(), 400);

        // More than a quarter of a block comes from the heap, and goes back there.
        void* big = pack.Allocate(300, 16);
        EXPECT_FALSE(Inside(big, pack.GetCurrentBlock()));
        pack.Deallocate(big);

        // All back: the block is filled again from its start.
        for (uint8_t* p : records)
            pack.Deallocate(p);
        EXPECT_EQ(memory::PackedAllocator::BlockLiveCount(pack.GetCurrentBlock()), 0u);
        EXPECT_EQ(pack.Allocate(24, 4), records.front());

        // A full block is replaced by one twice as large; the old one stays while it holds a record.
        const memory::PackedAllocator::Block* first = pack.GetCurrentBlock();
        std::vector<void*> more;
        while (pack.GetCurrentBlock() == first)
            more.push_back(pack.Allocate(200, 16));
        EXPECT_EQ(pack.GetBlocksMade(), 2);
        EXPECT_EQ(memory::PackedAllocator::BlockCapacity(pack.GetCurrentBlock()), 2048u);
        EXPECT_TRUE(Inside(more.back(), pack.GetCurrentBlock()));
        pack.Deallocate(records.front());
        for (void* p : more)
            pack.Deallocate(p);

        // A record outlives its allocator: the block goes with it.
        survivor = pack.Allocate(64, 16);
    }
    std::memset(survivor, 0, 64);
    memory::PackedAllocator::Free(survivor);
    memory::PackedAllocator::Free(nullptr);

    // Without a pack a playable's records come from the heap in the same form.
    memory::RecordAllocator records(kMemAnimation);
    void* alone = records.Allocate(48, 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(alone) % 32, 0u);
    memory::PackedAllocator pack(kMemAnimation);
    records.pack = &pack;
    void* packed = records.Allocate(48, 16);
    EXPECT_TRUE(Inside(packed, pack.GetCurrentBlock()));
    records.pack = nullptr;
    records.Deallocate(packed); // each goes back where it came from, whatever the allocator holds now
    records.Deallocate(alone);
}

TEST(Blobs, OffsetPointersFollowTheirTargetsWhenCopied)
{
    struct Pair
    {
        OffsetPtr<int32_t> p;
        OffsetPtr<int32_t> none;
        int32_t value = 5;
    };
    alignas(16) uint8_t a[sizeof(Pair)];
    alignas(16) uint8_t b[sizeof(Pair)];
    Pair* pair = new (a) Pair();
    pair->p.Set(&pair->value);
    EXPECT_EQ(*pair->p, 5);
    EXPECT_TRUE(pair->none.IsNull());
    EXPECT_EQ(pair->none.Get(), nullptr);
    std::memcpy(b, a, sizeof(Pair));
    Pair* copy = reinterpret_cast<Pair*>(b);
    copy->value = 9;
    EXPECT_EQ(copy->p.Get(), &copy->value);
    EXPECT_EQ(*copy->p, 9);
    EXPECT_TRUE(copy->none.IsNull());
    // Resolving leaves the stored bytes alone.
    EXPECT_EQ(std::memcmp(a + 8, b + 8, 8), 0);
}

TEST(Blobs, StreamRoundTripsPlainSwappedAndTolerant)
{
    memory::ChainedAllocator source;
    BlobRoot* root = MakeBlobRoot(source);
    dynamic_array<uint8_t> bytes = WriteBase(*root);

    memory::ChainedAllocator target;
    ExpectSameRoot(*root, *ReadBlobRoot<ReadTransfer>(bytes, &target));

    // Every stored value of this record is four bytes wide: reversing each word gives the other byte order.
    dynamic_array<uint8_t> swapped = bytes;
    ASSERT_EQ(swapped.size() % 4, 0u);
    for (size_t i = 0; i < swapped.size(); i += 4)
        std::swap(swapped[i], swapped[i + 3]), std::swap(swapped[i + 1], swapped[i + 2]);
    ExpectSameRoot(*root, *ReadBlobRoot<SwappedReadTransfer>(swapped, &target));

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(*root, "Base");
    TypeTreeIterator leaf = FindTypeTreeChildByPath(tree.Root(), "leaf");
    ASSERT_FALSE(leaf.IsNull());
    EXPECT_STREQ(leaf.Type(), "OffsetPtr");
    EXPECT_STREQ(leaf.FirstChild().Name(), "data");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "bones").Type(), "staticvector");
    EXPECT_STREQ(FindTypeTreeChildByPath(tree.Root(), "poses").Type(), "vector");

    BlobRoot* tolerant = memory::AllocateDefault<BlobRoot>(target);
    MemoryCacheReader tolerantSource(bytes);
    TolerantReadTransfer read;
    read.SetAllocator(&target);
    read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
    read.GetCache().Init(&tolerantSource, 0, bytes.size());
    read.Transfer(*tolerant, "Base");
    read.GetCache().End();
    ExpectSameRoot(*root, *tolerant);
}

TEST(Blobs, StaticArraysKeepTheirCapacityAndSkipTheRest)
{
    // A stream holding 20 bones: the first 15 are kept and reading ends after all 20.
    memory::ChainedAllocator source;
    BlobRoot* root = MakeBlobRoot(source);
    dynamic_array<uint8_t> bytes = WriteBase(*root);
    // id, leaf (a + v), poses (count + 2 xforms) precede the bones' count.
    size_t countPosition = 4 + 4 + 16 + 4 + 2 * 48;
    int32_t stored;
    std::memcpy(&stored, bytes.data() + countPosition, 4);
    ASSERT_EQ(stored, 15);
    int32_t twenty = 20;
    std::memcpy(bytes.data() + countPosition, &twenty, 4);
    int32_t extra[5] = {100, 101, 102, 103, 104};
    size_t cut = countPosition + 4 + 15 * 4;
    dynamic_array<uint8_t> longer(kMemTempAlloc);
    longer.assign(bytes.begin(), bytes.begin() + cut);
    for (size_t i = 0; i < 20; ++i)
        longer.push_back(reinterpret_cast<uint8_t*>(extra)[i]);
    for (size_t i = cut; i < bytes.size(); ++i)
        longer.push_back(bytes[i]);
    bytes = longer;

    LogCapture log;
    memory::ChainedAllocator target;
    size_t end = 0;
    BlobRoot* read = ReadBlobRoot<ReadTransfer>(bytes, &target, &end);
    EXPECT_EQ(end, bytes.size());
    ExpectSameRoot(*root, *read);
    EXPECT_EQ(log.Count("Animation data: a fixed array holds 15 elements, 20 stored; the rest is dropped."), 1);
}

TEST(Blobs, ReadingCreatesMissingPointeesAndRefusesWithoutStorage)
{
    memory::ChainedAllocator source;
    BlobRoot* root = MakeBlobRoot(source);
    dynamic_array<uint8_t> bytes = WriteBase(*root);

    // A fresh record has a null leaf: reading gives it one from the allocator.
    memory::ChainedAllocator target;
    BlobRoot* read = ReadBlobRoot<ReadTransfer>(bytes, &target);
    EXPECT_FALSE(read->leaf.IsNull());

    // Writing a record with a null pointer stores its default pointee.
    BlobRoot* bare = memory::AllocateDefault<BlobRoot>(target);
    dynamic_array<uint8_t> bareBytes = WriteBase(*bare);
    BlobRoot* bareRead = ReadBlobRoot<ReadTransfer>(bareBytes, &target);
    EXPECT_EQ(bareRead->leaf->a, 7);
    EXPECT_EQ(bareRead->leaf->v, math::float4(1, 2, 3, 4));

    // Without an allocator nothing can be created: the stored arrays are dropped and the stream
    // position stays right.
    LogCapture log;
    BlobRoot fixed;
    BlobLeaf leaf;
    fixed.leaf.Set(&leaf);
    MemoryCacheReader stream(bytes);
    ReadTransfer reader;
    reader.GetCache().Init(&stream, 0, bytes.size());
    reader.Transfer(fixed, "Base");
    EXPECT_EQ(reader.GetCache().GetPosition(), bytes.size());
    reader.GetCache().End();
    EXPECT_EQ(fixed.poses.size(), 0u);
    EXPECT_EQ(fixed.leaves.size(), 0u);
    EXPECT_EQ(fixed.scale, 2.5f);
    EXPECT_EQ(leaf.a, -3);
    EXPECT_EQ(log.Count("Animation data: no storage for a stored array; it is dropped."), 2);

    // A count larger than the bytes left allocates nothing.
    dynamic_array<uint8_t> corrupt = bytes;
    uint32_t huge = 0x7FFFFFF0u;
    std::memcpy(corrupt.data() + 4 + 4 + 16, &huge, 4);
    int blocks = target.GetBlockCount();
    BlobRoot* damaged = ReadBlobRoot<ReadTransfer>(corrupt, &target);
    EXPECT_EQ(damaged->poses.size(), 0u);
    EXPECT_LE(target.GetBlockCount(), blocks + 1);
}

TEST(Blobs, BlobWriteLaysOutOneRelocatableBlock)
{
    memory::ChainedAllocator source;
    BlobRoot* root = MakeBlobRoot(source);
    // A record ends after its last field: the root's tail padding is not counted.
    EXPECT_EQ(BlobSize::Of(*root), offsetof(BlobRoot, scale) + sizeof(float));
    EXPECT_LT(BlobSize::Of(*root), sizeof(BlobRoot));
    EXPECT_EQ(BlobSize::Of(root->leaves[0]), sizeof(BlobLeaf));
    EXPECT_EQ(BlobSize::Of(root->poses[0]), sizeof(math::xform));

    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWrite write(blob, 0, -2);
    write.WriteRecord(*root, 16);
    EXPECT_EQ(write.GetBlockCount(), 0u);
    // Root, leaf, two poses, three leaves, each at its alignment.
    EXPECT_EQ(blob.size(), sizeof(BlobRoot) + sizeof(BlobLeaf) + 2 * sizeof(math::xform) + 3 * sizeof(BlobLeaf));

    // Copied anywhere, the links hold.
    void* placed = ZORVO_MALLOC_ALIGNED(kMemTempAlloc, blob.size(), 16);
    std::memcpy(placed, blob.data(), blob.size());
    ExpectSameRoot(*root, *static_cast<BlobRoot*>(placed));
    ZORVO_FREE(kMemTempAlloc, placed);

    // An empty array stores count 0 and offset 0 and reserves nothing.
    BlobRoot* bare = memory::AllocateDefault<BlobRoot>(source);
    bare->leaf.Set(memory::AllocateDefault<BlobLeaf>(source));
    dynamic_array<uint8_t> small(kMemTempAlloc);
    BlobWrite smallWrite(small, 0, -2);
    smallWrite.WriteRecord(*bare, 16);
    EXPECT_EQ(small.size(), sizeof(BlobRoot) + sizeof(BlobLeaf));
    const BlobRoot* placedBare = reinterpret_cast<const BlobRoot*>(small.data());
    EXPECT_EQ(placedBare->poses.m_Count, 0u);
    EXPECT_EQ(placedBare->poses.m_Data.GetOffset(), 0);
}
