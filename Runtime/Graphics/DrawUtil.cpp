#include "Runtime/Graphics/DrawUtil.h"

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"

namespace DrawUtil
{
bool GetSubMeshDrawRange(const Mesh& mesh, int subMesh, DrawBuffersRange& range, AABB* bounds, bool tessellation)
{
    range = DrawBuffersRange();
    const size_t count = mesh.GetSubMeshCount();
    if (count == 0)
    {
        if (bounds != nullptr)
            *bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return false;
    }
    uint32_t index = uint32_t(subMesh);
    if (index >= count)
        index = uint32_t(count - 1);
    // The device draws strips itself; quads arrive as the triangle list made at upload.
    const SubMesh sm = mesh.GetSubMeshForDraw(index, tessellation);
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

bool DrawSubMeshBuffers(const MeshBuffers& buffers, const Mesh& mesh, const Quillon::ChannelAssigns& channels,
                        int subMesh, int /*instanceID*/)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || buffers.vertexDecl == nullptr)
        return false;
    DrawBuffersRange range;
    const bool tessellation = device->IsShaderActive(4) || device->IsShaderActive(5);
    if (!GetSubMeshDrawRange(mesh, subMesh, range, nullptr, tessellation) || range.indexCount == 0)
        return false;
    device->DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &range, 1, buffers.vertexDecl,
                        channels);
    return true;
}

bool DrawMeshRaw(const Quillon::ChannelAssigns& channels, Mesh& mesh, int subMesh, Mesh* secondMesh)
{
    if (GetGfxDevicePtr() == nullptr || mesh.GetSubMeshCount() == 0)
        return false;
    // The second mesh only lends its streams: bring them up to date the way its own draw would.
    if (secondMesh != nullptr && secondMesh->GetIsReadable() &&
        (secondMesh->GetStateBits() & (Mesh::kVertexDataChanged | Mesh::kIndexDataChanged)) != 0)
        secondMesh->UploadToDevice();
    // The buffers come first: the upload records where converted quads went.
    MeshBuffers buffers;
    if (!mesh.GetDrawBuffers(buffers, channels.GetSourceMap(), secondMesh) || buffers.indexBuffer == nullptr)
        return false;
    return DrawSubMeshBuffers(buffers, mesh, channels, subMesh);
}

void DrawMeshWithMatrix(const Quillon::ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh,
                        int transformType)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    device->SetWorldMatrixAndType(matrix, transformType);
    if (subMesh == -1)
    {
        for (size_t i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshRaw(channels, mesh, int(i));
    }
    else
    {
        DrawMeshRaw(channels, mesh, subMesh);
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}
void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (instanceCount > 1 && !gGraphicsCaps.hasInstancing)
    {
        LogMessage("Can't do instanced Graphics.DrawProcedural", 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    device->DrawNullGeometry(topology, vertexCount, instanceCount);
    const int instances = std::max(instanceCount, 1);
    device->AddDrawCallStats(GetPrimitiveCount(vertexCount, topology) * instances, vertexCount * instances, 1);
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, int byteOffset)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (!gGraphicsCaps.hasInstancing || !gGraphicsCaps.hasComputeShaders)
    {
        LogMessage("Can't do indirect Graphics.DrawProcedural", 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    if (buffer == 0)
    {
        LogMessage("Graphics.DrawProcedural with invalid buffer", 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    device->DrawNullGeometryIndirect(topology, buffer, byteOffset);
    device->AddDrawCallStats(0, 0, 1);
}
} // namespace DrawUtil
