#pragma once
// The records a navigation bake stores beside its tiles: height meshes, terrain references and
// automatically generated off-mesh links.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

// The stored forms' bodies are defined with the asset (NavMeshData.cpp).
struct NavMeshTileData
{
    DECLARE_SERIALIZE(NavMeshTileData)
    dynamic_array<uint8_t> m_MeshData{kMemAI};
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct HeightmapData
{
    DECLARE_SERIALIZE(HeightmapData)
    Vector3f position;
    PPtr<Object> terrainData;
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A node with i >= 0 is a leaf holding the n triangles from triangle i; with i < 0 its subtree,
// itself included, has -i nodes.
struct HeightMeshBVNode
{
    DECLARE_SERIALIZE(HeightMeshBVNode)
    Vector3f min;
    Vector3f max;
    int i = 0;
    int n = 0;
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct HeightMeshData
{
    DECLARE_SERIALIZE(HeightMeshData)
    dynamic_array<Vector3f> m_Vertices{kMemAI};
    dynamic_array<int> m_Indices{kMemAI};
    AABB m_Bounds;
    dynamic_array<HeightMeshBVNode> m_Nodes{kMemAI};
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct AutoOffMeshLinkData
{
    DECLARE_SERIALIZE(AutoOffMeshLinkData)
    Vector3f m_Start;
    Vector3f m_End;
    float m_Radius = 0.0f;
    uint16_t m_LinkType = 0;
    uint8_t m_Area = 0;
    uint8_t m_LinkDirection = 0;
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};
