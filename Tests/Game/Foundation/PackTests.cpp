// CRC-32, LZ4 chunk streams and pack files.

#include "Game/Foundation/Crc32.h"
#include "Game/Foundation/Lz4Stream.h"
#include "Game/Foundation/Pack.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace Game
{
namespace
{
// Extraction marks every file it writes through the shell's internal calls.
class ShellCallsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ZorvoEngine::RegisterShellServiceInternalCalls(); }
};
::testing::Environment* const gShellCalls = ::testing::AddGlobalTestEnvironment(new ShellCallsEnvironment());

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Random(size_t n, uint32_t seed)
{
    std::mt19937 g(seed);
    Bytes b(n);
    for (uint8_t& x : b)
        x = static_cast<uint8_t>(g());
    return b;
}

Bytes ReadFile(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The chunks of a stream: (flags, original length).
std::vector<std::pair<uint64_t, uint64_t>> Chunks(const Bytes& s)
{
    std::vector<std::pair<uint64_t, uint64_t>> out;
    size_t p = 0;
    auto varint = [&] {
        uint64_t v = 0;
        for (int i = 0;; ++i)
        {
            const uint8_t b = s[p++];
            v |= uint64_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80))
                return v;
        }
    };
    while (p < s.size())
    {
        const uint64_t flags = varint(), original = varint();
        const uint64_t payload = (flags & 1) ? varint() : original;
        out.push_back({flags, original});
        p += payload;
    }
    return out;
}

TEST(Crc32Test, CheckValuesAndSplitUpdates)
{
    const Bytes digits = Text("123456789");
    EXPECT_EQ(Crc32::Compute(digits.data(), digits.size()), 0xCBF43926u);
    EXPECT_EQ(Crc32::Compute(digits.data(), 0), 0u);
    const Bytes abc = Text("abc");
    EXPECT_EQ(Crc32::Compute(abc.data(), 3), 0x352441C2u);
    Crc32 c;
    c.Update(digits.data(), 4);
    EXPECT_NE(c.Value(), 0xCBF43926u);
    c.Update(digits.data() + 4, 5);
    EXPECT_EQ(c.Value(), 0xCBF43926u);
    c.Reset();
    for (uint8_t b : abc)
        c.UpdateByte(b);
    EXPECT_TRUE(Crc32::Verify(c.Value(), abc.data(), abc.size()));
}

TEST(Lz4StreamTest, ChunksAndRoundTrips)
{
    Bytes out;
    Lz4Stream::Compress(nullptr, 0, true, out);
    EXPECT_TRUE(out.empty());
    Bytes back;
    EXPECT_TRUE(Lz4Stream::Decompress(out.data(), 0, back, nullptr));
    EXPECT_TRUE(back.empty());

    const Bytes noise = Random(5000, 1);
    Lz4Stream::Compress(noise.data(), noise.size(), true, out);
    ASSERT_EQ(Chunks(out), (std::vector<std::pair<uint64_t, uint64_t>>{{2, 5000}})) << "stored raw";
    ASSERT_TRUE(Lz4Stream::Decompress(out.data(), out.size(), back, nullptr));
    EXPECT_EQ(back, noise);

    Bytes big(2500000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>((i / 7) % 251);
    out.clear();
    Lz4Stream::Compress(big.data(), big.size(), false, out);
    const auto chunks = Chunks(out);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0], (std::pair<uint64_t, uint64_t>{1, 1048576}));
    EXPECT_EQ(chunks[2].second, 402848u);
    back.clear();
    ASSERT_TRUE(Lz4Stream::Decompress(out.data(), out.size(), back, nullptr));
    EXPECT_EQ(back, big);
}

