#pragma once
// A manifest as a bundle stores it (the asset the bundle tests load), with the class ID it is stored
// under.

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/AssetBundles/AssetBundleManifest.h"

const int16_t kManifestClassID = 290;

struct StoredManifest
{
    DECLARE_SERIALIZE_NO_PPTR(AssetBundleManifest)
    std::string name;
    std::map<int32_t, std::string> names;
    StoredIndexSet variants;
    std::map<int32_t, AssetBundleInfo> infos;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(names, "AssetBundleNames");
        transfer.Transfer(variants, "AssetBundlesWithVariant");
        transfer.Transfer(infos, "AssetBundleInfos");
    }
};
