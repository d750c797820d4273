#include "Runtime/Occlusion/OcclusionPortal.h"

#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

IMPLEMENT_OBJECT_CLASS(OcclusionArea)
IMPLEMENT_OBJECT_CLASS(OcclusionPortal)

OcclusionArea::OcclusionArea(int memLabel) : Component(memLabel) {}

OcclusionArea::~OcclusionArea() = default;

void OcclusionArea::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
    m_IsViewVolume = true;
}

template<class TransferFunction>
void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", kTransferAsArrayEntryNameFlag);
    transfer.Transfer(m_Center, "m_Center", kTransferAsArrayEntryNameFlag);
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume", kAlignBytesFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)

OcclusionPortal::OcclusionPortal(int memLabel) : Component(memLabel) {}

OcclusionPortal::~OcclusionPortal() = default;

bool OcclusionPortal::IsEffectivelyOpen() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    return go == nullptr || !go->IsActiveInHierarchy() || m_Open;
}

void OcclusionPortal::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (m_PortalIndex != -1)
        GetRendererScene().SetPortalState(m_PortalIndex, IsEffectivelyOpen());
}

void OcclusionPortal::Deactivate(int mode)
{
    Super::Deactivate(mode);
    // A portal whose game object goes inactive never blocks visibility.
    if (m_PortalIndex != -1)
        GetRendererScene().SetPortalState(m_PortalIndex, true);
}

template<class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Open, "m_Open", kAlignBytesFlag);
    transfer.Transfer(m_Center, "m_Center", kTransferAsArrayEntryNameFlag);
    transfer.Transfer(m_Size, "m_Size", kTransferAsArrayEntryNameFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)
