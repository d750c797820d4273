#include "Runtime/NavMesh/NavMeshAreas.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

#include <vector>

IMPLEMENT_OBJECT_CLASS(NavMeshAreas)

namespace
{
// Only the tolerant reader can miss a field; the streamed readers read every one.
template<class TransferFunction>
bool NavMeshAreasDidRead(TransferFunction& transfer)
{
    if constexpr (requires { transfer.DidReadLastField(); })
        return transfer.DidReadLastField();
    else
        return true;
}
} // namespace

template<class TransferFunction>
void NavMeshAreaData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(cost, "cost");
}

NavMeshAreas::NavMeshAreas(int memLabel) : GlobalGameManager(memLabel) {}

NavMeshAreas::~NavMeshAreas() = default;

void NavMeshAreas::PostLoad(int mode) { Super::PostLoad(mode); }

void NavMeshAreas::CheckConsistency() {}

void NavMeshAreas::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Areas[0].name = "Walkable";
    m_Areas[0].cost = 1.0f;
    m_Areas[1].name = "Not Walkable";
    m_Areas[1].cost = 1.0f;
    m_Areas[2].name = "Jump";
    m_Areas[2].cost = 2.0f;
    for (int i = 3; i < kNavAreaCount; ++i)
        m_Areas[i].cost = 1.0f;
}

void NavMeshAreas::RenameDefaultArea()
{
    if (m_Areas[0].name == "Default")
        m_Areas[0].name = "Walkable";
}

float NavMeshAreas::GetAreaCost(uint32_t index) const
{
    if (index >= uint32_t(kNavAreaCount))
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Areas[index].cost;
}

template<class TransferFunction>
void NavMeshAreas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    RenameDefaultArea();
    std::vector<NavMeshAreaData> areas;
    if constexpr (!TransferFunction::IsReading())
        areas.assign(m_Areas, m_Areas + kNavAreaCount);
    transfer.Transfer(areas, "areas", 0x800);
    if constexpr (TransferFunction::IsReading())
    {
        if (NavMeshAreasDidRead(transfer))
        {
            // Entries beyond 32 are ignored; missing ones keep their values.
            for (size_t i = 0; i < areas.size() && i < size_t(kNavAreaCount); ++i)
                m_Areas[i] = areas[i];
        }
        RenameDefaultArea();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshAreas)

NavMeshAreas* GetNavMeshAreas() { return dynamic_object_cast<NavMeshAreas>(GetManagerPtrFromSlot(kNavMeshAreas)); }
