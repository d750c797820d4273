#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SerializedFile/Fixtures/HandWrittenFixtures.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
const char* kHeaderInvalid = "Fatal error while reading file. Header is invalid!";

struct Mover
{
    DECLARE_SERIALIZE(Mover)
    float m_Speed = 0;
    template<class TF>
    void Transfer(TF& t) { t.Transfer(m_Speed, "m_Speed"); }
};

struct Thing
{
    DECLARE_SERIALIZE(Thing)
    std::string m_Name = "thing";
    int32_t m_Value = 0;
    bool m_Flag = true;
    int64_t m_Big = 0;
    std::vector<float> m_Floats;
    std::vector<std::string> m_Tags;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Name, "m_Name");
        t.Transfer(m_Value, "m_Value");
        t.Transfer(m_Flag, "m_Flag", kAlignBytesFlag);
        t.Transfer(m_Big, "m_Big");
        t.Transfer(m_Floats, "m_Floats");
        t.Transfer(m_Tags, "m_Tags");
    }
};

// A script behaviour of old files: the reference to its script sits after fixed-size fields.
struct OldBehaviour
{
    DECLARE_SERIALIZE(MonoBehaviour)
    int32_t m_GameObjectFile = 0;
    uint8_t m_Enabled = 1;
    int32_t m_ScriptFile = 0;
    int32_t m_ScriptID = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_GameObjectFile, "m_GameObject");
        t.Transfer(m_Enabled, "m_Enabled", kAlignBytesFlag);
        t.Transfer(m_ScriptFile, "m_Script");
        t.Transfer(m_ScriptID, "m_ScriptID");
    }
};

TypeTree MoverTree()
{
    Mover mover;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(mover, "Base");
    return tree;
}

struct Opened
{
    SerializedDataFile* file = nullptr;
    int result = 0;
    ~Opened()
    {
        if (file != nullptr)
            file->Release();
    }
};

// Opens bytes that must stay alive as long as the file.
void Open(Opened& opened, const std::vector<uint8_t>& bytes, uint32_t options = 0, uint32_t baseOffset = 0, int64_t available = -1)
{
    opened.file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
    CacheReaderBase* reader = ZORVO_NEW(MemoryCacheReader, kMemFile)(bytes.data(), bytes.size());
    opened.result = opened.file->InitializeRead(reader, nullptr, options, baseOffset, available);
}

Thing MakeThing(int i)
{
    Thing t;
    t.m_Name = "thing" + std::to_string(i);
    t.m_Value = i * 3;
    t.m_Big = -int64_t(i) * 100000000000LL;
    t.m_Floats = {float(i), 0.5f};
    t.m_Tags = {"a", std::string(size_t(i), 'x')};
    return t;
}

template<class Reader>
void ReadBack(SerializedDataFile& file, const std::vector<uint8_t>&, const ObjectTableEntry& entry, Thing& out)
{
    Reader transfer(kReadWriteFromSerializedFile);
    transfer.GetCache().Init(file.GetCacheReader(), file.GetBaseOffset() + entry.byteStart, entry.byteSize);
    transfer.Transfer(out, "Base");
    EXPECT_EQ(transfer.GetCache().End() - (file.GetBaseOffset() + entry.byteStart), entry.byteSize);
}
} // namespace

TEST(SerializedFileFixtures, WriterProducesTheHandWrittenBytes)
{
    SerializedFileWriter writer(15, false);
    writer.writeTypeTrees = false;
    writer.SetType(1, TypeTree());
    writer.AddRawObject(1, 1, 1, {0x2A, 0, 0, 0});
    std::vector<uint8_t> bytes = writer.Finish();
    std::vector<uint8_t> expected(std::begin(HandWrittenFixtures::kVersion15File), std::end(HandWrittenFixtures::kVersion15File));
    EXPECT_EQ(bytes, expected);

    Mover mover;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(mover, "Base");
    struct Case
    {
        uint32_t version;
        bool bigEndian;
        const uint8_t* begin;
        size_t size;
    };
    const Case cases[] = {
        {15, false, HandWrittenFixtures::kMoverTypeTreeLittleEndian, sizeof(HandWrittenFixtures::kMoverTypeTreeLittleEndian)},
        {15, true, HandWrittenFixtures::kMoverTypeTreeBigEndian, sizeof(HandWrittenFixtures::kMoverTypeTreeBigEndian)},
        {11, false, HandWrittenFixtures::kMoverTypeTreePerNode, sizeof(HandWrittenFixtures::kMoverTypeTreePerNode)},
    };
    for (const Case& c : cases)
    {
        SerializedFileWriter treeWriter(c.version, c.bigEndian);
        EXPECT_EQ(treeWriter.TypeTreeBytes(tree), std::vector<uint8_t>(c.begin, c.begin + c.size)) << c.version << c.bigEndian;
        TypeTree read;
        size_t consumed = 0;
        ASSERT_TRUE(ReadTypeTreeFromMetadata(read, c.begin, c.size, c.version, c.bigEndian, consumed));
        EXPECT_EQ(consumed, c.size);
        EXPECT_TRUE(TypeTreeIsEqual(read.Root(), tree.Root()));
        EXPECT_STREQ(read.Root().FirstChild().Name(), "m_Speed");
        EXPECT_EQ(read.Nodes()[1].m_TypeStrOffset, 0x800000A1u);
    }
}

