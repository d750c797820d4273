// Realtime-GI data files: their names, the windowed stream they are read through, and each kind's
// loader over files written with the kit's own writers, whole, cut short or damaged; the repository
// that keeps the loaded data of the wanted systems and probe sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Enlighten/EnlightenData.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Lighting/GI/GIDataFiles.h"
#include "Runtime/Lighting/GI/GIDataRepository.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

namespace
{
Hash128 GIHash(uint8_t first)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(first + i * 17);
    return hash;
}

class GIDataFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (GetFileSystemPointer() == nullptr)
        {
            CreateFileSystem();
            m_OwnFileSystem = true;
        }
        Geo::SetAllocator(&m_Allocator);
        m_Folder = NewTestFolder("zorvo-gi");
        ASSERT_FALSE(m_Folder.empty());
    }
    void TearDown() override
    {
        GetFileSystem().Delete(m_Folder.c_str(), true);
        Geo::SetAllocator(nullptr);
        if (m_OwnFileSystem)
            DestroyFileSystem();
    }
    // Writes a file through the stream's own writing; `cut` drops that many bytes off its end.
    template<class Fill>
    void WriteFile(const Hash128& hash, const char* extension, Fill fill, size_t cut = 0)
    {
        const std::string name = GIDataFileName(hash, extension);
        GetFileSystem().CreateDirectoryRecursive((m_Folder + "/" + name.substr(0, 2)).c_str());
        const std::string path = m_Folder + "/" + name;
        {
            FileAccessor accessor;
            ASSERT_TRUE(accessor.Open(FileSystemEntry(path), kFileOpenWrite, 0));
            {
                ZorvoGeoStream stream(accessor);
                ASSERT_TRUE(fill(stream));
                ASSERT_TRUE(stream.FlushWritten());
            }
            accessor.Close();
        }
        if (cut > 0)
        {
            std::string bytes;
            ASSERT_TRUE(ReadStringFromFile(&bytes, path));
            ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size() - cut, path));
        }
    }
    Geo::AnsiAllocator m_Allocator;
    std::string m_Folder;
    bool m_OwnFileSystem = false;
};

std::vector<uint8_t> Bytes(size_t count, uint8_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

void SetBlock(Enlighten::DataBlock& block, std::vector<uint8_t>& bytes, uint16_t first)
{
    block.first = first;
    block.second = uint16_t(first + 1);
    block.length = int32_t(bytes.size());
    block.data = bytes.empty() ? nullptr : bytes.data();
}

bool BlockHolds(const Enlighten::DataBlock& block, const std::vector<uint8_t>& bytes)
{
    return block.length == int32_t(bytes.size()) && block.data != nullptr && (reinterpret_cast<uintptr_t>(block.data) & 15) == 0 &&
           std::memcmp(block.data, bytes.data(), bytes.size()) == 0;
}
} // namespace

TEST(GIDataFileNames, FolderOfTheFirstByteAndPlatformSuffixes)
{
    Hash128 hash;
    hash.bytes[0] = 0x0a;
    hash.bytes[15] = 0xff;
    EXPECT_EQ(GIDataFileName(hash, "vis"), "0a/0a0000000000000000000000000000ff.vis");
    EXPECT_EQ(GIDataFileName(hash, "iws"), "0a/0a0000000000000000000000000000ff.iws.neo");
    for (const char* plain : {"taw", "rnt", "ecm"})
        EXPECT_EQ(GIDataFileName(hash, plain).substr(36), plain);
    for (const char* suffixed : {"rsc", "rpc"})
        EXPECT_EQ(GIDataFileName(hash, suffixed).substr(36), std::string(suffixed) + ".neo");
    const char* const suffixes[] = {"neo", "ref", "sse", "nil", "ps3", "nil", "neo", "nil"};
    for (int platform = -1; platform <= 6; ++platform)
        EXPECT_STREQ(GIPlatformSuffix(platform), suffixes[platform + 1]) << platform;
}

