#pragma once
// The project-wide table of the 32 navigation areas: a name and a traversal cost per area index.
// A global manager in slot 15.

#include "Runtime/NavMesh/NavMeshTypes.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <string>

struct NavMeshAreaData
{
    DECLARE_SERIALIZE(NavMeshAreaData)
    std::string name;
    float cost = 1.0f;
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

class NavMeshAreas : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(NavMeshAreas, GlobalGameManager, ClassID_NavMeshAreas)
    ~NavMeshAreas() override;

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // Cost of an area; logs "Index out of bounds" and answers 0 for an index of 32 or more.
    float GetAreaCost(uint32_t index) const;
    const NavMeshAreaData& GetArea(int index) const { return m_Areas[index]; }
    void SetArea(int index, const std::string& name, float cost)
    {
        m_Areas[index].name = name;
        m_Areas[index].cost = cost;
    }

private:
    void RenameDefaultArea();
    NavMeshAreaData m_Areas[kNavAreaCount];
};

// The table in manager slot 15, or null.
NavMeshAreas* GetNavMeshAreas();
