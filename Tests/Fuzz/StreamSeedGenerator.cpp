// Writes the seed inputs of the bit-stream, directory-table, rich-text and asset-bundle harnesses
// with the writers of the same code: StreamSeedGenerator <folder>. Each harness gets
// <folder>/<harness>/.

#include "Platform/Net/BitStream.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Network/LightweightDatabase.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/RichText.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
SeedFiles::SeedsUnder gSeeds;

void Put(const std::string& harness, const std::string& name, const Bytes& b) { gSeeds.Put(harness, name, b); }

Bytes Prefixed(Bytes head, const uint8_t* data, size_t size)
{
    head.insert(head.end(), data, data + size);
    return head;
}

// The bit-stream harness: eight step bytes (low three bits the read: 0 bit, 1 bit field of
// 1 + (op >> 3) bits, 2 bytes, 3 big-endian stamp, 4 skip, 5 align, 6 write, 7 rewind), then a
// stream written with the matching writes.
void WriteBitStreamSeeds()
{
    BitStream mixed;
    mixed.WriteBit(true);
    const uint8_t field[2] = {0x5A, 0x03};
    mixed.WriteBitField(field, 10);
    mixed.AlignWriteToByteBoundary();
    mixed.WriteBigEndian64(0x0102030405060708ull);
    const uint8_t text[5] = {'h', 'e', 'l', 'l', 'o'};
    mixed.WriteBytes(text, sizeof(text));
    Put("BitStreamFuzzer", "bit-field-align-stamp-bytes",
        Prefixed({0, 1 | (9 << 3), 5, 3, 2 | (5 << 3), 7, 0, 4 | (3 << 3)}, mixed.GetData(), mixed.GetNumberOfBytesUsed()));

    BitStream counts;
    for (uint32_t i = 0; i < 6; ++i)
        counts.Write(i * 0x01010101u);
    Put("BitStreamFuzzer", "words", Prefixed({1 | (31 << 3), 1 | (31 << 3), 6 | (7 << 3), 1 | (15 << 3), 4 | (1 << 3), 5, 2 | (8 << 3), 3},
                                             counts.GetData(), counts.GetNumberOfBytesUsed()));
}

// The network-message harness: route 2 reads the directory's table encoding.
bool WriteTableSeeds()
{
    LightweightTable table;
    table.columns.push_back({"name", kLightweightString});
    table.columns.push_back({"players", kLightweightNumeric});
    table.columns.push_back({"data", kLightweightBinary});
    for (uint32_t id = 1; id <= 2; ++id)
    {
        LightweightRow row;
        row.rowID = id;
        row.cells.push_back(LightweightCell::Text("room " + std::to_string(id)));
        row.cells.push_back(LightweightCell::Number(id * 4.5));
        row.cells.push_back(LightweightCell::Binary(std::vector<uint8_t>{uint8_t(id), 0xFF, 0x00}));
        table.rows.push_back(row);
    }
    // A row whose cells are absent.
    LightweightRow empty;
    empty.rowID = 9;
    empty.cells.resize(3);
    table.rows.push_back(empty);
    BitStream stream;
    WriteLightweightTable(stream, table);
    BitStream back(stream.GetData(), stream.GetNumberOfBytesUsed());
    LightweightTable read;
    if (!ReadLightweightTable(back, read) || read.rows.size() != 3)
    {
        std::fprintf(stderr, "the directory table does not read back\n");
        return false;
    }
    Put("NetworkMessageFuzzer", "directory-table", Prefixed({2}, stream.GetData(), stream.GetNumberOfBytesUsed()));

    BitStream none;
    WriteLightweightTable(none, LightweightTable());
    Put("NetworkMessageFuzzer", "directory-table-empty", Prefixed({2}, none.GetData(), none.GetNumberOfBytesUsed()));
    return true;
}