TEST(SerializedFileFixtures, ReaderParsesTheHandWrittenFile)
{
    std::vector<uint8_t> bytes(std::begin(HandWrittenFixtures::kVersion15File), std::end(HandWrittenFixtures::kVersion15File));
    Opened opened;
    Open(opened, bytes);
    ASSERT_EQ(opened.result, 0);
    SerializedDataFile& file = *opened.file;
    EXPECT_EQ(file.GetEngineVersion(), "5.2.5f1");
    EXPECT_EQ(file.GetTargetPlatform(), 9);
    EXPECT_FALSE(file.HasTypeTrees());
    ASSERT_EQ(file.GetObjects().size(), 1u);
    const ObjectTableEntry& entry = file.GetObjects()[0];
    EXPECT_EQ(entry.localIdentifier, 1);
    EXPECT_EQ(entry.byteStart, 112u);
    EXPECT_EQ(entry.byteSize, 4u);
    EXPECT_EQ(entry.scriptTypeIndex, -1);
    EXPECT_EQ(file.GetClassID(1), 1);
    EXPECT_EQ(file.GetClassID(2), -1);
    EXPECT_EQ(file.GetHighestID(), 1);
}

TEST(SerializedFile, EveryVersionAndByteOrderRoundTrips)
{
    for (uint32_t version = 2; version <= 15; ++version)
    {
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (bigEndian ? " big-endian" : " little-endian"));
            SerializedFileWriter writer(version, bigEndian);
            std::vector<Thing> things;
            for (int i = 0; i < 5; ++i)
                things.push_back(MakeThing(i));
            // Written out of order: the table is sorted by local identifier.
            for (int i : {3, 0, 4, 1, 2})
                writer.AddObject(int64_t(i + 1) * 10, 1, things[size_t(i)], 1);
            writer.AddExternal("sharedassets0.assets");
            std::vector<uint8_t> bytes = writer.Finish();

            Opened opened;
            Open(opened, bytes);
            ASSERT_EQ(opened.result, 0);
            SerializedDataFile& file = *opened.file;
            EXPECT_EQ(file.IsSwapped(), bigEndian);
            EXPECT_EQ(file.GetFormatVersion(), version);
            EXPECT_EQ(file.HasTypeTrees(), true);
            ASSERT_EQ(file.GetObjects().size(), 5u);
            ASSERT_EQ(file.GetExternals().size(), 1u);
            EXPECT_EQ(file.GetExternals()[0].path, "sharedassets0.assets");
            const TypeTableEntry& type = file.GetTypeTable().at(1);
            ASSERT_NE(type.tree, nullptr);
            TypeTree expected;
            TypeTreeBuildTransfer build(expected, 0);
            build.Transfer(things[0], "Base");
            // Version 3 stores no meta flags, so its trees lose the alignment marks.
            EXPECT_EQ(TypeTreeIsEqual(type.tree->Root(), expected.Root()), version != 3);
            for (int i = 0; i < 5; ++i)
            {
                const ObjectTableEntry* entry = file.FindEntry(int64_t(i + 1) * 10);
                ASSERT_NE(entry, nullptr);
                Thing back;
                back.m_Flag = false;
                if (bigEndian)
                    ReadBack<SwappedReadTransfer>(file, bytes, *entry, back);
                else
                    ReadBack<ReadTransfer>(file, bytes, *entry, back);
                EXPECT_EQ(back.m_Name, things[size_t(i)].m_Name);
                EXPECT_EQ(back.m_Big, things[size_t(i)].m_Big);
                EXPECT_TRUE(back.m_Flag);
                EXPECT_EQ(back.m_Tags, things[size_t(i)].m_Tags);
                EXPECT_EQ(back.m_Floats, things[size_t(i)].m_Floats);
            }
        }
    }
}

