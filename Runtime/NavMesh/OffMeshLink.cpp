#include "Runtime/NavMesh/OffMeshLink.h"

#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"

#include <limits>

IMPLEMENT_OBJECT_CLASS(OffMeshLink)

OffMeshLink::OffMeshLink(int memLabel) : Behaviour(memLabel)
{
    const float inf = std::numeric_limits<float>::infinity();
    m_CachedEnd = Vector3f(inf, inf, inf);
    m_CachedStart = Vector3f(inf, inf, inf);
}

OffMeshLink::~OffMeshLink() = default;

template<class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    const char* areaName = "m_AreaIndex";
    if constexpr (requires { transfer.IsVersion(2); })
    {
        if (transfer.IsVersion(2))
            areaName = "m_NavMeshLayer";
    }
    transfer.Transfer(m_AreaIndex, areaName);
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}

IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

void OffMeshLink::PostLoad(int mode)
{
    Super::PostLoad(mode);
    Rebuild();
}

void OffMeshLink::Rebuild()
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || !GetEnabled())
        return;
    RemoveConnection();
    AddConnection();
    m_Dirty = 0;
}

void OffMeshLink::AddConnection()
{
    Transform* end = m_End;
    Transform* start = m_Start;
    if (end == nullptr || start == nullptr)
        return;
    if (m_AreaIndex == 1)
        return;
    const Vector3f s = start->GetPosition();
    const Vector3f e = end->GetPosition();
    NavMeshManager* manager = GetNavMeshManager();
    m_ConnectionRef = manager && m_AreaIndex < uint32_t(kNavAreaCount)
                          ? manager->AddOffMeshConnection(s, e, GetInstanceID(), m_BiDirectional ? 1 : 0, int(m_AreaIndex))
                          : 0;
    if (m_ConnectionRef != 0)
    {
        manager->SetOffMeshConnectionCostModifier(m_ConnectionRef, m_CostOverride);
        manager->SetOffMeshConnectionActive(m_ConnectionRef, m_Activated);
        manager->GetOffMeshConnection(m_ConnectionRef, m_CachedStart, m_CachedEnd, m_Tolerance);
    }
    else
    {
        m_CachedStart = s;
        m_CachedEnd = e;
    }
}

void OffMeshLink::RemoveConnection()
{
    if (m_ConnectionRef == 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RemoveOffMeshConnection(m_ConnectionRef);
    m_ConnectionRef = 0;
}

bool OffMeshLink::HasMoved() const
{
    Transform* start = m_Start;
    Transform* end = m_End;
    if (start == nullptr || end == nullptr)
        return false;
    const float t2 = m_Tolerance * m_Tolerance;
    if (SqrMagnitude(start->GetPosition() - m_CachedStart) > t2)
        return true;
    return SqrMagnitude(end->GetPosition() - m_CachedEnd) > t2;
}

void OffMeshLink::UpdateIfChanged()
{
    if (m_Dirty)
        Rebuild();
    else if (m_AutoUpdatePositions && HasMoved())
        Rebuild();
}

void OffMeshLink::AddToManager()
{
    if (m_ManagerIndex != -1)
        return;
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->RegisterOffMeshLink(*this);
    m_Dirty = 1;
}

void OffMeshLink::RemoveFromManager()
{
    RemoveConnection();
    if (m_ManagerIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManager())
            manager->UnregisterOffMeshLink(*this);
    m_ManagerIndex = -1;
}
