#pragma once
// The manifest of a build of several bundles: their names by index, the indexes of bundles that have
// variants, and each bundle's content hash and dependencies. Tables are kept as vectors sorted by key
// and are read back in their stored order.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Player/SettingsFieldTypes.h"

// A vector stored under a "map" or "set" node.
template<class T, const char* const* TypeName>
struct StoredSortedVector : std::vector<T>
{
};

template<class T, const char* const* TypeName>
struct SerializeTraits<StoredSortedVector<T, TypeName>>
{
    static const char* GetTypeString() { return *TypeName; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    template<class TransferFunction>
    static void Transfer(StoredSortedVector<T, TypeName>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(static_cast<std::vector<T>&>(data));
    }
};

typedef StoredSortedVector<int32_t, &CommonString::gLiteral_set> StoredIndexSet;

struct AssetBundleInfo
{
    DECLARE_SERIALIZE(AssetBundleInfo)

    Hash128 AssetBundleHash;
    StoredIndexSet AssetBundleDependencies;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(AssetBundleHash, "AssetBundleHash");
        transfer.Transfer(AssetBundleDependencies, "AssetBundleDependencies");
    }
};

class AssetBundleManifest : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AssetBundleManifest, NamedObject, ClassID_AssetBundleManifest)
    ~AssetBundleManifest() override;

    StoredSortedVector<std::pair<int32_t, std::string>, &CommonString::gLiteral_map> m_AssetBundleNames;
    StoredIndexSet m_AssetBundlesWithVariant;
    StoredSortedVector<std::pair<int32_t, AssetBundleInfo>, &CommonString::gLiteral_map> m_AssetBundleInfos;
};

// Gives class 290 its implementation; before the class registry is initialised.
void RegisterAssetBundleManifestClass();