TEST(SerializedFile, HeaderChecks)
{
    LogCapture log;
    struct Case
    {
        uint32_t version;
        int expected;
    };
    for (Case c : {Case{16, 1}, Case{1, -1}, Case{200, 1}})
    {
        std::vector<uint8_t> bytes = SerializedFileWriter::Header(0, 20, c.version, 0, 0);
        Opened opened;
        Open(opened, bytes);
        EXPECT_EQ(opened.result, c.expected) << c.version;
    }
    std::vector<uint8_t> shortFile(19, 0);
    Opened tooShort;
    Open(tooShort, shortFile);
    EXPECT_EQ(tooShort.result, -1);

    // The endianness byte above 1, a data offset past the file, a file larger than the stream.
    SerializedFileWriter writer(15, false);
    Thing thing;
    writer.AddObject(1, 1, thing, 1);
    std::vector<uint8_t> good = writer.Finish();
    auto patched = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> copy = good;
        copy[at] = value;
        return copy;
    };
    for (const std::vector<uint8_t>& bad : {patched(16, 2), patched(12, 0x7F), patched(4, 0x7F)})
    {
        Opened opened;
        Open(opened, bad);
        EXPECT_EQ(opened.result, -1);
    }
    // Header rejections log nothing here: the opener reports the file.
    EXPECT_EQ(log.Size(), 0u);
}

TEST(SerializedFile, ObjectMustEndInsideTheFile)
{
    for (uint32_t version : {8u, 15u})
    {
        SerializedFileWriter writer(version, false);
        writer.AddRawObject(1, 1, 1, std::vector<uint8_t>(12, 7));
        writer.SetType(1, MoverTree());
        std::vector<uint8_t> bytes = writer.Finish();
        if (version >= 9)
        {
            Opened exact;
            Open(exact, bytes);
            EXPECT_EQ(exact.result, 0); // the object ends exactly at the file size
            ASSERT_EQ(exact.file->GetObjects().size(), 1u);
            EXPECT_EQ(exact.file->GetObjects()[0].byteStart + 12u, uint32_t(bytes.size()));
            // One byte more than the file holds.
            std::vector<uint8_t> grown = bytes;
            grown[7] -= 1; // file size one smaller than the object's end
            LogCapture log;
            Opened over;
            Open(over, grown);
            EXPECT_EQ(over.result, -1);
            EXPECT_EQ(log.Size(), 0u); // not a header message: the opener reports the file
        }
        else
        {
            Opened opened;
            Open(opened, bytes);
            EXPECT_EQ(opened.result, 0);
        }
    }
}

TEST(SerializedFile, EngineVersionCheckForFilesWithoutTypeTrees)
{
    struct Case
    {
        const char* engineVersion;
        bool typeTrees;
        uint32_t options;
        int expected;
    };
    const Case cases[] = {
        {"5.2.5f1", false, 0, 0},
        {"5.1.0f3", false, 0, -1},
        {"", false, 0, -1},
        {"anything at all\n2", false, 0, 0},
        {"anything at all\n3", false, 0, -1},
        {"5.1.0f3", false, kSerializedFileIsBuiltinResources, 0},
        {"4.6.1", true, 0, 0},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        SerializedFileWriter writer(8, false);
        writer.engineVersion = c.engineVersion;
        writer.writeTypeTrees = c.typeTrees;
        Thing thing;
        writer.AddObject(1, 1, thing, 1);
        std::vector<uint8_t> bytes = writer.Finish();
        Opened opened;
        Open(opened, bytes, c.options);
        EXPECT_EQ(opened.result, c.expected) << c.engineVersion;
        std::string message = std::string("Invalid serialized file version. File: \"MemoryStream\". Expected version: 5.2.5f1. Actual version: ") +
                              c.engineVersion + ".";
        EXPECT_EQ(log.Contains(message), c.expected != 0) << c.engineVersion;
    }
}

TEST(SerializedFile, OtherTargetPlatformIsRefused)
{
    LogCapture log;
    SerializedFileWriter writer(15, false);
    writer.targetPlatform = 13;
    std::vector<uint8_t> bytes = writer.Finish();
    Opened opened;
    Open(opened, bytes);
    EXPECT_EQ(opened.result, -1);
    EXPECT_TRUE(log.Contains("The file can not be loaded because it was created for another build target that is not compatible with this "
                             "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used by.\nFile's "
                             "Build target is: 13\n"));
}

