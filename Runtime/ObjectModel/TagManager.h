#pragma once
// The project's tags, the 32 layer names and the sorting layers (manager slot 2). Game objects store
// tag and layer numbers, renderers and canvases a sorting-layer unique ID; this manager translates
// numbers to names and a sorting layer to its sort value.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

struct SortingLayerEntry
{
    DECLARE_SERIALIZE(SortingLayerEntry)
    std::string name;
    uint32_t uniqueID = 1;

    SortingLayerEntry() = default;
    SortingLayerEntry(const std::string& inName, uint32_t inUniqueID) : name(inName), uniqueID(inUniqueID) {}

    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

enum
{
    kFirstUserTag = 20000,
    kLastWrittenUserTag = 30000,
    kLayerCount = 32,
    kFirstUserLayer = 8,
};

class TagManager : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(TagManager, GlobalGameManager, ClassID_TagManager)
    ~TagManager() override;

    void ResetToDefaults() override;
    bool ClassQueryFlag() const override { return true; }
    // Added slot 26: nothing.
    virtual void TagManagerSlot26() {}

    void RegisterDefaultTag(int tag, const std::string& name);
    void RegisterDefaultLayer(int layer, const std::string& name);

    int StringToTag(const std::string& name) const;
    const std::string& TagToString(int tag) const;
    int StringToLayer(const std::string& name) const;
    const std::string& LayerToString(int layer) const;

    uint32_t GetSortingLayerUniqueIDFromName(const std::string& name) const;
    int GetSortingLayerValue(uint32_t uniqueID) const;
    bool IsSortingLayerUniqueIDValid(uint32_t uniqueID) const;
    void EnsureDefaultSortingLayer();

    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

    // The steps of reading a stored manager that follow the field reads: user tags numbered from
    // 20000 in list order (empty entries take no number), user layers 8-31 by position, the sorting
    // layers with a default entry guaranteed.
    void RegisterUserTags(const std::vector<std::string>& tags);
    void RegisterUserLayers(const std::vector<std::string>& layers);
    void SetSortingLayersFromFile(const std::vector<SortingLayerEntry>& layers);
    // The tags a file stores: those numbered 20000-30000, ascending.
    std::vector<std::string> GetUserTagsForWriting() const;
    std::vector<std::string> GetLayerNames() const;

    // The name lookups answer this for unknown numbers.
    static const std::string& GetEmptyName();

private:
    void UpdateDefaultSortingLayerIndex();

    std::map<int, std::string> m_TagNames;
    std::map<std::string, int> m_TagNumbers;
    std::map<std::string, int> m_LayerNumbers;
    std::string m_LayerNames[kLayerCount];
    std::vector<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerIndex;
};

void RegisterTagManagerClass();