TEST_F(GIDataFiles, KitFormatsLoadTheirMaskedBlocks)
{
    // Input workspace: block 0 always, of the optional ones only block 3 (mask 4).
    std::vector<std::vector<uint8_t>> data;
    for (int i = 0; i < 6; ++i)
        data.push_back(Bytes(size_t(5000 + 13 * i), uint8_t(i))); // blocks that cross pages
    Enlighten::InputWorkspace iws{};
    std::memset(iws.id, 0x42, 16);
    for (int i = 0; i < 6; ++i)
        SetBlock(iws.blocks[i], data[size_t(i)], uint16_t(10 * i));
    WriteFile(GIHash(1), "iws", [&](Geo::IGeoStream& s) { return Enlighten::WriteInputWorkspace(s, iws); });
    Enlighten::InputWorkspace* loaded = nullptr;
    ASSERT_TRUE(LoadGIDataFile(loaded, m_Folder, GIHash(1), -1, false));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->id[15], 0x42);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(loaded->blocks[i].first, uint16_t(10 * i)) << i;
        EXPECT_EQ(loaded->blocks[i].length, int32_t(data[size_t(i)].size())) << i;
        if (i == 0 || i == 3)
            EXPECT_TRUE(BlockHolds(loaded->blocks[i], data[size_t(i)])) << i;
        else
            EXPECT_EQ(loaded->blocks[i].data, nullptr) << i;
    }
    Enlighten::FreeInputWorkspace(loaded);

    // Radiosity core: block 0 only; the core head comes through unchanged.
    Enlighten::RadSystemCore rsc{};
    const int32_t size[2] = {64, 32};
    std::memcpy(rsc.head + 16, size, 8);
    for (int i = 0; i < 3; ++i)
        SetBlock(rsc.blocks[i], data[size_t(i)], uint16_t(i));
    WriteFile(GIHash(2), "rsc", [&](Geo::IGeoStream& s) { return Enlighten::WriteRadSystemCore(s, rsc); });
    Enlighten::RadSystemCore* core = nullptr;
    ASSERT_TRUE(LoadGIDataFile(core, m_Folder, GIHash(2), -1, false));
    EXPECT_EQ(core->GetOutputWidth(), 64);
    EXPECT_EQ(core->GetOutputHeight(), 32);
    EXPECT_TRUE(BlockHolds(core->blocks[0], data[0]));
    EXPECT_EQ(core->blocks[1].data, nullptr);
    Enlighten::FreeRadSystemCore(core);

    // Probe-set core: all five blocks, stored in the order of mask bits 0, 3, 1, 2, 4, each in its
    // own slot; a block of length 0 has no buffer.
    Enlighten::RadProbeSetCore rpc{};
    std::vector<uint8_t> empty;
    for (int i = 0; i < 5; ++i)
        SetBlock(rpc.blocks[i], i == 2 ? empty : data[size_t(i)], uint16_t(100 + i));
    WriteFile(GIHash(3), "rpc", [&](Geo::IGeoStream& s) { return Enlighten::WriteRadProbeSetCore(s, rpc); });
    Enlighten::RadProbeSetCore* probes = nullptr;
    ASSERT_TRUE(LoadGIDataFile(probes, m_Folder, GIHash(3), -1, false));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(probes->blocks[i].first, uint16_t(100 + i)) << i;
        if (i == 2)
            EXPECT_EQ(probes->blocks[i].data, nullptr);
        else
            EXPECT_TRUE(BlockHolds(probes->blocks[i], data[size_t(i)])) << i;
    }
    Enlighten::FreeRadProbeSetCore(probes);
}

