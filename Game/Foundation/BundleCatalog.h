#pragma once
// Bundle catalogues: asset name -> the bundle that holds it, its version and size, and the
// resource path used without bundles. JSON files, optionally enciphered.

#include "Platform/Managed/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Game
{
struct BundleCatalogEntry
{
    std::string text;
    std::string resourcePath;
    std::string bundleName;
    int64_t bundleVersion = 0;
    int64_t size = 0;

    BundleCatalogEntry() = default;
    BundleCatalogEntry(std::string t, std::string path, std::string bundle, int64_t version, int64_t bytes)
        : text(std::move(t)), resourcePath(std::move(path)), bundleName(std::move(bundle)), bundleVersion(version), size(bytes)
    {
    }
    bool operator==(const BundleCatalogEntry&) const = default;
};

class BundleCatalog
{
public:
    std::string version;

    // A name already present keeps its first entry; a warning is logged.
    void Add(const std::string& assetName, const BundleCatalogEntry& entry);
    // Adds the entry or replaces the one of that name (keeping its place).
    void Put(const std::string& assetName, const BundleCatalogEntry& entry)
    {
        auto it = m_Index.find(assetName);
        if (it != m_Index.end())
            m_Entries[it->second].second = entry;
        else
        {
            m_Index[assetName] = m_Entries.size();
            m_Entries.emplace_back(assetName, entry);
        }
    }
    const BundleCatalogEntry* Find(const std::string& assetName) const;
    // In insertion order.
    const std::vector<std::pair<std::string, BundleCatalogEntry>>& Entries() const { return m_Entries; }

    // Plain JSON (a byte-order mark is skipped); InvalidOperationException for a missing file or
    // bad JSON.
    static BundleCatalog Load(const std::string& path);
    // The same from a text already read; `source` names it in the error.
    static BundleCatalog Parse(std::string text, const std::string& source);
    // Indented JSON.
    static std::string ToText(const BundleCatalog& catalog);
    void Clear()
    {
        m_Entries.clear();
        m_Index.clear();
    }
    // Indented JSON, enciphered on request, written to a temporary file, synced and renamed;
    // InvalidOperationException when it cannot be stored.
    static void Save(const BundleCatalog& catalog, const std::string& folder, const std::string& fileName, bool encipher);
    static std::string PathOf(const std::string& folder, const std::string& fileName);

private:
    std::vector<std::pair<std::string, BundleCatalogEntry>> m_Entries;
    std::map<std::string, size_t> m_Index;
};

// One bundle's state in the bundle table: 0 not loaded, 1 downloading, 2 downloaded.
struct BundleEntry
{
    int32_t state = 0;
    System::Ref<System::Object> bundle;
};
} // namespace Game
