#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
bool IsLoaded(int instanceID)
{
    return instanceID != 0 && FindObjectInRegistry(instanceID) != nullptr;
}
} // namespace

LoadAssetBundleOperation::LoadAssetBundleOperation(AssetBundle& bundle, const std::string& name, int classID)
    : m_BundleID(bundle.GetInstanceID())
    , m_Name(name)
    , m_ClassID(classID)
    , m_MainAssetMode(name.empty())
    , m_Dependencies(bundle.GetDependencyNames())
{
    if (m_MainAssetMode)
    {
        const AssetInfo& main = bundle.m_MainAsset;
        m_MainAsset = main.asset.GetInstanceID();
        if (!IsLoaded(m_MainAsset))
        {
            if (main.preloadSize != 0)
                bundle.AppendPreloadSlice(main, m_LoadList);
            else if (m_MainAsset == 0)
                ErrorString(Format("AssetBundle %s doesn't have main asset!", bundle.GetAssetBundleName()));
        }
    }
    else
    {
        AssetBundle::Range range = bundle.GetPathRange(name);
        for (auto it = range.first; it != range.second; ++it)
            m_RangeAssets.push_back(it->second.asset.GetInstanceID());
        if (range.first != range.second && !IsLoaded(range.first->second.asset.GetInstanceID()))
            bundle.AppendPreloadSlice(range.first->second, m_LoadList);
    }

    if (m_LoadList.empty())
        CompleteImmediately();
    else
        GetPreloadManager().AddToQueue(this);
}

LoadAssetBundleOperation::~LoadAssetBundleOperation() {}

void LoadAssetBundleOperation::Perform()
{
    GetAssetBundleManager().CollectPreloadData(m_Dependencies, m_LoadList);
    LoadOperation::Perform();
}

void LoadAssetBundleOperation::GetLoadedAssets(std::vector<Object*>& out, bool firstOnly)
{
    out.clear();
    if (!IsDone())
        return;
    if (m_MainAssetMode)
    {
        out.push_back(PPtr<Object>::Deref(m_MainAsset));
        return;
    }
    for (int instanceID : m_RangeAssets)
    {
        Object* object = PPtr<Object>::Deref(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(m_ClassID))
            continue;
        out.push_back(object);
        if (firstOnly)
            return;
    }
}

Object* LoadAssetBundleOperation::GetAsset()
{
    std::vector<Object*> assets;
    GetLoadedAssets(assets, true);
    return assets.empty() ? nullptr : assets[0];
}

void LoadAssetBundleOperation::GetAllAssets(std::vector<Object*>& assets)
{
    GetLoadedAssets(assets, false);
}
