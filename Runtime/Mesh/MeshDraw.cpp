#include "Runtime/Mesh/MeshDraw.h"

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"

bool GetMeshDrawRange(const Mesh& mesh, uint32_t subMesh, DrawBuffersRange& range, AABB* bounds)
{
    range = DrawBuffersRange();
    range.indexCount = 0;
    if (mesh.GetSubMeshCount() == 0)
    {
        if (bounds != nullptr)
            *bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return false;
    }
    if (subMesh >= mesh.GetSubMeshCount())
        subMesh = uint32_t(mesh.GetSubMeshCount() - 1);
    // The device draws strips itself; quads arrive as the triangle list made at upload.
    const SubMesh sm = mesh.GetSubMeshForDraw(subMesh, false);
    range.topology = sm.topology;
    range.firstIndexByte = int32_t(sm.firstByte);
    range.indexCount = int32_t(sm.indexCount);
    range.baseVertex = 0;
    range.firstVertex = int32_t(sm.firstVertex);
    range.vertexCount = int32_t(sm.vertexCount);
    range.instanceCount = 1;
    if (bounds != nullptr)
        *bounds = sm.localAABB;
    return true;
}

bool DrawMeshSubMesh(Mesh& mesh, const Quillon::ChannelAssigns& channels, uint32_t subMesh, Mesh* secondMesh)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    if (mesh.GetSubMeshCount() == 0)
        return false;
    // The second mesh only lends its streams: bring them up to date the way its own draw would.
    if (secondMesh != nullptr && secondMesh->GetIsReadable() &&
        (secondMesh->GetStateBits() & (Mesh::kVertexDataChanged | Mesh::kIndexDataChanged)) != 0)
        secondMesh->UploadToDevice();
    // The upload comes first: it records where converted quads went.
    MeshBuffers buffers;
    if (!mesh.GetDrawBuffers(buffers, channels.GetSourceMap(), secondMesh) || buffers.vertexDecl == nullptr)
        return false;
    DrawBuffersRange range;
    if (!GetMeshDrawRange(mesh, subMesh, range))
        return false;
    if (buffers.indexBuffer != nullptr && range.indexCount == 0)
        return false;
    device->DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &range, 1, buffers.vertexDecl, channels);
    return true;
}