TEST_F(GIDataFiles, PlainFormatsAndEmptyChartMaps)
{
    const std::vector<uint8_t> visibility = Bytes(300, 9);
    WriteFile(GIHash(4), "vis", [&](Geo::IGeoStream& s) { return Enlighten::WritePrecomputedVisibility(s, visibility.data(), 300); });
    void* vis = nullptr;
    ASSERT_TRUE(LoadGIVisibilityFile(vis, m_Folder, GIHash(4), false));
    EXPECT_EQ(std::memcmp(vis, visibility.data(), 300), 0);
    Geo::GeoFree(vis);
    // Element masks: kept when the bytes hold the count, else the magic is cleared (and the tail of a
    // short blob reads as zero).
    const struct
    {
        std::vector<uint32_t> words;
        uint32_t magicAfter;
    } masks[] = {
        {{Enlighten::kVisibilityMagic, 2, 5, 6}, Enlighten::kVisibilityMagic},
        {{Enlighten::kVisibilityMagic, 3, 5, 6}, 0},
        {{Enlighten::kVisibilityMagic}, 0},
        {{Enlighten::kVisibilityMagic, 0x40000000u}, 0},
    };
    uint8_t maskSeed = 40;
    for (const auto& m : masks)
    {
        const Hash128 hash = GIHash(maskSeed++);
        WriteFile(hash, "vis", [&](Geo::IGeoStream& s) { return Enlighten::WritePrecomputedVisibility(s, m.words.data(), int32_t(m.words.size() * 4)); });
        void* blob = nullptr;
        ASSERT_TRUE(LoadGIVisibilityFile(blob, m_Folder, hash, false));
        uint32_t head[4];
        std::memcpy(head, blob, 16);
        EXPECT_EQ(head[0], m.magicAfter) << m.words.size() << " words";
        for (size_t i = m.words.size(); i < 4; ++i)
            EXPECT_EQ(head[i], 0u);
        Geo::GeoFree(blob);
    }

    const int32_t rnt[2 + 6] = {3, 2, 1, 2, 3, 4, 5, 6};
    WriteFile(GIHash(5), "rnt", [&](Geo::IGeoStream& s) { return s.Write(rnt, 4, 8) == 8; });
    RadiosityNormalTexture* normals = nullptr;
    ASSERT_TRUE(LoadGIDataFile(normals, m_Folder, GIHash(5), -1, false));
    EXPECT_EQ(normals->width, 3);
    EXPECT_EQ(normals->texels[5], 6u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(normals->texels), reinterpret_cast<uint8_t*>(normals) + 16);
    FreeRadiosityNormalTexture(normals);

    const int32_t ecm[3] = {0, 7, 99};
    WriteFile(GIHash(6), "ecm", [&](Geo::IGeoStream& s) { return s.Write(ecm, 4, 3) == 3; });
    ChartMap* map = nullptr;
    ASSERT_TRUE(LoadGIDataFile(map, m_Folder, GIHash(6), -1, false));
    EXPECT_EQ(map->width, 0);
    EXPECT_EQ(map->data, nullptr);
    ChartMap::Destroy(map);
}