TEST(Lz4StreamTest, DamagedStreams)
{
    const Bytes abc = Text("abcdefgh");
    struct Case
    {
        const char* name;
        Bytes stream;
        bool ok;
    };
    Bytes compressed;
    const Bytes repeat(4000, 'x');
    Lz4Stream::Compress(repeat.data(), repeat.size(), false, compressed);
    Bytes wrongLength = compressed;
    wrongLength[1] = static_cast<uint8_t>(wrongLength[1] - 1); // original length one less than the block decodes to
    Bytes flags5 = compressed;
    flags5[0] = 5;
    std::vector<Case> cases = {
        {"flags 4: a stored chunk", {4, 3, 'a', 'b', 'c'}, true},
        {"flags 5: rejected", flags5, false},
        {"payload cut short", {0, 8, 'a', 'b'}, false},
        {"compressed longer than original", {1, 2, 3, 0, 0, 0}, false},
        {"original above 1 MiB", {0, 0x81, 0x80, 0x40}, false},
        {"varint of eleven bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false},
        {"stream ends inside a varint", {0x80}, false},
        {"decoded length must match", wrongLength, false},
    };
    for (const Case& c : cases)
    {
        Bytes out;
        std::string error;
        EXPECT_EQ(Lz4Stream::Decompress(c.stream.data(), c.stream.size(), out, &error), c.ok) << c.name;
        EXPECT_EQ(error.empty(), c.ok) << c.name;
    }
}

class PackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = NewTestFolder("pack");
        PackService::Release();
    }
    void TearDown() override
    {
        PackService::Release();
        std::filesystem::remove_all(root);
    }
    static Bytes BuildPack(std::vector<PackSource> sources)
    {
        Bytes out;
        std::string error;
        EXPECT_TRUE(PackCodec::BuildPackBytes(sources, out, &error)) << error;
        return out;
    }
    size_t FilesUnderRoot() const
    {
        size_t n = 0;
        for (auto& e : std::filesystem::recursive_directory_iterator(root))
            n += e.is_regular_file();
        return n;
    }
    std::filesystem::path root;
};

TEST_F(PackTest, HeaderLayout)
{
    const Bytes pack = BuildPack({{"a.txt", Text("hello"), {}}});
    EXPECT_EQ(pack[0], 23);
    EXPECT_EQ(pack[4], 1);
    int32_t h = 0;
    std::vector<PackEntry> entries;
    EXPECT_EQ(PackHeader::Parse(pack.data(), 7, h, entries, nullptr), PackHeader::Result::Incomplete);
    EXPECT_EQ(PackHeader::Parse(pack.data(), 22, h, entries, nullptr), PackHeader::Result::Incomplete);
    ASSERT_EQ(PackHeader::Parse(pack.data(), pack.size(), h, entries, nullptr), PackHeader::Result::Ok);
    EXPECT_EQ(h, 23);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.txt");
    EXPECT_EQ(entries[0].originalSize, 5u);

    std::vector<PackSource> many;
    for (int i = 0; i < 300; ++i)
        many.push_back({"entry-" + std::to_string(i), Text("x"), {}});
    Bytes out;
    std::string error;
    EXPECT_FALSE(PackCodec::BuildPackBytes(many, out, &error));
    EXPECT_NE(error.find("4096"), std::string::npos);
}

TEST_F(PackTest, ExtractWritesEveryEntry)
{
    const Bytes big = Random(300000, 2);
    const Bytes pack = BuildPack({{"sub/one", Text("first file"), {}}, {"manifest", big, {}}});
    PackService* service = PackService::Instance();
    EXPECT_EQ(service->GetProgress(), 0.0f);
    service->Extract(pack.data(), pack.size(), root.string());
    EXPECT_EQ(ReadFile(root / "sub/one.bytes"), Text("first file"));
    EXPECT_EQ(ReadFile(root / "manifest.json"), big);
    EXPECT_EQ(service->GetReceiver()->FilesDone(), 2);
    EXPECT_EQ(service->GetProgress(), 0.0f) << "the table is released after the extraction";
    EXPECT_EQ(FilesUnderRoot(), 2u) << "no temporary files are left";

    // The same service extracts again, and after a release on a new receiver.
    service->Extract(pack.data(), pack.size(), (root / "again").string());
    EXPECT_EQ(ReadFile(root / "again/sub/one.bytes"), Text("first file"));
    PackService::Release();
    PackService::Instance()->Extract(pack.data(), pack.size(), (root / "third").string());
    EXPECT_EQ(ReadFile(root / "third/manifest.json"), big);
}

