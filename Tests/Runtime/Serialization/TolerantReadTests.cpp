#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
// Stored layout: the fields an older version of a class wrote.
struct OldLayout
{
    DECLARE_SERIALIZE(OldLayout)
    int32_t a = 1;
    std::vector<std::string> removed = {"x", "yz"};
    std::string name = "stored";
    int32_t b = 2;
    int32_t m_LodMesh = 77;
    int32_t seven = 7;
    int64_t wide = 5;
    int8_t minusOne = -1;
    uint8_t full = 255;
    int32_t five = 5;
    std::vector<std::string> names = {"first", "second"};
    std::vector<int32_t> ints = {1, 2, 3};
    std::vector<float> floats = {0.5f, 1.5f};
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(a, "a");
        t.Transfer(removed, "removed");
        t.Transfer(name, "name");
        t.Transfer(b, "b");
        t.Transfer(m_LodMesh, "m_LodMesh");
        t.Transfer(seven, "seven");
        t.Transfer(wide, "wide");
        t.Transfer(minusOne, "minusOne");
        t.Transfer(full, "full");
        t.Transfer(five, "five");
        t.Transfer(names, "names");
        t.Transfer(ints, "ints");
        t.Transfer(floats, "floats");
    }
};

// The running class: reordered, renamed, retyped and added fields.
struct NewLayout
{
    DECLARE_SERIALIZE(MeshFilter)
    int32_t b = -1;
    int32_t a = -1;
    std::string name = "default";
    int32_t m_Mesh = -1;
    float seven = -1;
    int32_t wide = -1;
    uint64_t minusOne = 0;
    int64_t full = 0;
    bool five = false;
    std::vector<std::string> names;
    std::vector<float> ints;
    std::vector<float> floats;
    int32_t added = 123;
    int32_t aAgain = -1;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(b, "b");
        t.Transfer(a, "a");
        t.Transfer(aAgain, "a");
        t.Transfer(name, "name");
        t.Transfer(m_Mesh, "m_Mesh");
        t.Transfer(seven, "seven");
        t.Transfer(wide, "wide");
        t.Transfer(minusOne, "minusOne");
        t.Transfer(full, "full");
        t.Transfer(five, "five");
        t.Transfer(names, "names");
        t.Transfer(ints, "ints");
        t.Transfer(floats, "floats");
        t.Transfer(added, "added");
    }
};

template<class T>
size_t ReadTolerant(T& data, const TypeTree& tree, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
{
    MemoryCacheReader source(bytes);
    TolerantReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
    transfer.GetCache().Init(&source, 0, bytes.size());
    transfer.Transfer(data, "Base");
    return transfer.GetCache().End();
}

struct IntHolder
{
    DECLARE_SERIALIZE(IntHolder)
    int32_t value = 0;
    std::string text = "unchanged";
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(value, "value");
        t.Transfer(text, "text");
    }
};
struct OnlyInt
{
    DECLARE_SERIALIZE(IntHolder)
    int32_t value = 0;
    int32_t text = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(value, "value");
        t.Transfer(text, "text");
    }
};
} // namespace

class TolerantRead : public ::testing::Test
{
protected:
    void SetUp() override { RegisterBuiltinConverters(); }
    // Back to the built-in converters the program's start-up registered, dropping what the test added.
    void TearDown() override
    {
        ClearConverters();
        RegisterBuiltinConverters();
    }
};

