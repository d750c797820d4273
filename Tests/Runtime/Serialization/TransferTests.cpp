#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct Vec3
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Vector3f)
    float x = 0, y = 0, z = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct Ref
{
    DECLARE_SERIALIZE(PPtr<Object>)
    int32_t instanceID = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(instanceID); }
};

struct Sample
{
    DECLARE_SERIALIZE(Sample)
    int32_t count = 0;
    std::string name;
    bool enabled = false;
    uint8_t level = 0;
    int16_t small = 0;
    int64_t big = 0;
    double ratio = 0;
    std::vector<Vec3> points;
    dynamic_array<int32_t> indices{kMemTempAlloc};
    std::vector<std::string> tags;
    Ref target;
    std::map<std::string, int32_t> table;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "m_Count");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(enabled, "m_Enabled", kAlignBytesFlag);
        transfer.Transfer(level, "m_Level");
        transfer.Transfer(small, "m_Small", kAlignBytesFlag);
        transfer.Transfer(big, "m_Big");
        transfer.Transfer(ratio, "m_Ratio");
        transfer.Transfer(points, "m_Points");
        transfer.Transfer(indices, "m_Indices");
        transfer.Transfer(tags, "m_Tags");
        transfer.Transfer(target, "m_Target", kStrongPPtrMask);
        transfer.Transfer(table, "m_Table");
    }
};

Sample MakeSample()
{
    Sample s;
    s.count = 7;
    s.name = "Hello";
    s.enabled = true;
    s.level = 200;
    s.small = -3;
    s.big = -1234567890123LL;
    s.ratio = 0.25;
    s.points = {{1, 2, 3}, {4, 5, 6}};
    s.indices.assign({9, 8, 7, 6});
    s.tags = {"a", "bcd", ""};
    s.target.instanceID = 42;
    s.table = {{"one", 1}, {"two", 2}};
    return s;
}

template<class T>
dynamic_array<uint8_t> Write(T& data, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer(flags);
    transfer.GetCache().Init(&sink);
    transfer.Transfer(data, "Base");
    EXPECT_TRUE(transfer.GetCache().Finish());
    return bytes;
}

template<class Transfer, class T>
size_t Read(T& data, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
{
    MemoryCacheReader source(bytes);
    Transfer transfer(flags);
    transfer.GetCache().Init(&source, 0, bytes.size());
    transfer.Transfer(data, "Base");
    return transfer.GetCache().End();
}

void ExpectEqual(const Sample& a, const Sample& b)
{
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.small, b.small);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.ratio, b.ratio);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i)
        EXPECT_EQ(a.points[i].z, b.points[i].z);
    EXPECT_TRUE(a.indices == b.indices);
    EXPECT_EQ(a.tags, b.tags);
    EXPECT_EQ(a.target.instanceID, b.target.instanceID);
    EXPECT_EQ(a.table, b.table);
}

// Writes the streamed form of the other byte order by reversing every primitive of a sample.
class SwapWriter
{
};
struct S1
{
    DECLARE_SERIALIZE(S)
    std::string text;
    int32_t value = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(text, "text");
        t.Transfer(value, "value");
    }
};

struct S2
{
    DECLARE_SERIALIZE(S)
    std::vector<Vec3> points;
    std::vector<int16_t> shorts;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(points, "points");
        t.Transfer(shorts, "shorts");
    }
};

struct S3
{
    DECLARE_SERIALIZE(S)
    std::vector<uint8_t> blob;
    int32_t after = 0;
    bool skip = false;
    template<class TF>
    void Transfer(TF& t)
    {
        uint32_t size = uint32_t(blob.size());
        t.TransferTypelessData(size, "blob");
        if constexpr (TF::IsReading())
            blob.resize(size);
        t.TransferTypelessDataBody(size, skip ? nullptr : blob.data());
        t.Transfer(after, "after");
    }
};

struct S4
{
    DECLARE_SERIALIZE(S)
    dynamic_array<float> values{kMemTempAlloc};
    template<class TF>
    void Transfer(TF& t)
    {
        if constexpr (TF::IsReading())
        {
            t.SetResourceImagePending(true);
            t.GetCache().SetActiveResourceImage(t.GetCache().GetResourceImage(0));
        }
        t.Transfer(values, "values");
    }
};