// Missing, short and damaged files: the errors the loaders give, and quiet loads.
TEST_F(GIDataFiles, FailuresAndQuietLoads)
{
    std::vector<uint8_t> a = Bytes(40, 1), b = Bytes(9000, 2);
    Enlighten::TextureAlbedoWorkspaceMaterialData taw{};
    SetBlock(taw.blocks[0], a, 1);
    SetBlock(taw.blocks[1], b, 2);
    auto writeTaw = [&](Geo::IGeoStream& s) { return Enlighten::WriteTextureAlbedoWorkspace(s, taw); };
    WriteFile(GIHash(7), "taw", writeTaw);
    Enlighten::TextureAlbedoWorkspaceMaterialData* albedo = nullptr;
    ASSERT_TRUE(LoadGIDataFile(albedo, m_Folder, GIHash(7), -1, false));
    EXPECT_TRUE(BlockHolds(albedo->blocks[1], b));
    Enlighten::FreeTextureAlbedoWorkspace(albedo);

    const std::string tawName = GIDataFileName(GIHash(8), "taw");
    WriteFile(GIHash(8), "taw", writeTaw, 100); // cut short inside block 1
    {
        LogCapture log;
        EXPECT_FALSE(LoadGIDataFile(albedo, m_Folder, GIHash(8), -1, false));
        EXPECT_EQ(albedo, nullptr);
        EXPECT_TRUE(log.Contains("Failed reading from: '" + tawName + "'.\n"));
    }
    {
        LogCapture log;
        EXPECT_TRUE(LoadGIDataFile(albedo, m_Folder, GIHash(8), -1, true)) << "quiet: a present but unreadable file";
        EXPECT_EQ(albedo, nullptr);
        EXPECT_EQ(log.Size(), 0u);
    }
    {
        LogCapture log;
        EXPECT_FALSE(LoadGIDataFile(albedo, m_Folder, GIHash(9), -1, false));
        EXPECT_TRUE(log.Contains("Failed opening GI file: '" + GIDataFileName(GIHash(9), "taw") + "'.\n"));
        EXPECT_FALSE(LoadGIDataFile(albedo, m_Folder, GIHash(9), -1, true));
        EXPECT_EQ(log.Size(), 1u);
    }

    // Damaged heads and sizes fail without reading (or allocating) past the file.
    const struct
    {
        const char* what;
        const char* extension;
        std::vector<int32_t> words;
    } damaged[] = {
        {"wrong magic", "taw", {0x12345678, 3}},
        {"wrong version", "taw", {int32_t(Enlighten::kDataMagic), 4}},
        {"negative block length", "taw", {int32_t(Enlighten::kDataMagic), 3, 0, 0, 0, 0, 0x00020001, -5}},
        {"block longer than the file", "taw", {int32_t(Enlighten::kDataMagic), 3, 0, 0, 0, 0, 0x00020001, 0x7FFFFFF0}},
        {"negative visibility length", "vis", {-1}},
        {"visibility longer than the file", "vis", {1 << 30, 1, 2}},
        {"normal texture of negative width", "rnt", {-2, 4}},
        {"normal texture larger than the file", "rnt", {0x10000, 0x10000, 1}},
        {"chart map larger than the file", "ecm", {0x40000, 0x40000, 5}},
    };
    uint8_t seed = 20;
    for (const auto& d : damaged)
    {
        const Hash128 hash = GIHash(seed++);
        WriteFile(hash, d.extension, [&](Geo::IGeoStream& s) { return s.Write(d.words.data(), 4, d.words.size()) == d.words.size(); });
        LogCapture log;
        bool loaded = true;
        if (std::strcmp(d.extension, "taw") == 0)
            loaded = LoadGIDataFile(albedo, m_Folder, hash, -1, false);
        else if (std::strcmp(d.extension, "vis") == 0)
        {
            void* vis = nullptr;
            loaded = LoadGIVisibilityFile(vis, m_Folder, hash, false);
        }
        else if (std::strcmp(d.extension, "rnt") == 0)
        {
            RadiosityNormalTexture* normals = nullptr;
            loaded = LoadGIDataFile(normals, m_Folder, hash, -1, false);
        }
        else
        {
            ChartMap* map = nullptr;
            loaded = LoadGIDataFile(map, m_Folder, hash, -1, false);
        }
        EXPECT_FALSE(loaded) << d.what;
        EXPECT_TRUE(log.ContainsSubstring("Failed reading from: ")) << d.what;
    }
}

// The stream: reads across pages and past the end, a failure that sticks, and writes read back.
TEST_F(GIDataFiles, StreamWindowAndFailures)
{
    const std::string path = m_Folder + "/stream.bin";
    std::vector<uint8_t> bytes = Bytes(10000, 3);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(FileSystemEntry(path), kFileOpenRead, 3));
    ZorvoGeoStream stream(accessor);
    uint8_t buffer[6000];
    stream.SetPosition(4090);
    ASSERT_EQ(stream.Read(buffer, 4, 3), 3u) << "across a page boundary";
    EXPECT_EQ(std::memcmp(buffer, bytes.data() + 4090, 12), 0);
    EXPECT_EQ(stream.GetPosition(), 4102u);
    ASSERT_EQ(stream.Read(buffer, 1, 5000), 5000u);
    EXPECT_EQ(std::memcmp(buffer, bytes.data() + 4102, 5000), 0);
    EXPECT_EQ(stream.Read(buffer, 4, 0), 0u);
    stream.SetPosition(9990);
    EXPECT_EQ(stream.Read(buffer, 4, 5), 2u) << "whole elements delivered before the end";
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.GetPosition(), 9990u) << "a failed read does not move";
    stream.SetPosition(0);
    EXPECT_EQ(stream.Read(buffer, 1, 4), 0u) << "the failure sticks";
    EXPECT_FALSE(stream.IsEof());
    accessor.Close();
}

