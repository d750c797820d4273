#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cstring>

#include <type_traits>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/WebStream/WebStream.h"

IMPLEMENT_OBJECT_CLASS(AssetBundle)

namespace
{
const int kAssetBundleHideFlags = 61;

template<class TransferFunction>
void TransferInternedString(TransferFunction& transfer, InternedString& value, const char* name)
{
    std::string text = value.c_str() != nullptr ? value.c_str() : "";
    transfer.Transfer(text, name);
    if (TransferFunction::IsReading())
        value.Assign(text.c_str(), kMemString);
}
} // namespace

template<class TransferFunction>
void AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

AssetBundle::AssetBundle(int memLabel)
    : NamedObject(memLabel)
    , m_RuntimeCompatibility(1)
    , m_PreloadTable(kMemResource)
{
    SetHideFlags(kAssetBundleHideFlags);
}

AssetBundle::~AssetBundle()
{
    ReleaseStream();
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        m_RuntimeCompatibility = 0;
    Super::Transfer(transfer);
    transfer.SetVersion(3);

    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsOldVersion(1))
        {
            // The first layout: paths straight to references, no preload table.
            std::multimap<std::string, PPtr<Object>> container;
            transfer.Transfer(container, "m_Container");
            if (transfer.DidReadLastField())
            {
                m_Container.clear();
                for (auto& entry : container)
                {
                    AssetInfo info;
                    info.asset = entry.second;
                    m_Container.insert(Container::value_type(entry.first, info));
                }
            }
            PPtr<Object> mainAsset;
            transfer.Transfer(mainAsset, "m_MainAsset");
            if (transfer.DidReadLastField())
            {
                m_MainAsset = AssetInfo();
                m_MainAsset.asset = mainAsset;
            }
            return;
        }
    }

    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    // Names hold no references: the remap walk ends with the main asset.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        bool readCompatibility = true;
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
            readCompatibility = !transfer.IsVersion(2);
        if (readCompatibility)
            transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
        TransferInternedString(transfer, m_AssetBundleName, "m_AssetBundleName");

        std::vector<std::string> dependencies = GetDependencyNames();
        transfer.Transfer(dependencies, "m_Dependencies");
        bool readDependencies = TransferFunction::IsReading();
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
            readDependencies = transfer.DidReadLastField();
        if (readDependencies)
            SetDependencyNames(dependencies);

        transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
        // A stored byte other than 0 or 1 is not a bool value: any non-zero byte means true.
        if constexpr (TransferFunction::IsReading())
        {
            uint8_t stored;
            std::memcpy(&stored, &m_IsStreamedSceneAssetBundle, 1);
            m_IsStreamedSceneAssetBundle = stored != 0;
        }
    }
}
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

std::string AssetPathFileName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AssetPathFileNameWithoutExtension(const std::string& path)
{
    std::string name = AssetPathFileName(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

AssetBundle::Range AssetBundle::GetPathRange(const std::string& name) const
{
    std::string lowered = name;
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    Range range = m_Container.equal_range(lowered);
    if (range.first != range.second)
        return range;
    if (lowered.find('/') != std::string::npos)
        return Range(m_Container.end(), m_Container.end());

    size_t dot = lowered.rfind('.');
    bool hasExtension = dot != std::string::npos && dot + 1 < lowered.size();
    for (auto it = m_Container.begin(); it != m_Container.end(); it = m_Container.upper_bound(it->first))
    {
        std::string candidate = hasExtension ? AssetPathFileName(it->first) : AssetPathFileNameWithoutExtension(it->first);
        if (candidate == lowered)
            return m_Container.equal_range(it->first);
    }
    return Range(m_Container.end(), m_Container.end());
}

void AssetBundle::AppendPreloadSlice(const AssetInfo& info, dynamic_array<int>& list) const
{
    // Damaged data may name a slice outside the table: only its part inside the table is taken.
    int64_t first = info.preloadIndex;
    int64_t last = first + int64_t(info.preloadSize);
    int64_t tableSize = int64_t(m_PreloadTable.size());
    if (first < 0)
        first = 0;
    if (last > tableSize)
        last = tableSize;
    for (int64_t i = first; i < last; ++i)
        list.push_back(m_PreloadTable[size_t(i)].GetInstanceID());
}

bool AssetBundle::AppendPreloadForAsset(int instanceID, dynamic_array<int>& list) const
{
    bool found = false;
    for (const auto& entry : m_Container)
    {
        if (entry.second.asset.GetInstanceID() != instanceID)
            continue;
        AppendPreloadSlice(entry.second, list);
        found = true;
    }
    return found;
}

void AssetBundle::GetSceneNames(std::vector<std::string>& names) const
{
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : m_Container)
        names.push_back(AssetPathFileNameWithoutExtension(entry.first));
}

void AssetBundle::SetSourceStream(WebStream* stream)
{
    if (stream == m_SourceStream)
        return;
    if (stream != nullptr)
        stream->Retain();
    ReleaseStream();
    m_SourceStream = stream;
}

void AssetBundle::ReleaseStream()
{
    WebStream* stream = m_SourceStream;
    m_SourceStream = nullptr;
    if (stream != nullptr)
        stream->Release();
}

const char* AssetBundle::GetAssetBundleName() const
{
    const char* name = m_AssetBundleName.c_str();
    return name != nullptr ? name : "";
}

void AssetBundle::SetAssetBundleName(const char* name)
{
    m_AssetBundleName.Assign(name != nullptr ? name : "", kMemString);
}

std::vector<std::string> AssetBundle::GetDependencyNames() const
{
    std::vector<std::string> names;
    names.reserve(m_Dependencies.size());
    for (const InternedString& name : m_Dependencies)
        names.push_back(name.c_str() != nullptr ? name.c_str() : "");
    return names;
}

void AssetBundle::SetDependencyNames(const std::vector<std::string>& names)
{
    m_Dependencies.clear();
    m_Dependencies.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        m_Dependencies[i].Assign(names[i].c_str(), kMemString);
}

void RegisterAssetBundleClass()
{
    SetClassImplementation(ClassID_AssetBundle, &AssetBundle::ProduceInstance, int(sizeof(AssetBundle)));
}
