#pragma once
// The records a navigation bake stores beside its tiles: height meshes, terrain references and
// automatically generated off-mesh links.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"

#include <cstdint>

struct NavMeshTileData
{
    dynamic_array<uint8_t> m_MeshData{kMemAI};
};

struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;
};

// A node with i >= 0 is a leaf holding the n triangles from triangle i; with i < 0 its subtree,
// itself included, has -i nodes.
struct HeightMeshBVNode
{
    Vector3f min;
    Vector3f max;
    int i = 0;
    int n = 0;
};

struct HeightMeshData
{
    dynamic_array<Vector3f> m_Vertices{kMemAI};
    dynamic_array<int> m_Indices{kMemAI};
    AABB m_Bounds;
    dynamic_array<HeightMeshBVNode> m_Nodes{kMemAI};
};

struct AutoOffMeshLinkData
{
    Vector3f m_Start;
    Vector3f m_End;
    float m_Radius = 0.0f;
    uint16_t m_LinkType = 0;
    uint8_t m_Area = 0;
    uint8_t m_LinkDirection = 0;
};
