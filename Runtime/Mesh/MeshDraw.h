#pragma once
// Drawing a mesh's sub-mesh through the current device with the program already bound.
#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class Mesh;
struct AABB;
namespace Quillon
{
struct ChannelAssigns;
}

// The device range of one sub-mesh (quads replaced by their converted triangle list). An index past
// the last sub-mesh draws the last one; a mesh with no sub-mesh gives an empty range, a zero box
// and false.
bool GetMeshDrawRange(const Mesh& mesh, uint32_t subMesh, DrawBuffersRange& range, AABB* bounds = nullptr);

// Uploads what changed and draws the sub-mesh; the second mesh's vertex streams, when given, follow
// the mesh's own. False when there was nothing to draw.
bool DrawMeshSubMesh(Mesh& mesh, const Quillon::ChannelAssigns& channels, uint32_t subMesh, Mesh* secondMesh = nullptr);