struct Empty5
{
    DECLARE_SERIALIZE(Empty)
    template<class TF>
    void Transfer(TF&) {}
};

struct TwoInts6
{
    DECLARE_SERIALIZE(TwoInts)
    int32_t a = 0, b = 0;
    std::vector<int32_t> list;
    bool withList = false;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(a, "a", kIgnoreWithTransferFlagMask);
        t.Transfer(b, "b");
        if (withList)
            t.Transfer(list, "list", kHideInEditorMask | kAnyChildUsesAlignBytesFlag);
    }
};

struct Holder7
{
    DECLARE_SERIALIZE(Holder)
    Ref plain;
    std::vector<Ref> strong;
    int32_t other = 5;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(plain, "plain");
        t.Transfer(strong, "strong", kStrongPPtrMask);
        t.Transfer(other, "other");
    }
};
} // namespace

TEST(StreamedTransfer, WriteThenReadRoundTrips)
{
    Sample in = MakeSample();
    dynamic_array<uint8_t> bytes = Write(in);
    Sample out;
    out.indices.set_memory_label(kMemDefault);
    EXPECT_EQ(Read<ReadTransfer>(out, bytes), bytes.size());
    ExpectEqual(in, out);
}

TEST(StreamedTransfer, StringAlignsAndEmptyStringIsFourZeroBytes)
{
    using S = S1;
    S s;
    s.text = "abcde";
    s.value = 0x11223344;
    dynamic_array<uint8_t> bytes = Write(s);
    const uint8_t expected[] = {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0, 0x44, 0x33, 0x22, 0x11};
    ASSERT_EQ(bytes.size(), sizeof(expected));
    EXPECT_EQ(0, std::memcmp(bytes.data(), expected, sizeof(expected)));

    std::string empty;
    dynamic_array<uint8_t> emptyBytes = Write(empty);
    ASSERT_EQ(emptyBytes.size(), 4u);
    EXPECT_EQ(emptyBytes[0] | emptyBytes[1] | emptyBytes[2] | emptyBytes[3], 0);
}

TEST(StreamedTransfer, SwappedReadReversesMultiByteValuesOnly)
{
    const dynamic_array<uint8_t> bytes({0, 0, 0, 5, 0xAB}, kMemTempAlloc);
    int32_t value = 0;
    uint8_t byte = 0;
    MemoryCacheReader source(bytes);
    SwappedReadTransfer transfer;
    transfer.GetCache().Init(&source, 0, bytes.size());
    transfer.Transfer(value, "v");
    transfer.Transfer(byte, "b");
    EXPECT_EQ(value, 5);
    EXPECT_EQ(byte, 0xAB);

    const dynamic_array<uint8_t> one({1, 0, 0, 0}, kMemTempAlloc);
    int32_t swapped = 0, plain = 0;
    Read<SwappedReadTransfer>(swapped, one);
    Read<ReadTransfer>(plain, one);
    EXPECT_EQ(swapped, 16777216);
    EXPECT_EQ(plain, 1);
}

TEST(StreamedTransfer, SwappedArraysAndStructs)
{
    // Big-endian stream: count 2, then two Vector3f, then an int array of one element.
    using S = S2;
    S s;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    auto put32 = [&](uint32_t v) { for (int i = 3; i >= 0; --i) bytes.push_back(uint8_t(v >> (8 * i))); };
    auto putFloat = [&](float f) { uint32_t v; std::memcpy(&v, &f, 4); put32(v); };
    put32(2);
    for (float f : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f})
        putFloat(f);
    put32(1);
    bytes.push_back(0x12);
    bytes.push_back(0x34);
    EXPECT_EQ(Read<SwappedReadTransfer>(s, bytes), bytes.size());
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[1].x, 4.f);
    ASSERT_EQ(s.shorts.size(), 1u);
    EXPECT_EQ(s.shorts[0], 0x1234);
}