TEST_F(PackTest, DamagedPacksWriteNothing)
{
    const Bytes good = BuildPack({{"a", Text("aaaa"), {}}, {"b", Text("bbbb"), {}}});
    auto withName = [&](const std::string& name) {
        Bytes p = {0, 0, 0, 0, 1, 0, 0, 0};
        const uint32_t h = static_cast<uint32_t>(8 + name.size() + 10);
        p[0] = static_cast<uint8_t>(h);
        p.push_back(static_cast<uint8_t>(name.size()));
        p.push_back(0);
        p.insert(p.end(), name.begin(), name.end());
        Bytes data;
        const Bytes x = Text("x");
        Lz4Stream::Compress(x.data(), 1, false, data);
        for (uint32_t v : {static_cast<uint32_t>(data.size()), 1u})
            for (int i = 0; i < 4; ++i)
                p.push_back(static_cast<uint8_t>(v >> (8 * i)));
        p.insert(p.end(), data.begin(), data.end());
        return p;
    };
    Bytes shortData = good;
    shortData.pop_back();
    Bytes longData = good;
    longData.push_back(0);
    Bytes corruptSecond = good;
    // The second entry's stream is {2, 4, b, b, b, b}: a stored length of 5 runs past its data.
    ASSERT_EQ(corruptSecond[corruptSecond.size() - 5], 4);
    corruptSecond[corruptSecond.size() - 5] = 5;
    Bytes hugeHeader = good;
    hugeHeader[0] = 0x88;
    hugeHeader[1] = 0x13; // 5,000
    Bytes smallHeader = good;
    smallHeader[0] = 7;
    Bytes tableShort = good;
    tableShort[0] = static_cast<uint8_t>(tableShort[0] + 1);

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"parent path", withName("../escape")},
        {"inner parent", withName("a/../../escape")},
        {"absolute", withName("/tmp/escape")},
        {"backslash", withName("a\\b")},
        {"NUL", withName(std::string("a\0b", 3))},
        {"empty name", withName("")},
        {"empty part", withName("a//b")},
        {"data one byte short", shortData},
        {"data one byte long", longData},
        {"second entry corrupt", corruptSecond},
        {"header size 5000", hugeHeader},
        {"header size 7", smallHeader},
        {"table does not fill the header", tableShort},
    };
    for (const auto& [name, bytes] : cases)
    {
        Lz4PackReceiver r;
        EXPECT_THROW(r.Extract(bytes.data(), bytes.size(), root.string()), System::ManagedException) << name;
        EXPECT_EQ(FilesUnderRoot(), 0u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "escape"));

    // A pack shorter than its head writes nothing and raises nothing.
    Lz4PackReceiver r;
    r.Extract(good.data(), 10, root.string());
    EXPECT_EQ(FilesUnderRoot(), 0u);
}

TEST_F(PackTest, FileHelpersLeaveNoPartialFiles)
{
    Lz4PackReceiver r;
    const Bytes data = Random(100000, 3);
    const std::string packed = (root / "data.lz4").string();
    ASSERT_TRUE(r.CompressBytesToFile(data.data(), data.size(), packed));
    ASSERT_TRUE(r.DecompressFileToFile(packed, (root / "data.out").string()));
    EXPECT_EQ(ReadFile(root / "data.out"), data);
    EXPECT_EQ(r.DecompressBytes(ReadFile(packed).data(), ReadFile(packed).size()), data);

    Bytes cut = ReadFile(packed);
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(r.DecompressBytesToFile(cut.data(), cut.size(), (root / "cut.out").string()));
    EXPECT_FALSE(std::filesystem::exists(root / "cut.out"));
    EXPECT_EQ(FilesUnderRoot(), 2u);
    EXPECT_THROW(r.DecompressBytes(cut.data(), cut.size()), System::ManagedException);
    EXPECT_FALSE(r.CompressFileToFile((root / "missing").string(), (root / "x").string()));
}

