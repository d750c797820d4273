// Reads any bytes as the stored form of an asset bundle object or a manifest (first byte: bit 0
// manifest, bit 1 tolerant read guided by the class's own type tree), then asks a read bundle for
// its entries and their preload slices.
#include <cstddef>
#include <cstdint>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"

namespace
{
int IdentityInstanceID(int, int64_t pathID) { return int(pathID); }
void IdentityFilePathID(int instanceID, int& fileID, int64_t& pathID)
{
    fileID = 0;
    pathID = instanceID;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        RegisterBuiltinConverters();
        EngineStartup startup;
        startup.registerClasses = {&RegisterAssetBundleClass, &RegisterAssetBundleManifestClass};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
        SetPersistentIDConversion(&IdentityInstanceID, &IdentityFilePathID);
    });
    if (size == 0)
        return 0;
    const bool manifest = (data[0] & 1) != 0;
    const bool tolerant = (data[0] & 2) != 0;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;

    Object* object = ProduceObject(manifest ? ClassID_AssetBundleManifest : ClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault);
    MemoryCacheReader source(bytes, length);
    if (tolerant)
    {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kReadWriteFromSerializedFile);
        object->VirtualTransferTypeTree(build);
        TolerantReadTransfer reader;
        reader.SetupRead(tree.Root(), 0, length, 0, kMemTempAlloc);
        reader.GetCache().Init(&source, 0, length);
        object->VirtualTransferTolerantRead(reader);
        reader.GetCache().End();
    }
    else
    {
        ReadTransfer reader(kReadWriteFromSerializedFile);
        reader.GetCache().Init(&source, 0, length);
        object->VirtualTransferRead(reader);
        reader.GetCache().End();
    }

    if (AssetBundle* bundle = dynamic_object_cast<AssetBundle>(object))
    {
        dynamic_array<int> slice(kMemTempAlloc);
        bundle->AppendPreloadSlice(bundle->m_MainAsset, slice);
        int budget = 64;
        for (const auto& entry : bundle->m_Container)
        {
            if (budget-- == 0)
                break;
            bundle->AppendPreloadSlice(entry.second, slice);
            bundle->GetPathRange(entry.first);
        }
        std::vector<std::string> scenes;
        bundle->GetSceneNames(scenes);
    }
    DeleteObject(object);
    return 0;
}