TEST_F(TolerantRead, MatchesRenamesConvertsAndSkips)
{
    OldLayout old;
    StoredFields stored = StoreFields(old);
    NewLayout now;
    ReadTolerant(now, stored.tree, stored.bytes);
    EXPECT_EQ(now.a, 1);
    EXPECT_EQ(now.aAgain, 1);
    EXPECT_EQ(now.b, 2);
    EXPECT_EQ(now.name, "stored");
    EXPECT_EQ(now.m_Mesh, 77);        // found under its old name
    EXPECT_EQ(now.seven, 7.0f);       // int -> float
    EXPECT_EQ(now.wide, -1);          // SInt64 -> int: no conversion, default kept
    EXPECT_EQ(now.minusOne, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(now.full, 255);
    EXPECT_TRUE(now.five);
    EXPECT_EQ(now.names, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(now.ints, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(now.floats, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(now.added, 123);
}

TEST_F(TolerantRead, OldNameWithoutRegistrationKeepsTheDefault)
{
    struct Unregistered : NewLayout
    {
        static const char* GetTypeString() { return "SomethingElse"; }
    };
    OldLayout old;
    StoredFields stored = StoreFields(old);
    Unregistered now;
    ReadTolerant(now, stored.tree, stored.bytes);
    EXPECT_EQ(now.m_Mesh, -1);
    EXPECT_EQ(now.a, 1);
}

TEST_F(TolerantRead, OtherByteOrder)
{
    IntHolder holder;
    StoredFields stored = StoreFields(holder);
    const dynamic_array<uint8_t> bytes({0, 0, 1, 0, 0, 0, 0, 2, 'h', 'i', 0, 0}, kMemTempAlloc);
    IntHolder read;
    ReadTolerant(read, stored.tree, bytes, kSwapEndianess);
    EXPECT_EQ(read.value, 256);
    EXPECT_EQ(read.text, "hi");
}

TEST_F(TolerantRead, StringWhoseStoredFormIsNotAnArrayIsLeftAlone)
{
    OnlyInt stored;
    stored.value = 3;
    stored.text = 9;
    StoredFields s = StoreFields(stored);
    IntHolder read;
    ReadTolerant(read, s.tree, s.bytes);
    EXPECT_EQ(read.value, 3);
    EXPECT_EQ(read.text, "unchanged");
}

TEST_F(TolerantRead, RootNameMismatchIsLoggedAndReadingGoesOn)
{
    LogCapture log;
    IntHolder holder;
    holder.value = 11;
    StoredFields stored = StoreFields(holder);
    IntHolder read;
    MemoryCacheReader source(stored.bytes);
    TolerantReadTransfer transfer;
    transfer.SetupRead(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemTempAlloc);
    transfer.GetCache().Init(&source, 0, stored.bytes.size());
    transfer.Transfer(read, "Other");
    EXPECT_TRUE(log.Contains("name != m_OldBaseType.Name ()"));
    EXPECT_EQ(read.value, 11);
}

TEST_F(TolerantRead, CorruptCountsInStoredDataAreRefused)
{
    LogCapture log;
    OldLayout old;
    StoredFields stored = StoreFields(old);
    // The "removed" vector's count sits right after "a": make it huge.
    stored.bytes[4] = 0xFF;
    stored.bytes[5] = 0xFF;
    stored.bytes[6] = 0xFF;
    stored.bytes[7] = 0x7F;
    NewLayout now;
    ReadTolerant(now, stored.tree, stored.bytes);
    EXPECT_TRUE(log.ContainsSubstring("is corrupted!"));
    // Once the data is known to be corrupt every later read yields zeros.
    EXPECT_EQ(now.a, 0);
    EXPECT_TRUE(now.names.empty());
    EXPECT_EQ(now.added, 123);
}

namespace
{
struct Inner
{
    DECLARE_SERIALIZE(Inner)
    int32_t x = 0;
    std::vector<int32_t> list;
    std::string text;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(x, "x");
        t.Transfer(list, "list");
        t.Transfer(text, "text");
    }
};
// Inner as a later version lays it out: one field more.
struct InnerWithMore
{
    DECLARE_SERIALIZE(Inner)
    int32_t x = -1;
    std::vector<int32_t> list;
    std::string text = "default";
    int32_t more = 55;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(x, "x");
        t.Transfer(list, "list");
        t.Transfer(text, "text");
        t.Transfer(more, "more");
    }
};
struct StoredOuter
{
    DECLARE_SERIALIZE(Outer)
    int32_t before = 3;
    Inner inner;
    std::vector<Inner> many;
    int32_t after = 4;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(before, "before");
        t.Transfer(inner, "inner");
        t.Transfer(many, "many");
        t.Transfer(after, "after");
    }
};
// The running class: "before" gone, the rest reordered, a field added.
template<class InnerType>
struct ReadOuter
{
    DECLARE_SERIALIZE(Outer)
    int32_t after = -1;
    InnerType inner;
    std::vector<InnerType> many;
    int32_t added = 123;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(after, "after");
        t.Transfer(inner, "inner");
        t.Transfer(many, "many");
        t.Transfer(added, "added");
    }
};

StoredOuter MakeStoredOuter()
{
    StoredOuter s;
    s.inner = Inner{7, {1, 2, 3}, "seven"};
    s.many = {Inner{1, {}, "a"}, Inner{2, {9, 8}, "bb"}, Inner{3, {7}, ""}};
    return s;
}
} // namespace

