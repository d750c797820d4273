#pragma once
// Strip and quad sub-meshes reach the device as triangle lists appended after the stored indices.
#include <cstdint>
#include <vector>

#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Mesh/MeshTypes.h"

typedef std::vector<uint16_t, stl_allocator<uint16_t, kMemTempAlloc>> TempIndexArray;

// Appends each strip's and quad sub-mesh's triangle list to indices and records where it went in
// the sub-mesh's converted range. Returns the number of indices appended.
uint32_t AppendConvertedTriangles(TempIndexArray& indices, std::vector<SubMesh>& subMeshes);