TEST(Hash128Sets, CombinedHashesAndDifferences)
{
    Hash128Set a, b, emptied, empty;
    for (uint8_t v : {5, 1, 9, 1})
        a.Add(GIHash(v));
    for (uint8_t v : {9, 5, 1, 5})
        b.Add(GIHash(v));
    EXPECT_EQ(a.GetCombinedHash(), b.GetCombinedHash()) << "order and duplicates do not count";
    EXPECT_EQ(a.Size(), 3u);
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    EXPECT_EQ(Hash128Set::Difference(a, b, added, removed), 0u);
    EXPECT_TRUE(added.empty() && removed.empty());

    emptied.Add(GIHash(3));
    emptied.Remove(GIHash(3));
    emptied.Remove(GIHash(4)); // absent: nothing
    EXPECT_EQ(emptied.GetCombinedHash(), Hash128());
    EXPECT_EQ(empty.GetCombinedHash(), Hash128());

    b.Remove(GIHash(9));
    b.Add(GIHash(7));
    EXPECT_EQ(Hash128Set::Difference(a, b, added, removed), 2u);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], GIHash(7));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], GIHash(9));
}

TEST_F(GIDataFiles, RepositoryLoadsWholeSystemsAndUnloadsTheUnwanted)
{
    // System 1 complete; system 2 without its chart map; probe set 3.
    std::vector<uint8_t> block = Bytes(64, 4);
    Enlighten::RadSystemCore core{};
    const int32_t size[2] = {64, 32};
    std::memcpy(core.head + 16, size, 8);
    SetBlock(core.blocks[0], block, 1);
    Enlighten::InputWorkspace iws{};
    SetBlock(iws.blocks[0], block, 1);
    const int32_t rnt[2] = {0, 0}, ecm[2] = {0, 0};
    for (uint8_t system : {1, 2})
    {
        WriteFile(GIHash(system), "iws", [&](Geo::IGeoStream& s) { return Enlighten::WriteInputWorkspace(s, iws); });
        WriteFile(GIHash(system), "vis", [&](Geo::IGeoStream& s) { return Enlighten::WritePrecomputedVisibility(s, block.data(), 64); });
        WriteFile(GIHash(system), "rsc", [&](Geo::IGeoStream& s) { return Enlighten::WriteRadSystemCore(s, core); });
        WriteFile(GIHash(system), "rnt", [&](Geo::IGeoStream& s) { return s.Write(rnt, 4, 2) == 2; });
        if (system == 1)
            WriteFile(GIHash(system), "ecm", [&](Geo::IGeoStream& s) { return s.Write(ecm, 4, 2) == 2; });
    }
    Enlighten::RadProbeSetCore probeSet{};
    WriteFile(GIHash(3), "rpc", [&](Geo::IGeoStream& s) { return Enlighten::WriteRadProbeSetCore(s, probeSet); });

    GIDataRepository repository;
    LogCapture log;
    for (uint8_t system : {1, 2})
    {
        EXPECT_TRUE(repository.LoadSystemInputWorkspace(m_Folder, GIHash(system)));
        EXPECT_TRUE(repository.LoadSystemVisibility(m_Folder, GIHash(system)));
        EXPECT_EQ(repository.LoadSystemCore(m_Folder, GIHash(system)), system == 1);
    }
    EXPECT_TRUE(log.Contains("Failed opening GI file: '" + GIDataFileName(GIHash(2), "ecm") + "'.\n"));
    EXPECT_EQ(repository.FindSystemData(GIHash(2)), nullptr) << "no part of a system without its chart map stays";
    EXPECT_FALSE(repository.LoadSystemAlbedoWorkspace(m_Folder, GIHash(1))) << "no taw file";
    EXPECT_TRUE(repository.LoadProbeSet(m_Folder, GIHash(3)));
    EXPECT_EQ(repository.GetLoadedSystems().Size(), 0u) << "systems come in with the merge";
    repository.MergeNewlyLoaded();
    EXPECT_TRUE(repository.GetLoadedSystems().Contains(GIHash(1)));
    EXPECT_TRUE(repository.GetLoadedProbeSets().Contains(GIHash(3)));
    EXPECT_EQ(repository.GetNewlyLoadedSystems().Size(), 0u);

    // Albedo buffers: half the core's output size, both made zero-filled on the first request.
    RadiosityData* data = repository.FindSystemData(GIHash(1));
    ASSERT_NE(data, nullptr);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(GIDataRepository::GetAlbedoSize(*data, width, height));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(GIDataRepository::PeekEmissiveTexels(*data), nullptr);
    uint8_t* albedo = GIDataRepository::GetAlbedoTexels(*data);
    ASSERT_NE(albedo, nullptr);
    EXPECT_NE(GIDataRepository::PeekEmissiveTexels(*data), nullptr);
    albedo[5] = 7;
    // An emissive request with the albedo buffer there but not the emissive one makes both anew.
    Geo::GeoFree(data->emissiveTexels);
    data->emissiveTexels = nullptr;
    ASSERT_NE(GIDataRepository::GetEmissiveTexels(*data), nullptr);
    EXPECT_EQ(GIDataRepository::PeekAlbedoTexels(*data)[5], 0);
    GIDataRepository::FreeRadiosityData(*data); // the node stays, empty
    EXPECT_EQ(GIDataRepository::GetAlbedoTexels(*data), nullptr) << "without a core no buffers";

    // Unwanted data goes; unloading what is not loaded only touches the sets.
    Hash128Set wanted;
    wanted.Add(GIHash(9));
    repository.UnloadSystemsNotIn(wanted);
    repository.UnloadProbeSetsNotIn(wanted);
    EXPECT_EQ(repository.FindSystemData(GIHash(1)), nullptr);
    EXPECT_EQ(repository.FindProbeSet(GIHash(3)), nullptr);
    EXPECT_EQ(repository.GetLoadedSystems().Size(), 0u);
    repository.UnloadSystem(GIHash(42));
}

