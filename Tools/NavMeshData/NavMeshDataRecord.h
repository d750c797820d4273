#pragma once
// The stored form of a NavMeshData object, written field by field in the asset's order: what
// navmesh-tool and the sample content write with the serialized file writer.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"

struct NavMeshDataFileRecord
{
    DECLARE_SERIALIZE(NavMeshData)
    std::string name;
    std::vector<std::vector<uint8_t>> tiles;
    NavMeshParams params{};
    std::vector<AutoOffMeshLinkData> links;

    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        std::vector<TileRecord> stored;
        for (const std::vector<uint8_t>& t : tiles)
            stored.push_back(TileRecord{t});
        transfer.Transfer(stored, "m_NavMeshTiles");
        ParamsRecord p{params};
        transfer.Transfer(p, "m_NavMeshParams");
        std::vector<HeightmapRecord> heightmaps;
        transfer.Transfer(heightmaps, "m_Heightmaps");
        std::vector<HeightMeshRecord> meshes;
        transfer.Transfer(meshes, "m_HeightMeshes");
        std::vector<LinkRecord> links_;
        for (const AutoOffMeshLinkData& l : links)
            links_.push_back(LinkRecord{l});
        transfer.Transfer(links_, "m_OffMeshLinks");
    }

    struct TileRecord
    {
        DECLARE_SERIALIZE(NavMeshTileData)
        std::vector<uint8_t> data;
        template<class TF>
        void Transfer(TF& transfer)
        {
            transfer.Transfer(data, "m_MeshData");
            transfer.Align();
        }
    };
    struct ParamsRecord
    {
        DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(NavMeshParams)
        NavMeshParams p;
        template<class TF>
        void Transfer(TF& transfer)
        {
            transfer.Transfer(p.tileSize, "tileSize");
            transfer.Transfer(p.walkableHeight, "walkableHeight");
            transfer.Transfer(p.walkableRadius, "walkableRadius");
            transfer.Transfer(p.walkableClimb, "walkableClimb");
            transfer.Transfer(p.cellSize, "cellSize");
        }
    };
    struct HeightmapRecord
    {
        DECLARE_SERIALIZE(HeightmapData)
        Vector3f position;
        PPtr<Object> terrainData;
        template<class TF>
        void Transfer(TF& transfer)
        {
            transfer.Transfer(position, "position", kTransferAsArrayEntryNameFlag);
            transfer.Transfer(terrainData, "terrainData");
        }
    };
    struct HeightMeshRecord
    {
        DECLARE_SERIALIZE(HeightMeshData)
        struct NodeRecord
        {
            DECLARE_SERIALIZE(HeightMeshBVNode)
            Vector3f min, max;
            int i = 0, n = 0;
            template<class TF>
            void Transfer(TF& transfer)
            {
                transfer.Transfer(min, "min", kTransferAsArrayEntryNameFlag);
                transfer.Transfer(max, "max", kTransferAsArrayEntryNameFlag);
                transfer.Transfer(i, "i");
                transfer.Transfer(n, "n");
            }
        };
        std::vector<Vector3f> vertices;
        std::vector<int> indices;
        AABB bounds;
        std::vector<NodeRecord> nodes;
        template<class TF>
        void Transfer(TF& transfer)
        {
            transfer.Transfer(vertices, "m_Vertices");
            transfer.Transfer(indices, "m_Indices");
            transfer.Transfer(bounds, "m_Bounds");
            transfer.Transfer(nodes, "m_Nodes");
        }
    };
    struct LinkRecord
    {
        DECLARE_SERIALIZE(AutoOffMeshLinkData)
        AutoOffMeshLinkData l;
        template<class TF>
        void Transfer(TF& transfer)
        {
            transfer.Transfer(l.m_Start, "m_Start", kTransferAsArrayEntryNameFlag);
            transfer.Transfer(l.m_End, "m_End", kTransferAsArrayEntryNameFlag);
            transfer.Transfer(l.m_Radius, "m_Radius");
            transfer.Transfer(l.m_LinkType, "m_LinkType");
            transfer.Transfer(l.m_Area, "m_Area");
            transfer.Transfer(l.m_LinkDirection, "m_LinkDirection");
        }
    };
};
