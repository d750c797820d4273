#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(TagManager)

namespace
{
// Made at program load, freed at exit; what the name lookups answer for unknown numbers.
const std::string gEmptyName;
}

const std::string& TagManager::GetEmptyName()
{
    return gEmptyName;
}

namespace
{
// Only the tolerant reader can miss a field; the streamed readers read every one.
template<class TransferFunction>
bool DidReadField(TransferFunction& transfer)
{
    if constexpr (requires { transfer.DidReadLastField(); })
        return transfer.DidReadLastField();
    else
        return true;
}
}

template<class TransferFunction>
void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(uniqueID, "uniqueID");
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    const uint32_t kListMetaFlags = 0x800;

    if (transfer.IsReading())
    {
        ResetToDefaults();

        std::vector<std::string> tags;
        transfer.Transfer(tags, "tags", kListMetaFlags);
        if (DidReadField(transfer))
            RegisterUserTags(tags);

        if (transfer.IsOldVersion(1))
        {
            // the layers were 32 separate fields
            for (int i = 0; i < kLayerCount; ++i)
            {
                std::string name = m_LayerNames[i];
                std::string field = FormatString(i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
                transfer.Transfer(name, field.c_str());
                if (i >= kFirstUserLayer && DidReadField(transfer))
                    RegisterDefaultLayer(i, name);
            }
        }
        else
        {
            std::vector<std::string> layers = GetLayerNames();
            transfer.Transfer(layers, "layers", kListMetaFlags);
            if (DidReadField(transfer))
                RegisterUserLayers(layers);
        }

        std::vector<SortingLayerEntry> sortingLayers = m_SortingLayers;
        transfer.Transfer(sortingLayers, "m_SortingLayers");
        SetSortingLayersFromFile(sortingLayers);
    }
    else
    {
        std::vector<std::string> tags = GetUserTagsForWriting();
        transfer.Transfer(tags, "tags", kListMetaFlags);
        std::vector<std::string> layers = GetLayerNames();
        transfer.Transfer(layers, "layers", kListMetaFlags);
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(TagManager)

TagManager::TagManager(int memLabel)
    : GlobalGameManager(memLabel)
    , m_DefaultSortingLayerIndex(0)
{
}

TagManager::~TagManager()
{
}

void TagManager::ResetToDefaults()
{
    m_TagNames.clear();
    m_TagNumbers.clear();
    m_LayerNumbers.clear();
    for (int i = 0; i < kLayerCount; ++i)
        m_LayerNames[i].clear();
    m_SortingLayers.clear();

    m_SortingLayers.push_back(SortingLayerEntry("Default", 0));
    m_DefaultSortingLayerIndex = 0;

    RegisterDefaultTag(0, "Untagged");
    RegisterDefaultTag(1, "Respawn");
    RegisterDefaultTag(2, "Finish");
    RegisterDefaultTag(3, "EditorOnly");
    RegisterDefaultTag(5, "MainCamera");
    RegisterDefaultTag(7, "GameController");
    RegisterDefaultTag(6, "Player");

    RegisterDefaultLayer(0, "Default");
    RegisterDefaultLayer(1, "TransparentFX");
    RegisterDefaultLayer(2, "Ignore Raycast");
    RegisterDefaultLayer(4, "Water");
    RegisterDefaultLayer(5, "UI");
}

void TagManager::RegisterDefaultTag(int tag, const std::string& name)
{
    if (!m_TagNumbers.emplace(name, tag).second && !name.empty())
        LogStringObject("Default GameObject Tag: " + name + " already registered", GetInstanceID());
    if (!m_TagNames.emplace(tag, name).second)
        LogStringObject("Default GameObject Tag for name: " + name + " already registered", GetInstanceID());
}

void TagManager::RegisterDefaultLayer(int layer, const std::string& name)
{
    if (uint32_t(layer) >= uint32_t(kLayerCount))
        return;
    if (!m_LayerNumbers.emplace(name, layer).second && !name.empty())
        LogStringObject("Default GameObject BitMask: " + name + " already registered", GetInstanceID());
    if (!m_LayerNames[layer].empty())
        LogStringObject("Default GameObject BitMask for name: " + name + " already registered", GetInstanceID());
    else
        m_LayerNames[layer] = name;
}

int TagManager::StringToTag(const std::string& name) const
{
    auto it = m_TagNumbers.find(name);
    return it != m_TagNumbers.end() ? it->second : -1;
}

const std::string& TagManager::TagToString(int tag) const
{
    auto it = m_TagNames.find(tag);
    return it != m_TagNames.end() ? it->second : gEmptyName;
}

int TagManager::StringToLayer(const std::string& name) const
{
    auto it = m_LayerNumbers.find(name);
    return it != m_LayerNumbers.end() ? it->second : -1;
}

const std::string& TagManager::LayerToString(int layer) const
{
    if (uint32_t(layer) >= uint32_t(kLayerCount))
    {
        ErrorString("Layer index out of bounds");
        return gEmptyName;
    }
    return m_LayerNames[layer];
}

uint32_t TagManager::GetSortingLayerUniqueIDFromName(const std::string& name) const
{
    if (name.empty())
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.name == name)
            return entry.uniqueID;
    return 0;
}

int TagManager::GetSortingLayerValue(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return int(i) - m_DefaultSortingLayerIndex;
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == uniqueID)
            return true;
    return false;
}

void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == 0)
            return;
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry("Default", 0));
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::UpdateDefaultSortingLayerIndex()
{
    m_DefaultSortingLayerIndex = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = int(i);
            return;
        }
    }
}

void TagManager::RegisterUserTags(const std::vector<std::string>& tags)
{
    int number = kFirstUserTag;
    for (const std::string& tag : tags)
        if (!tag.empty())
            RegisterDefaultTag(number++, tag);
}

void TagManager::RegisterUserLayers(const std::vector<std::string>& layers)
{
    // a shorter stored list registers the entries it has
    for (size_t i = kFirstUserLayer; i < layers.size() && i < size_t(kLayerCount); ++i)
        RegisterDefaultLayer(int(i), layers[i]);
}

void TagManager::SetSortingLayersFromFile(const std::vector<SortingLayerEntry>& layers)
{
    m_SortingLayers = layers;
    EnsureDefaultSortingLayer();
    UpdateDefaultSortingLayerIndex();
}

std::vector<std::string> TagManager::GetUserTagsForWriting() const
{
    std::vector<std::string> tags;
    for (auto it = m_TagNames.lower_bound(kFirstUserTag); it != m_TagNames.end() && it->first <= kLastWrittenUserTag; ++it)
        tags.push_back(it->second);
    return tags;
}

std::vector<std::string> TagManager::GetLayerNames() const
{
    return std::vector<std::string>(m_LayerNames, m_LayerNames + kLayerCount);
}

void RegisterTagManagerClass()
{
    SetClassImplementation(ClassID_TagManager, &TagManager::ProduceInstance, int(sizeof(TagManager)));
}

TagManager* GetTagManagerPtr()
{
    return static_cast<TagManager*>(GetManagerFromSlot(kTagManager));
}

TagManager& GetTagManager()
{
    return *GetTagManagerPtr();
}