TEST_F(TolerantRead, FieldsStoredAsThisVersionLaysThemOutReadWholeAndReadingGoesOnAfterThem)
{
    StoredOuter stored = MakeStoredOuter();
    StoredFields s = StoreFields(stored);
    for (int pass = 0; pass < 2; ++pass) // the second pass answers from what the tree remembers
    {
        ReadOuter<Inner> read;
        ReadTolerant(read, s.tree, s.bytes);
        EXPECT_EQ(read.after, 4);
        EXPECT_EQ(read.inner.x, 7);
        EXPECT_EQ(read.inner.list, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(read.inner.text, "seven");
        ASSERT_EQ(read.many.size(), 3u);
        EXPECT_EQ(read.many[1].list, (std::vector<int32_t>{9, 8}));
        EXPECT_EQ(read.many[2].text, "");
        EXPECT_EQ(read.added, 123);
    }
    // The same data read into a later Inner is matched field by field.
    ReadOuter<InnerWithMore> later;
    ReadTolerant(later, s.tree, s.bytes);
    EXPECT_EQ(later.after, 4);
    EXPECT_EQ(later.inner.x, 7);
    EXPECT_EQ(later.inner.text, "seven");
    EXPECT_EQ(later.inner.more, 55);
    ASSERT_EQ(later.many.size(), 3u);
    EXPECT_EQ(later.many[1].text, "bb");
    EXPECT_EQ(later.many[2].more, 55);
}

TEST_F(TolerantRead, AFieldReadWholePastTheEndIsReportedOnceAndLaterFieldsReadAsZeros)
{
    LogCapture log;
    StoredOuter stored = MakeStoredOuter();
    StoredFields s = StoreFields(stored);
    // The inner list's count (after "before" and "x") claims more than is stored.
    s.bytes[8] = 0xFF;
    s.bytes[9] = 0xFF;
    ReadOuter<Inner> read;
    ReadTolerant(read, s.tree, s.bytes);
    EXPECT_EQ(log.Count("The file 'MemoryStream' is corrupted! Remove it and launch zorvo again!\n[Position out of bounds!]"), 1);
    EXPECT_TRUE(read.inner.list.empty());
    EXPECT_TRUE(read.many.empty());
    EXPECT_EQ(read.added, 123);
}

TEST(TypeTreeLayoutMatches, AreRememberedPerNodeAndLayoutAndForgottenWhenTheTreeChanges)
{
    TypeTree tree;
    const uint32_t a = NewTypeTreeLayoutID();
    const uint32_t b = NewTypeTreeLayoutID();
    EXPECT_EQ(tree.FindLayoutMatch(0, a), -1);
    // More answers than one set of the table holds: the newest of a key is always found.
    for (size_t node = 0; node < 200; ++node)
    {
        tree.RememberLayoutMatch(node, a, node % 2 == 0);
        EXPECT_EQ(tree.FindLayoutMatch(node, a), node % 2 == 0 ? 1 : 0) << node;
    }
    tree.RememberLayoutMatch(3, b, true);
    EXPECT_EQ(tree.FindLayoutMatch(3, b), 1);
    TypeTree copy(tree);
    EXPECT_EQ(copy.FindLayoutMatch(3, b), -1);
    const TypeTree& view = tree;
    (void)view.Nodes(); // reading does not forget
    EXPECT_EQ(tree.FindLayoutMatch(3, b), 1);
    tree.Nodes().push_back(tree.Nodes()[0]);
    EXPECT_EQ(tree.FindLayoutMatch(3, b), -1);
}

namespace
{
// A source that lends one block at a time, in blocks of 16 bytes (as a file reader with few buffers
// does): a second lock while one is held fails.
class OneBlockAtATime : public MemoryCacheReader
{
public:
    using MemoryCacheReader::MemoryCacheReader;
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override
    {
        if (m_Held)
        {
            begin = end = nullptr;
            ++m_Refused;
            return;
        }
        m_Held = true;
        const uint8_t* data = static_cast<const uint8_t*>(GetAddressOfMemory());
        const size_t start = block * 16;
        begin = const_cast<uint8_t*>(data) + start;
        end = begin + std::min<size_t>(16, GetLength() - start);
    }
    void UnlockBlock(size_t) override { m_Held = false; }
    size_t GetBlockSize() const override { return 16; }
    bool ReadDirect(void* destination, size_t position, size_t size) override { return ReadFileCacheBlocks(*this, destination, position, size); }
    int m_Refused = 0;

private:
    bool m_Held = false;
};
} // namespace

TEST_F(TolerantRead, AFieldReadWholeSharesTheSourceWithTheTolerantReader)
{
    LogCapture log;
    StoredOuter stored = MakeStoredOuter();
    StoredFields s = StoreFields(stored);
    OneBlockAtATime source(s.bytes.data(), s.bytes.size());
    TolerantReadTransfer transfer;
    transfer.SetupRead(s.tree.Root(), 0, s.bytes.size(), 0, kMemTempAlloc);
    transfer.GetCache().Init(&source, 0, s.bytes.size());
    ReadOuter<Inner> read;
    transfer.Transfer(read, "Base");
    transfer.GetCache().End();
    EXPECT_EQ(source.m_Refused, 0);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(read.after, 4);
    EXPECT_EQ(read.inner.text, "seven");
    ASSERT_EQ(read.many.size(), 3u);
    EXPECT_EQ(read.many[1].text, "bb");
}
