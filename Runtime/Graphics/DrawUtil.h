#pragma once
// Geometry drawn straight through the device, without a renderer, culling or sorting. The caller has
// bound the material pass; these supply geometry and transforms only.
#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class Mesh;
class Matrix4x4f;
struct AABB;
struct MeshBuffers;
namespace Quillon
{
struct ChannelAssigns;
}

namespace DrawUtil
{
// The device range of one sub-mesh: the index is clamped to the last sub-mesh (compared unsigned,
// so -1 also gives the last); quads come as the triangle list made at upload, strips as strips.
// A mesh with no sub-mesh gives an empty range, a zero box and false.
// With tessellation stages bound, strips are drawn from their triangle-list form (patches are lists).
bool GetSubMeshDrawRange(const Mesh& mesh, int subMesh, DrawBuffersRange& range, AABB* bounds = nullptr,
                         bool tessellation = false);

// One device draw of one sub-mesh with prepared buffers; nothing when the range is empty. The
// instance ID names the drawing object (0 for none). True when a draw was issued.
bool DrawSubMeshBuffers(const MeshBuffers& buffers, const Mesh& mesh, const Quillon::ChannelAssigns& channels,
                        int subMesh, int instanceID = 0);

// Gathers the mesh's draw buffers for the channels the pass reads, the second mesh's vertex streams
// after its own, uploading what changed first; draws the sub-mesh when there is an index buffer.
bool DrawMeshRaw(const Quillon::ChannelAssigns& channels, Mesh& mesh, int subMesh, Mesh* secondMesh = nullptr);

// Draws with the given world matrix (sub-mesh -1: every sub-mesh in order) and puts the device's
// world and view matrices back afterwards.
void DrawMeshWithMatrix(const Quillon::ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh,
                        int transformType);

// Vertices the bound program makes up itself (no vertex streams), optionally instanced; counted as one
// draw. Instancing without the device's support is refused with an error.
void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
// The same with the counts read from a GPU buffer's arguments at a byte offset.
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, int byteOffset);
} // namespace DrawUtil