// The rich-text harness reads UTF-16 (little-endian); every seed is markup the scanner accepts.
bool WriteRichTextSeeds()
{
    const char* const texts[] = {
        "plain text",
        "<b>bold</b> and <i>italic <color=#ff8000>orange</color></i>",
        "<size=24><color=red>big red</color></size> <material=1>m</material>",
        "<quad material=1 size=20 x=0.1 y=0.1 width=0.5 height=0.5/> after a quad",
        "a < b > c </x> <b>",
    };
    int n = 0;
    for (const char* s : texts)
    {
        Bytes bytes;
        std::vector<uint16_t> units;
        for (const char* p = s; *p; ++p)
        {
            units.push_back(uint16_t(uint8_t(*p)));
            bytes.push_back(uint8_t(*p));
            bytes.push_back(0);
        }
        FormatChanges changes;
        if (!ParseRichTextTags(units.data(), int(units.size()), changes) && n < 4)
        {
            std::fprintf(stderr, "the scanner refuses \"%s\"\n", s);
            return false;
        }
        Put("RichTextFuzzer", "text-" + std::to_string(n++), bytes);
    }
    return true;
}

int IdentityInstanceID(int, int64_t pathID) { return int(pathID); }
void IdentityFilePathID(int instanceID, int& fileID, int64_t& pathID)
{
    fileID = 0;
    pathID = instanceID;
}

Bytes Stored(Object& object)
{
    const dynamic_array<uint8_t> bytes = WriteObjectFields(object, kReadWriteFromSerializedFile);
    return Bytes(bytes.begin(), bytes.end());
}

// The asset-bundle harness: first byte bit 0 the manifest, bit 1 the tolerant read.
bool WriteAssetBundleSeeds()
{
    EngineStartup startup;
    startup.registerClasses = {&RegisterAssetBundleClass, &RegisterAssetBundleManifestClass};
    startup.lastStage = kEngineStartClasses;
    StartEngine(startup);
    SetPersistentIDConversion(&IdentityInstanceID, &IdentityFilePathID);

    auto* bundle = static_cast<AssetBundle*>(ProduceObject(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    for (int i = 1; i <= 4; ++i)
        bundle->m_PreloadTable.push_back(PPtr<Object>(i * 2));
    bundle->m_MainAsset.preloadIndex = 0;
    bundle->m_MainAsset.preloadSize = 2;
    bundle->m_MainAsset.asset = PPtr<Object>(2);
    AssetInfo texture;
    texture.preloadIndex = 1;
    texture.preloadSize = 3;
    texture.asset = PPtr<Object>(4);
    bundle->m_Container.emplace("assets/ui/icon.png", texture);
    bundle->m_Container.emplace("assets/ui/icon.png", bundle->m_MainAsset);
    bundle->m_Container.emplace("assets/scenes/town.scene.bundle", AssetInfo());
    bundle->SetAssetBundleName("ui");
    bundle->SetDependencyNames({"shared", "fonts"});
    const Bytes stored = Stored(*bundle);
    DeleteObject(bundle);
    bundle = static_cast<AssetBundle*>(ProduceObject(ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    MemoryCacheReader source(stored.data(), stored.size());
    ReadTransfer reader(kReadWriteFromSerializedFile);
    reader.GetCache().Init(&source, 0, stored.size());
    bundle->VirtualTransferRead(reader);
    reader.GetCache().End();
    const bool readsBack = bundle->m_Container.size() == 3 && bundle->m_PreloadTable.size() == 4;
    DeleteObject(bundle);
    if (!readsBack)
    {
        std::fprintf(stderr, "the asset bundle does not read back\n");
        return false;
    }
    Put("AssetBundleFuzzer", "bundle", Prefixed({0}, stored.data(), stored.size()));
    Put("AssetBundleFuzzer", "bundle-tolerant", Prefixed({2}, stored.data(), stored.size()));

    Object* manifest = ProduceObject(ClassID_AssetBundleManifest, 0, kMemBaseObject, kCreateObjectDefault);
    const Bytes empty = Stored(*manifest);
    Put("AssetBundleFuzzer", "manifest", Prefixed({1}, empty.data(), empty.size()));
    Put("AssetBundleFuzzer", "manifest-tolerant", Prefixed({3}, empty.data(), empty.size()));
    DeleteObject(manifest);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (!gSeeds.TakeRoot(argc, argv))
        return 2;
    WriteBitStreamSeeds();
    if (!WriteTableSeeds() || !WriteRichTextSeeds() || !WriteAssetBundleSeeds() || !gSeeds.allWritten)
        return 1;
    std::printf("seeds written to %s\n", gSeeds.root.string().c_str());
    return 0;
}
