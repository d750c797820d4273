#pragma once
// The stored form of the scene's occlusion manager: the baked occlusion data, then the renderers and
// portals in the order the data numbers them.

#include <cstdint>
#include <vector>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tools/SampleData/SceneRecords.h"

struct SceneSettingsRecord
{
    static const char* GetTypeString() { return "SceneSettings"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::vector<uint8_t> pvsData;
    std::vector<SceneRecords::StoredReference<ClassID_Object>> pvsObjects;
    std::vector<SceneRecords::StoredReference<ClassID_Object>> pvsPortals;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(pvsData, "m_PVSData", kAlignBytesFlag);
        transfer.Transfer(pvsObjects, "m_PVSObjectsArray");
        transfer.Transfer(pvsPortals, "m_PVSPortalsArray");
    }
};
