#include "Runtime/NavMesh/NavMeshData.h"

#include "Runtime/NavMesh/NavMeshTile.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(NavMeshData)

namespace
{
NavMeshDataCleanupHook gNavMeshDataCleanupHook = nullptr;

struct NavMeshParamsTransfer
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(NavMeshParams)
    NavMeshParams params;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(params.tileSize, "tileSize");
        transfer.Transfer(params.walkableHeight, "walkableHeight");
        transfer.Transfer(params.walkableRadius, "walkableRadius");
        transfer.Transfer(params.walkableClimb, "walkableClimb");
        transfer.Transfer(params.cellSize, "cellSize");
    }
};

// Tiles read from a file of the other byte order: header first, then the body.
void ConvertNavMeshTileByteOrder(dynamic_array<uint8_t>& data)
{
    if (data.size() == 0)
        return;
    if (data.size() < sizeof(NavMeshTileHeader))
    {
        ErrorString("!dtNavMeshHeaderSwapEndian (&data[0])");
        ErrorString("!dtNavMeshDataSwapEndian (&data[0], data.size ())");
        return;
    }
    if (!dtNavMeshHeaderSwapEndian(data.data()))
        ErrorString("!dtNavMeshHeaderSwapEndian (&data[0])");
    if (!dtNavMeshDataSwapEndian(data.data(), int(data.size())))
        ErrorString("!dtNavMeshDataSwapEndian (&data[0], data.size ())");
}

} // namespace

template<class TransferFunction>
void NavMeshTileData::Transfer(TransferFunction& transfer)
{
    // Aligned to 4 after the bytes (the type tree marks the array node, not its elements).
    transfer.Transfer(m_MeshData, "m_MeshData");
    transfer.Align();
    if constexpr (TransferFunction::IsReading() && requires { transfer.ConvertEndianess(); })
    {
        if (transfer.ConvertEndianess())
            ConvertNavMeshTileByteOrder(m_MeshData);
    }
}

template<class TransferFunction>
void HeightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", kTransferAsArrayEntryNameFlag);
    transfer.Transfer(terrainData, "terrainData");
}

template<class TransferFunction>
void HeightMeshBVNode::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min", kTransferAsArrayEntryNameFlag);
    transfer.Transfer(max, "max", kTransferAsArrayEntryNameFlag);
    transfer.Transfer(i, "i");
    transfer.Transfer(n, "n");
}

template<class TransferFunction>
void HeightMeshData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_Indices, "m_Indices");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_Nodes, "m_Nodes");
}

template<class TransferFunction>
void AutoOffMeshLinkData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Start, "m_Start", kTransferAsArrayEntryNameFlag);
    transfer.Transfer(m_End, "m_End", kTransferAsArrayEntryNameFlag);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_LinkType, "m_LinkType");
    transfer.Transfer(m_Area, "m_Area");
    transfer.Transfer(m_LinkDirection, "m_LinkDirection");
}

void SetNavMeshDataCleanupHook(NavMeshDataCleanupHook hook) { gNavMeshDataCleanupHook = hook; }

NavMeshData::NavMeshData(int memLabel) : NamedObject(memLabel) {}

NavMeshData::~NavMeshData() = default;

void NavMeshData::CleanupBeforeDestroy()
{
    if (gNavMeshDataCleanupHook)
        gNavMeshDataCleanupHook(*this);
    Super::CleanupBeforeDestroy();
}

void NavMeshData::PostLoad(int mode) { Super::PostLoad(mode); }

template<class TransferFunction>
void NavMeshData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);

    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_NavMeshTiles, "m_NavMeshTiles");

    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        NavMeshParamsTransfer params{m_NavMeshParams};
        transfer.Transfer(params, "m_NavMeshParams");
        m_NavMeshParams = params.params;
    }

    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
    // The reference walk visits the terrain references only.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_HeightMeshes, "m_HeightMeshes");
        transfer.Transfer(m_OffMeshLinks, "m_OffMeshLinks");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshData)