TEST(StreamedTransfer, CorruptCountsAndLengthsAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool badAsString;
    };
    const Case cases[] = {
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, true},
        {"count beyond the data", {0x00, 0x00, 0x00, 0x40, 1, 2, 3, 4}, true},
        {"count just one too many", {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.assign(c.bytes.begin(), c.bytes.end());
        dynamic_array<int32_t> array(kMemTempAlloc);
        array.assign({5, 5});
        Read<ReadTransfer>(array, bytes);
        EXPECT_TRUE(array.empty()) << c.what;
        EXPECT_EQ(log.Size(), 1u) << c.what;

        std::string text = "keep";
        Read<ReadTransfer>(text, bytes);
        EXPECT_EQ(text.empty(), c.badAsString) << c.what;
    }
}

TEST(StreamedTransfer, TruncatedObjectReadsAsZeros)
{
    LogCapture log;
    Sample in = MakeSample();
    dynamic_array<uint8_t> bytes = Write(in);
    bytes.resize(20);
    Sample out;
    Read<ReadTransfer>(out, bytes);
    EXPECT_EQ(out.count, 7);
    EXPECT_EQ(out.big, 0);
    EXPECT_TRUE(out.points.empty());
    EXPECT_GE(log.Size(), 1u);
}

TEST(StreamedTransfer, TypelessData)
{
    using S = S3;
    S s;
    s.blob = {1, 2, 3, 4, 5};
    s.after = 99;
    dynamic_array<uint8_t> bytes = Write(s);
    EXPECT_EQ(bytes.size(), 4u + 5 + 3 + 4);
    S out;
    out.skip = true;
    EXPECT_EQ(Read<ReadTransfer>(out, bytes), bytes.size());
    EXPECT_EQ(out.after, 99);

    S empty;
    dynamic_array<uint8_t> emptyBytes = Write(empty);
    EXPECT_EQ(emptyBytes.size(), 8u); // size 0, no body, no alignment
}

TEST(StreamedTransfer, ReferencesInMemoryCarryTheInstanceID)
{
    Ref ref;
    ref.instanceID = 42;
    dynamic_array<uint8_t> bytes = Write(ref);
    const uint8_t expected[12] = {42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), expected, 12));
    Ref back;
    Read<ReadTransfer>(back, bytes);
    EXPECT_EQ(back.instanceID, 42);
}

TEST(StreamedTransfer, ReferencesInFilesGoThroughTheConversion)
{
    SetPersistentIDConversion([](int fileID, int64_t pathID) { return int(fileID * 1000 + pathID); },
                              [](int id, int& fileID, int64_t& pathID) {
                                  fileID = id / 1000;
                                  pathID = id % 1000;
                              });
    Ref ref;
    ref.instanceID = 2005;
    dynamic_array<uint8_t> bytes = Write(ref, kReadWriteFromSerializedFile);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 5);
    Ref back;
    Read<ReadTransfer>(back, bytes, kReadWriteFromSerializedFile);
    EXPECT_EQ(back.instanceID, 2005);
    SetPersistentIDConversion(nullptr, nullptr);
}

