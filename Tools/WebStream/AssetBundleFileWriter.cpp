#include "Tools/WebStream/AssetBundleFileWriter.h"

#include <map>

#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
const int16_t kAssetBundleClassID = 142;

struct ObjectReference
{
    DECLARE_SERIALIZE_TYPE("PPtr<Object>", false, false)
    int32_t fileID = 0;
    int64_t pathID = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};

struct StoredAssetInfo
{
    DECLARE_SERIALIZE_NO_PPTR(AssetInfo)
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    ObjectReference asset;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

struct StoredAssetBundle
{
    DECLARE_SERIALIZE_NO_PPTR(AssetBundle)
    std::string name;
    std::vector<ObjectReference> preloadTable;
    std::multimap<std::string, StoredAssetInfo> container;
    StoredAssetInfo mainAsset;
    uint32_t runtimeCompatibility = 1;
    std::string bundleName;
    std::vector<std::string> dependencies;
    bool streamedScenes = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(preloadTable, "m_PreloadTable");
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        transfer.Transfer(runtimeCompatibility, "m_RuntimeCompatibility");
        transfer.Transfer(bundleName, "m_AssetBundleName");
        transfer.Transfer(dependencies, "m_Dependencies");
        transfer.Transfer(streamedScenes, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
    }

    StoredAssetInfo Slice(int64_t asset, const std::vector<int64_t>& preload)
    {
        StoredAssetInfo info;
        info.preloadIndex = int32_t(preloadTable.size());
        info.preloadSize = int32_t(preload.size());
        info.asset.pathID = asset;
        for (int64_t pathID : preload)
        {
            ObjectReference reference;
            reference.pathID = pathID;
            preloadTable.push_back(reference);
        }
        return info;
    }
};
} // namespace

void AddAssetBundleObject(SerializedFileWriter& writer, const AssetBundleFileContent& content, int64_t localIdentifier)
{
    StoredAssetBundle bundle;
    bundle.name = content.name;
    for (const AssetBundleFileContent::Entry& entry : content.entries)
        bundle.container.insert({entry.path, bundle.Slice(entry.pathID, entry.preload)});
    bundle.mainAsset = bundle.Slice(content.mainAsset, content.mainAssetPreload);
    bundle.runtimeCompatibility = content.runtimeCompatibility;
    bundle.bundleName = content.bundleName;
    bundle.dependencies = content.dependencies;
    bundle.streamedScenes = content.streamedScenes;
    writer.AddObject(localIdentifier, kAssetBundleClassID, bundle, kAssetBundleClassID, 1);
}
