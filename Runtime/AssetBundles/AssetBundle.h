#pragma once
// A loaded asset bundle: the object stored in the bundle's first serialized file. It maps asset
// paths to entries, lists for every entry the objects that load together with it (its preload
// slice), names the main asset, the bundle's own name and the bundles it depends on.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

class WebStream;

struct AssetInfo
{
    DECLARE_SERIALIZE(AssetInfo)

    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class AssetBundle : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AssetBundle, NamedObject, ClassID_AssetBundle)

    // Keys are compared byte by byte; equal keys keep the order in which they were read.
    typedef std::multimap<std::string, AssetInfo> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    ~AssetBundle() override;

    bool ClassQueryFlag() const override { return true; }

    // The entries for a name as scripts give it: a path in any case with either slash, or a bare file
    // name with or without its extension. Empty when nothing matches.
    Range GetPathRange(const std::string& name) const;
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }
    // Appends the preload slices of every entry whose asset is that instance ID.
    bool AppendPreloadForAsset(int instanceID, dynamic_array<int>& list) const;
    // Appends one entry's slice; parts of a damaged slice outside the table are left out.
    void AppendPreloadSlice(const AssetInfo& info, dynamic_array<int>& list) const;
    void GetSceneNames(std::vector<std::string>& names) const;

    // Takes one reference on the stream this bundle was extracted from.
    void SetSourceStream(WebStream* stream);
    WebStream* GetSourceStream() const { return m_SourceStream; }
    void ReleaseStream();

    const char* GetAssetBundleName() const;
    void SetAssetBundleName(const char* name);
    std::vector<std::string> GetDependencyNames() const;
    void SetDependencyNames(const std::vector<std::string>& names);

    uint32_t m_RuntimeCompatibility = 0;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    InternedString m_AssetBundleName;
    std::vector<InternedString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;

private:
    WebStream* m_SourceStream = nullptr;
};

// The last path component of a path, and the same without its extension (an extension only when the
// last '.' comes after the last '/').
std::string AssetPathFileName(const std::string& path);
std::string AssetPathFileNameWithoutExtension(const std::string& path);

// Gives class 142 its implementation; before the class registry is initialised.
void RegisterAssetBundleClass();