TEST(StreamedTransfer, ResourceImageArraysPointIntoTheImage)
{
    using S = S4;
    S s;
    float imageData[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    ResourceImage image;
    image.data = reinterpret_cast<uint8_t*>(imageData);
    image.size = sizeof(imageData);
    ResourceImage* images[kResourceImageCount] = {&image, nullptr, nullptr};
    const dynamic_array<uint8_t> bytes({3, 0, 0, 0, 8, 0, 0, 0}, kMemTempAlloc); // count 3 at offset 8
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.GetCache().Init(&source, 0, bytes.size());
    transfer.GetCache().SetResourceImages(images);
    transfer.Transfer(s, "Base");
    EXPECT_EQ(transfer.GetCache().End(), 8u);
    ASSERT_EQ(s.values.size(), 3u);
    EXPECT_FALSE(s.values.owns_data());
    EXPECT_EQ(s.values.data(), imageData + 2);
    EXPECT_FALSE(transfer.IsResourceImagePending());
}

TEST(TypeTreeBuild, NodesSizesAndFlags)
{
    Sample s;
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &s, sizeof(s));
    transfer.Transfer(s, "Base");
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type(), "Sample");
    EXPECT_EQ(root.ByteSize(), -1);
    EXPECT_TRUE(root.MetaFlags() & kAnyChildUsesAlignBytesFlag);

    TypeTreeIterator count = FindTypeTreeChildByPath(root, "m_Count");
    ASSERT_FALSE(count.IsNull());
    EXPECT_STREQ(count.Type(), "int");
    EXPECT_EQ(count.ByteSize(), 4);
    const Sample layout;
    EXPECT_EQ(tree.GetByteOffset(count.GetIndex()),
              int32_t(reinterpret_cast<const char*>(&layout.count) - reinterpret_cast<const char*>(&layout)));

    TypeTreeIterator name = FindTypeTreeChildByPath(root, "m_Name");
    EXPECT_STREQ(name.Type(), "string");
    EXPECT_TRUE(name.MetaFlags() & kAnyChildUsesAlignBytesFlag);
    TypeTreeIterator array = FindTypeTreeChildByPath(root, "m_Name.Array");
    EXPECT_TRUE(array.IsArray());
    EXPECT_TRUE(array.MetaFlags() & kAlignBytesFlag);
    EXPECT_EQ(array.ByteSize(), -1);
    EXPECT_STREQ(FindTypeTreeChildByPath(root, "m_Name.Array.size").Type(), "int");
    EXPECT_EQ(FindTypeTreeChildByPath(root, "m_Name.Array.data").ByteSize(), 1);

    EXPECT_TRUE(FindTypeTreeChildByPath(root, "m_Enabled").MetaFlags() & kAlignBytesFlag);
    EXPECT_EQ(FindTypeTreeChildByPath(root, "m_Points.Array.data").ByteSize(), 12);
    EXPECT_STREQ(FindTypeTreeChildByPath(root, "m_Points.Array.data.y").Type(), "float");
    TypeTreeIterator target = FindTypeTreeChildByPath(root, "m_Target");
    EXPECT_STREQ(target.Type(), "PPtr<Object>");
    EXPECT_EQ(target.ByteSize(), 12);
    EXPECT_EQ(FindTypeTreeChildByPath(target, "m_FileID").MetaFlags(), uint32_t(kStrongPPtrMask | kHideInEditorMask));
    EXPECT_STREQ(FindTypeTreeChildByPath(root, "m_Table.Array.data").Type(), "pair");
    EXPECT_STREQ(FindTypeTreeChildByPath(root, "m_Table.Array.data.first").Type(), "string");

    // Indices are the build order; a second build gives the same tree.
    for (size_t i = 0; i < tree.Nodes().size(); ++i)
        EXPECT_EQ(tree.Nodes()[i].m_Index, int32_t(i));
    TypeTree again;
    TypeTreeBuildTransfer second(again, 0);
    second.Transfer(s, "Base");
    EXPECT_TRUE(TypeTreeIsEqual(tree.Root(), again.Root()));
    EXPECT_EQ(tree.StringBuffer().size(), again.StringBuffer().size());
}

TEST(TypeTreeBuild, SmallCases)
{
    using Empty = Empty5;
    Empty empty;
    TypeTree tree;
    TypeTreeBuildTransfer t1(tree, 0);
    t1.Transfer(empty, "Base");
    EXPECT_EQ(tree.Nodes().size(), 1u);
    EXPECT_EQ(tree.Root().ByteSize(), 0);

    using TwoInts = TwoInts6;
    TwoInts two;
    TypeTree small;
    TypeTreeBuildTransfer t2(small, kIgnoreTaggedFieldsFlag);
    t2.Transfer(two, "Base");
    EXPECT_EQ(small.Root().ByteSize(), 8);
    EXPECT_EQ(small.Nodes()[1].m_Index, -1);
    EXPECT_EQ(small.Nodes()[2].m_Index, 1);

    two.withList = true;
    TypeTree withList;
    TypeTreeBuildTransfer t3(withList, 0);
    t3.Transfer(two, "Base");
    EXPECT_EQ(withList.Root().ByteSize(), -1);
    TypeTreeIterator list = FindTypeTreeChildByPath(withList.Root(), "list");
    EXPECT_EQ(list.MetaFlags(), uint32_t(kHideInEditorMask)); // 0x8000 is never taken from the caller
    for (const char* path : {"list.Array", "list.Array.size", "list.Array.data"})
        EXPECT_EQ(FindTypeTreeChildByPath(withList.Root(), path).MetaFlags(), uint32_t(kHideInEditorMask)) << path;
    EXPECT_FALSE(TypeTreeIsEqual(small.Root(), withList.Root()));
}