TEST(SerializedFile, PerNodeTreesAreBoundedInDepthAndWidth)
{
    auto fileWithTree = [](const TypeTree& tree) {
        SerializedFileWriter writer(11, false);
        writer.SetType(1, tree);
        return writer.Finish();
    };
    auto deepTree = [](int levels) {
        TypeTree tree;
        for (int i = 1; i < levels; ++i)
            tree.Nodes().push_back(TypeTreeNode{1, uint8_t(i), 0, 0x800000DE, 0x80000037, 4, -1, 0});
        return tree;
    };
    auto wideTree = [](int children) {
        TypeTree tree;
        for (int i = 0; i < children; ++i)
            tree.Nodes().push_back(TypeTreeNode{1, 1, 0, 0x800000DE, 0x80000037, 4, -1, 0});
        return tree;
    };
    struct Case
    {
        const char* what;
        TypeTree tree;
        int expected;
    };
    const Case cases[] = {
        {"50 levels", deepTree(50), 0},
        {"51 levels", deepTree(51), -1},
        {"5000 children", wideTree(5000), 0},
        {"5001 children", wideTree(5001), -1},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        std::vector<uint8_t> bytes = fileWithTree(c.tree);
        Opened opened;
        Open(opened, bytes);
        EXPECT_EQ(opened.result, c.expected) << c.what;
        EXPECT_EQ(log.Count(kHeaderInvalid) >= 1, c.expected != 0) << c.what;
    }
}

TEST(SerializedFile, NodeArrayTreesWithBadReferencesOrDepthsAreRefused)
{
    Mover mover;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(mover, "Base");
    struct Case
    {
        const char* what;
        size_t node;
        int field; // 0 type reference, 1 name reference, 2 depth, 3 byte size
        uint32_t value;
    };
    const Case cases[] = {
        {"local name past the buffer", 1, 1, 14},
        {"common reference past the table", 1, 0, 0x80000413},
        {"second root", 1, 2, 0},
        {"depth jumping two levels", 1, 2, 2},
        {"root not at depth 0", 0, 2, 1},
        {"negative byte size other than -1", 1, 3, uint32_t(-4)},
    };
    for (const Case& c : cases)
    {
        TypeTree bad = tree;
        TypeTreeNode& node = bad.Nodes()[c.node];
        if (c.field == 0)
            node.m_TypeStrOffset = c.value;
        else if (c.field == 1)
            node.m_NameStrOffset = c.value;
        else if (c.field == 2)
            node.m_Depth = uint8_t(c.value);
        else
            node.m_ByteSize = int32_t(c.value);
        SerializedFileWriter writer(15, false);
        writer.SetType(1, bad);
        std::vector<uint8_t> bytes = writer.Finish();
        LogCapture log;
        Opened opened;
        Open(opened, bytes);
        EXPECT_EQ(opened.result, -1) << c.what;
        EXPECT_EQ(log.Size(), 0u) << c.what;
    }
}

TEST(SerializedFile, ScriptReferencesAndClassFixups)
{
    SerializedFileWriter writer(15, true);
    uint32_t builtinGuid[4] = {0, 0, 14, 0};
    writer.AddExternal("library/zorvo default resources");
    writer.AddExternal("other.assets", builtinGuid);
    writer.AddExternal("other.assets");
    writer.AddScriptType(1, 12000); // terrain script of the built-in resources, by path
    writer.AddScriptType(2, 12000); // by GUID
    writer.AddScriptType(3, 12000); // another file: stays a script behaviour
    writer.AddScriptType(0, 5);
    writer.SetType(114, MoverTree());
    for (int i = 0; i < 4; ++i)
        writer.AddRawObject(i + 1, 114, 114, {}, int16_t(i));
    writer.AddRawObject(10, 241, 241, {});
    writer.AddRawObject(11, 243, 243, {});
    writer.AddRawObject(12, 245, 245, {});
    writer.AddRawObject(13, 1012, 1012, {});
    writer.AddRawObject(14, 114, 114, {}, 40); // index past the table: left alone
    std::vector<uint8_t> bytes = writer.Finish();
    Opened opened;
    Open(opened, bytes);
    ASSERT_EQ(opened.result, 0);
    SerializedDataFile& file = *opened.file;
    const int expected[][2] = {{1, 218}, {2, 218}, {3, 114}, {4, 114}, {10, 240}, {11, 273}, {12, 272}, {13, 1011}, {14, 114}};
    for (const auto& e : expected)
        EXPECT_EQ(file.GetClassID(e[0]), e[1]) << e[0];
    int classID;
    ScriptTypeReference script;
    MemLabelIdentifier label;
    ASSERT_TRUE(file.FindObject(4, classID, script, label));
    EXPECT_EQ(script.fileIndex, 0);
    EXPECT_EQ(script.localIdentifier, 5);
    EXPECT_EQ(label, kMemBaseObject);
    ASSERT_TRUE(file.FindObject(1, classID, script, label));
    EXPECT_EQ(script.fileIndex, -1);
    ASSERT_TRUE(file.FindObject(14, classID, script, label));
    EXPECT_EQ(script.fileIndex, -1);
    EXPECT_EQ(file.GetExternals()[1].guid[2], 14u);
}