// Runs a routine with its nested routines to the end, as the routine runner would; answers the
// number of frames it took (each plain yield ends a frame).
int PackTestRun(const System::Ref<System::IEnumerator>& routine)
{
    std::vector<System::Ref<System::IEnumerator>> stack{routine};
    int frames = 0;
    while (!stack.empty())
    {
        if (!stack.back()->MoveNext())
        {
            stack.pop_back();
            continue;
        }
        System::Ref<System::IEnumerator> nested = System::As<System::IEnumerator>(stack.back()->get_Current());
        if (nested.Get() != nullptr)
            stack.push_back(nested);
        else
            ++frames;
    }
    return frames;
}

System::Ref<System::Array<uint8_t>> PackTestArray(const Bytes& bytes)
{
    System::Ref<System::Array<uint8_t>> a = System::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), a->Data());
    return a;
}

TEST_F(PackTest, RoutinesSpreadTheWritingOverFrames)
{
    const Bytes big = Random(2500000, 5);
    const Bytes pack = BuildPack({{"one", Text("first file"), {}}, {"manifest", big, {}}});
    PackService* service = PackService::Instance();
    System::Ref<System::IEnumerator> extract = service->ExtractAsync(PackTestArray(pack), (root / "kept").string());
    PackService::Release(); // the running routine keeps its receiver
    Lz4PackReceiver receiver;
    const int frames = PackTestRun(receiver.ExtractAsync(PackTestArray(pack), root.string()));
    EXPECT_GE(frames, 4) << "2.5 MB in copy buffers of 1,000,000 bytes, a frame per file at least";
    EXPECT_EQ(ReadFile(root / "one.bytes"), Text("first file"));
    EXPECT_EQ(ReadFile(root / "manifest.json"), big);
    EXPECT_EQ(receiver.FilesDone(), 2);
    EXPECT_EQ(receiver.GetProgress(), 0.0f);
    EXPECT_EQ(FilesUnderRoot(), 2u);

    Bytes stream;
    Lz4Stream::Compress(big.data(), big.size(), false, stream);
    EXPECT_GE(PackTestRun(PackService::Instance()->DecompressBytesToFileAsync(PackTestArray(stream), (root / "single").string())), 2);
    EXPECT_EQ(ReadFile(root / "single"), big);
    {
        std::ofstream f(root / "packed.lz4", std::ios::binary);
        f.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    }
    PackTestRun(PackService::Instance()->DecompressFileAsync((root / "packed.lz4").string(), (root / "copy").string()));
    EXPECT_EQ(ReadFile(root / "copy"), big);

    // A damaged stream ends the routine with an error and leaves no file; so does a damaged pack.
    Bytes damaged = stream;
    damaged[damaged.size() / 2] ^= 0x5A;
    damaged.resize(damaged.size() - 3);
    EXPECT_THROW(PackTestRun(PackService::Instance()->DecompressBytesToFileAsync(PackTestArray(damaged), (root / "bad").string())),
                 System::ManagedException);
    EXPECT_FALSE(std::filesystem::exists(root / "bad"));
    Bytes badPack = pack;
    badPack.resize(badPack.size() - 1);
    Lz4PackReceiver other;
    EXPECT_THROW(PackTestRun(other.ExtractAsync(PackTestArray(badPack), (root / "none").string())), System::ManagedException);
    EXPECT_FALSE(std::filesystem::exists(root / "none"));
    // The routine made first still runs on the receiver it kept.
    PackTestRun(extract);
    EXPECT_EQ(ReadFile(root / "kept/one.bytes"), Text("first file"));
}
} // namespace
} // namespace Game