TEST(PPtrRemap, VisitsReferencesWithTheirMetaFlags)
{
    struct Collector : GenerateIDFunctor
    {
        std::vector<std::pair<int32_t, uint32_t>> seen;
        int32_t GenerateInstanceID(int32_t id, uint32_t flags) override
        {
            seen.push_back({id, flags});
            return id + 1;
        }
    } collector;
    using Holder = Holder7;
    Holder holder;
    holder.plain.instanceID = 10;
    holder.strong.resize(2);
    holder.strong[0].instanceID = 20;
    holder.strong[1].instanceID = 30;

    PPtrRemapTransfer visit(0, false);
    visit.SetGenerateIDFunctor(&collector);
    visit.Transfer(holder, "Base");
    ASSERT_EQ(collector.seen.size(), 3u);
    EXPECT_EQ(collector.seen[0], std::make_pair(10, 0u));
    EXPECT_EQ(collector.seen[1], std::make_pair(20, uint32_t(kStrongPPtrMask)));
    EXPECT_EQ(holder.plain.instanceID, 10);
    EXPECT_EQ(visit.GetMetaFlags(), 0u);

    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&collector);
    remap.Transfer(holder, "Base");
    EXPECT_EQ(holder.plain.instanceID, 11);
    EXPECT_EQ(holder.strong[1].instanceID, 31);
    EXPECT_EQ(holder.other, 5);
}

namespace
{
// 20 stored bytes widened to 32 by alignment: read one element copy at a time.
struct alignas(16) PackedPose
{
    DECLARE_SERIALIZE(PackedPose)
    static constexpr bool kPackedTransfer = true;
    float x = 1, y = 2, z = 3;
    int32_t kind = 4;
    uint32_t id = 5;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(kind, "kind");
        transfer.Transfer(id, "id");
    }
};
// 88 stored bytes in 96 (the element copies run in 32-byte lanes), and 40 in 64.
template<size_t kFloats>
struct alignas(32) PackedWide
{
    DECLARE_SERIALIZE(PackedWide)
    static constexpr bool kPackedTransfer = true;
    float values[kFloats] = {};
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (float& value : values)
            transfer.Transfer(value, "value");
    }
};
// Records that claim to be packed but are not: each is read field by field.
struct PackedWithBool
{
    DECLARE_SERIALIZE(PackedWithBool)
    static constexpr bool kPackedTransfer = true;
    int32_t a = 0;
    bool flag = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(flag, "flag");
    }
};
struct PackedOutOfOrder
{
    DECLARE_SERIALIZE(PackedOutOfOrder)
    static constexpr bool kPackedTransfer = true;
    int32_t a = 0, b = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};
struct PackedWithGap
{
    DECLARE_SERIALIZE(PackedWithGap)
    static constexpr bool kPackedTransfer = true;
    int8_t small = 0;
    int32_t wide = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(small, "small");
        transfer.Transfer(wide, "wide");
    }
};
} // namespace

TEST(PackedRecords, LayoutIsCheckedFromTheFieldList)
{
    EXPECT_EQ(PackedRecordStoredSize<PackedPose>(), 20u);
    EXPECT_EQ(sizeof(PackedPose), 32u);
    EXPECT_EQ(PackedRecordStoredSize<PackedWithBool>(), 0u);
    EXPECT_EQ(PackedRecordStoredSize<PackedOutOfOrder>(), 0u);
    EXPECT_EQ(PackedRecordStoredSize<PackedWithGap>(), 0u);
    EXPECT_EQ(PackedRecordStoredSize<Vec3>(), 0u); // not declared packed: moved as one block anyway
}