TEST(SerializedFile, OldVersionsExtractScriptReferencesFromObjectData)
{
    for (bool bigEndian : {false, true})
    {
        SerializedFileWriter writer(10, bigEndian);
        OldBehaviour a, b, c;
        a.m_ScriptFile = 0;
        a.m_ScriptID = 7;
        b.m_ScriptFile = 1;
        b.m_ScriptID = 9;
        c = a;
        writer.AddObject(1, 114, a, 114);
        writer.AddObject(2, 114, b, 114);
        writer.AddObject(3, 114, c, 114);
        std::vector<uint8_t> bytes = writer.Finish();
        Opened opened;
        Open(opened, bytes);
        ASSERT_EQ(opened.result, 0);
        const auto& scripts = opened.file->GetScriptTypes();
        ASSERT_EQ(scripts.size(), 2u);
        EXPECT_EQ(scripts[0], (ScriptTypeReference{0, 7}));
        EXPECT_EQ(scripts[1], (ScriptTypeReference{1, 9}));
        EXPECT_EQ(opened.file->FindEntry(3)->scriptTypeIndex, 0);
    }

    // A behaviour whose type tree has a variable-size field before "m_Script".
    LogCapture log;
    SerializedFileWriter writer(9, false);
    Thing thing;
    writer.AddObject(1, 114, thing, 114);
    std::vector<uint8_t> bytes = writer.Finish();
    Opened opened;
    Open(opened, bytes);
    EXPECT_EQ(opened.result, -1);
    EXPECT_TRUE(log.Contains("Script extraction failure"));
}

TEST(SerializedFile, BaseOffsetInsideALargerStream)
{
    SerializedFileWriter writer(15, false);
    Thing thing = MakeThing(4);
    writer.AddObject(5, 1, thing, 1);
    std::vector<uint8_t> file = writer.Finish();
    std::vector<uint8_t> stream(64 + file.size(), 0xEE);
    std::copy(file.begin(), file.end(), stream.begin() + 64);
    Opened opened;
    Open(opened, stream, 0, 64);
    ASSERT_EQ(opened.result, 0);
    Thing back;
    ReadBack<ReadTransfer>(*opened.file, stream, *opened.file->FindEntry(5), back);
    EXPECT_EQ(back.m_Name, "thing4");

    Opened cut;
    LogCapture log;
    Open(cut, stream, 0, 64, int64_t(stream.size() - 1)); // the opener offers one byte too few
    EXPECT_EQ(cut.result, -1);
}

TEST(SerializedFile, DamagedFilesAreRefusedWithoutReadingOutOfBounds)
{
    SerializedFileWriter writer(15, false);
    for (int i = 0; i < 3; ++i)
    {
        Thing thing = MakeThing(i);
        writer.AddObject(i + 1, 1, thing, 1);
    }
    writer.AddExternal("a");
    writer.AddScriptType(1, 2);
    std::vector<uint8_t> good = writer.Finish();
    LogCapture log;
    // Every truncation is refused (or, past the metadata, accepted with objects that fit).
    for (size_t length = 0; length < good.size(); ++length)
    {
        std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(length));
        Opened opened;
        Open(opened, cut);
        EXPECT_EQ(opened.result, -1) << length;
    }
    // Random damage to the header and metadata never crashes.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> damaged = good;
        int flips = 1 + int(random() % 4);
        for (int f = 0; f < flips; ++f)
            damaged[random() % std::min<size_t>(damaged.size(), 400)] = uint8_t(random());
        Opened opened;
        Open(opened, damaged);
        EXPECT_TRUE(opened.result == 0 || opened.result == -1 || opened.result == 1);
    }
}