TEST(Hash128Sets, KeyedSetsActOnTheirKeys)
{
    KeyedHash128Set<int> keyed;
    Hash128Set plain;
    for (uint8_t v : {4, 2, 8})
    {
        keyed.Add(GIHash(v), v * 10);
        plain.Add(GIHash(v));
    }
    keyed.Add(GIHash(2), 999); // a second entry of one key: one stays
    EXPECT_EQ(keyed.GetCombinedHash(), plain.GetCombinedHash());
    EXPECT_EQ(keyed.Size(), 3u);
    EXPECT_EQ(keyed.Entries()[0].key, GIHash(2));

    Hash128Set wanted;
    for (uint8_t v : {2, 8, 6})
        wanted.Add(GIHash(v));
    dynamic_array<Hash128> added(kMemTempAlloc);
    std::vector<KeyedHash128Set<int>::Entry> removed;
    EXPECT_EQ(keyed.Difference(wanted, added, removed), 2u);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], GIHash(6));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].key, GIHash(4));
    EXPECT_EQ(removed[0].value, 40) << "removed entries come whole";

    keyed.Remove(GIHash(4));
    keyed.Remove(GIHash(5)); // absent
    keyed.Add(GIHash(6), 60);
    EXPECT_EQ(keyed.GetCombinedHash(), wanted.GetCombinedHash());
    added.clear();
    removed.clear();
    EXPECT_EQ(keyed.Difference(wanted, added, removed), 0u);
}