TEST(PackedRecords, ArraysReadAsFieldByFieldInEitherByteOrderAndAcrossBlocks)
{
    // 40 records of 20 bytes span several 256-byte blocks of the memory source.
    std::vector<PackedPose> poses(40);
    for (size_t i = 0; i < poses.size(); ++i)
        poses[i] = PackedPose{float(i), -float(i), 0.5f, int32_t(i) - 20, uint32_t(i * 7)};
    dynamic_array<uint8_t> bytes = Write(poses);
    ASSERT_EQ(bytes.size(), 4u + 40 * 20);
    for (bool swapped : {false, true})
    {
        dynamic_array<uint8_t> stream = bytes;
        if (swapped)
            for (size_t at = 0; at + 4 <= stream.size(); at += 4)
                std::reverse(stream.begin() + at, stream.begin() + at + 4);
        std::vector<PackedPose> read;
        const size_t end = swapped ? Read<SwappedReadTransfer>(read, stream) : Read<ReadTransfer>(read, stream);
        EXPECT_EQ(end, stream.size());
        ASSERT_EQ(read.size(), poses.size()) << swapped;
        for (size_t i = 0; i < poses.size(); ++i)
        {
            EXPECT_EQ(read[i].x, poses[i].x) << i;
            EXPECT_EQ(read[i].y, poses[i].y) << i;
            EXPECT_EQ(read[i].kind, poses[i].kind) << i;
            EXPECT_EQ(read[i].id, poses[i].id) << i;
        }
    }
    // Wide records across blocks: every element's stored bytes, its padding left alone but for the
    // last element's.
    auto wide = [](auto sample) {
        using Record = decltype(sample);
        constexpr size_t floats = sizeof(Record::values) / sizeof(float);
        std::vector<Record> records(30);
        for (size_t i = 0; i < records.size(); ++i)
            for (size_t k = 0; k < floats; ++k)
                records[i].values[k] = float(i * 100 + k);
        dynamic_array<uint8_t> stream = Write(records);
        ASSERT_EQ(stream.size(), 4u + 30 * floats * 4);
        std::vector<Record> read;
        EXPECT_EQ((Read<ReadTransfer>(read, stream)), stream.size());
        ASSERT_EQ(read.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(std::memcmp(read[i].values, records[i].values, sizeof(Record::values)), 0) << i;
    };
    EXPECT_EQ(PackedRecordStoredSize<PackedWide<22>>(), 88u);
    EXPECT_EQ(sizeof(PackedWide<22>), 96u);
    wide(PackedWide<22>());
    wide(PackedWide<10>());
    // A stored bool of 2 still reads as true through a record that does not qualify.
    std::vector<PackedWithBool> flags(1);
    flags[0].a = 9;
    dynamic_array<uint8_t> flagBytes = Write(flags);
    flagBytes[8] = 2;
    std::vector<PackedWithBool> readFlags;
    Read<ReadTransfer>(readFlags, flagBytes);
    ASSERT_EQ(readFlags.size(), 1u);
    EXPECT_EQ(readFlags[0].a, 9);
    EXPECT_EQ(reinterpret_cast<const uint8_t&>(readFlags[0].flag), 1);
}

TEST(PackedRecords, ACountTheRecordsCannotFitIsRefusedBeforeAllocating)
{
    // Three records claimed, two and a half stored: 20 bytes each are needed.
    std::vector<PackedPose> poses(3);
    dynamic_array<uint8_t> bytes = Write(poses);
    LogCapture log;
    dynamic_array<uint8_t> cut(kMemTempAlloc);
    cut.assign(bytes.begin(), bytes.begin() + 4 + 50);
    std::vector<PackedPose> read(5);
    Read<ReadTransfer>(read, cut);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(log.Count("The file 'MemoryStream' is corrupted! Remove it and launch zorvo again!\n[Position out of bounds!]"), 1);
}
