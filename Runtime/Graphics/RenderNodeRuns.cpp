#include "Runtime/Graphics/RenderNodeRuns.h"

#include <algorithm>
#include <bit>

#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"

namespace
{
constexpr uint32_t kRunBlockChannels = 0x7Cu; // colour and texture coordinates 0-3

// What a run needs of one node, asked once.
struct RunNodeInfo
{
    MeshBuffers buffers;
    bool hasBuffers = false;
    int subMesh = -1;
    int topology = kPrimitiveTriangles;
    uint32_t vertices = 0;
    uint32_t indices = 0;
};

int RunSubMeshIndex(const Mesh& mesh, int subset)
{
    const size_t count = mesh.GetSubMeshCount();
    if (count == 0)
        return -1;
    return uint32_t(subset) >= count ? int(count - 1) : subset;
}

int RunPrimitiveCount(int topology, int indices)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return indices / 3;
        case kPrimitiveTriangleStrip: return std::max(indices - 2, 0);
        case kPrimitiveQuads: return indices / 4;
        case kPrimitiveLines: return indices / 2;
        case kPrimitiveLineStrip: return std::max(indices - 1, 0);
        case kPrimitivePoints: return indices;
        default: return 0;
    }
}

bool RunSameBuffers(const MeshBuffers& a, const MeshBuffers& b)
{
    if (a.indexBuffer != b.indexBuffer || a.streamCount != b.streamCount || a.vertexDecl != b.vertexDecl)
        return false;
    for (uint32_t s = 0; s < a.streamCount && s < uint32_t(kMeshBufferStreamSlots); ++s)
        if (a.streams[s].buffer != b.streams[s].buffer || a.streams[s].stride != b.streams[s].stride)
            return false;
    return true;
}

bool RunSameChannel(const ChannelInfo& a, const ChannelInfo& b)
{
    return a.stream == b.stream && a.offset == b.offset && a.format == b.format && a.dimension == b.dimension;
}

int RunChannelBytes(const ChannelInfo& c)
{
    static const int kBytes[] = {4, 2, 1, 1, 4};
    return c.dimension == 0 || c.format > 4 ? 0 : kBytes[c.format] * c.dimension;
}

// The layout DynamicBatchMesh writes for a mesh of this vertex layout: float3 position, float3
// normal, the colour-to-texture-coordinate block as the mesh holds it, float4 tangent. False when the
// block's channels do not lie in one stream (they are copied as one run of bytes).
bool RunBatchLayout(const VertexData& vd, uint32_t mask, VertexChannelsInfo& info, uint32_t& stride)
{
    info = VertexChannelsInfo();
    uint32_t offset = 0;
    info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    offset += 12;
    if ((mask & (1u << kShaderChannelNormal)) != 0)
    {
        info.channels[kShaderChannelNormal] = ChannelInfo{0, uint8_t(offset), kChannelFormatFloat, 3};
        offset += 12;
    }
    int first = -1, last = -1;
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
        if ((mask & (1u << c)) != 0 && vd.HasChannel(c))
        {
            if (first < 0)
                first = c;
            last = c;
        }
    if (first >= 0)
    {
        const ChannelInfo& head = vd.GetChannel(first);
        for (int c = first; c <= last; ++c)
        {
            const ChannelInfo& source = vd.GetChannel(c);
            if (source.dimension == 0 || (mask & (1u << c)) == 0)
                continue;
            if (source.stream != head.stream || source.offset < head.offset)
                return false;
            info.channels[c] = ChannelInfo{0, uint8_t(offset + source.offset - head.offset), source.format, source.dimension};
        }
        const ChannelInfo& tail = vd.GetChannel(last);
        offset += uint32_t(tail.offset + RunChannelBytes(tail) - head.offset);
    }
    if ((mask & (1u << kShaderChannelTangent)) != 0)
    {
        info.channels[kShaderChannelTangent] = ChannelInfo{0, uint8_t(offset), kChannelFormatFloat, 4};
        offset += 16;
    }
    if (offset > 255)
        return false;
    stride = offset;
    return true;
}

void RunVertexBufferData(const VertexData& vd, VertexBufferData& out)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        out.channels[c] = vd.GetChannel(c);
    for (int s = 0; s < 4 && s < kMaxVertexStreams; ++s)
    {
        out.streams[s].offset = vd.GetStream(s).offset;
        out.streams[s].stride = vd.GetStream(s).stride;
    }
    out.buffer = vd.GetDataPtr();
    out.bufferSize = vd.GetDataSize();
    out.vertexCount = vd.GetVertexCount();
}

void RunDrawOne(GfxDevice& device, const BatchItem& node, const Quillon::ChannelAssigns& channels)
{
    device.SetWorldMatrixAndType(node.worldMatrix, int(node.transformType & kTransformTypeMask));
    device.SetInvertWinding((node.transformType & kOddNegativeScaleTransform) != 0);
    node.renderer->Render(node.subsetIndex, channels);
}

// Appends the group [first, end) to one dynamic batch; false when nothing could be batched (the caller
// then draws the nodes one by one).
bool RunDrawDynamicBatch(GfxDevice& device, const BatchItem* nodes, const RendererDrawData* data, const RunNodeInfo* info,
                         int first, int end, const Quillon::ChannelAssigns& channels, uint32_t widened)
{
    uint32_t vertexTotal = 0, indexTotal = 0;
    for (int n = first; n < end; ++n)
        if (info[n].vertices != 0 && info[n].indices != 0)
        {
            vertexTotal += info[n].vertices;
            indexTotal += data[n].mesh->GetSubMesh(size_t(info[n].subMesh)).indexCount +
                          (info[n].topology == kPrimitiveTriangleStrip ? 3u : 0u);
        }
    if (vertexTotal == 0 || indexTotal == 0)
        return false;
    const GfxPrimitiveType topology = GfxPrimitiveType(info[first].topology);
    const uint32_t sourceMask = channels.GetSourceMap();
    bool opened = false;
    for (int n = first; n < end; ++n)
    {
        if (info[n].vertices == 0 || info[n].indices == 0)
            continue;
        Mesh& mesh = *data[n].mesh;
        SharedMeshData* shared = mesh.AcquireSharedMeshData();
        const VertexData& vd = shared->m_VertexData;
        if (!opened)
        {
            const uint32_t mask = (widened & mesh.GetChannelMask()) | (1u << kShaderChannelVertex);
            VertexChannelsInfo layout;
            uint32_t stride = 0;
            if (!RunBatchLayout(vd, mask, layout, stride))
            {
                shared->Release(kMemVertexData);
                return false;
            }
            device.BeginDynamicBatching(channels, mask, stride, device.GetVertexDeclaration(layout), int(vertexTotal), int(indexTotal),
                                        topology);
            opened = true;
        }
        const SubMesh& sub = mesh.GetSubMesh(size_t(info[n].subMesh));
        const std::vector<uint8_t>& indexBytes = shared->m_IndexBuffer;
        // Only indices that lie inside the mesh's index data are read.
        if ((sub.firstByte & 1) == 0 && uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2 <= indexBytes.size())
        {
            VertexBufferData vertices;
            RunVertexBufferData(vd, vertices);
            const bool renormalize = (nodes[n].transformType & kNonUniformScaleTransform) != 0 &&
                                     (sourceMask & (1u << kShaderChannelNormal)) != 0;
            device.DynamicBatchMesh(nodes[n].worldMatrix, vertices, sub.firstVertex, sub.vertexCount,
                                    reinterpret_cast<const uint16_t*>(indexBytes.data() + sub.firstByte), sub.indexCount,
                                    renormalize ? 16u : 0u);
        }
        shared->Release(kMemVertexData);
    }
    if (opened)
        device.EndDynamicBatching(0);
    return opened;
}
} // namespace

uint32_t WidenBatchChannelMask(uint32_t channelMask)
{
    const uint32_t block = channelMask & kRunBlockChannels;
    if (block == 0)
        return channelMask;
    const int low = std::countr_zero(block);
    const int high = 31 - std::countl_zero(block);
    const uint32_t range = ((high >= 31 ? 0xFFFFFFFFu : ((1u << (high + 1)) - 1u))) & ~((1u << low) - 1u);
    return channelMask | range;
}

bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (vertexCount > kDynamicBatchMaxMeshVertices || mesh.GetIndexBuffer().empty())
        return false;
    return vertexCount * uint32_t(std::popcount(channelMask)) <= kDynamicBatchMaxMeshAttributes;
}

void DrawStaticBatchGroup(const BatchItem* nodes, int count, const RendererDrawData* data, const MeshBuffers& buffers,
                          const Quillon::ChannelAssigns& channels)
{
    if (nodes == nullptr || data == nullptr || count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The batch's vertices are already where the group puts them: the first node's matrix serves all.
    device.SetWorldMatrixAndType(nodes[0].worldMatrix, 0);
    device.SetInvertWinding((nodes[0].transformType & kOddNegativeScaleTransform) != 0);
    constexpr int kStackRanges = 32;
    DrawBuffersRange stackRanges[kStackRanges];
    dynamic_array<DrawBuffersRange> heapRanges(kMemTempAlloc);
    DrawBuffersRange* ranges = stackRanges;
    if (count > kStackRanges)
    {
        heapRanges.resize_uninitialized(size_t(count));
        ranges = heapRanges.data();
    }
    int rangeCount = 0, primitives = 0, vertices = 0;
    const bool tessellation = device.IsShaderActive(4) || device.IsShaderActive(5);
    for (int n = 0; n < count; ++n)
    {
        DrawBuffersRange range;
        if (data[n].mesh == nullptr ||
            !DrawUtil::GetSubMeshDrawRange(*data[n].mesh, nodes[n].subsetIndex, range, nullptr, tessellation) ||
            range.indexCount <= 0)
            continue;
        primitives += RunPrimitiveCount(range.topology, range.indexCount);
        vertices += range.vertexCount;
        ranges[rangeCount++] = range;
    }
    if (rangeCount == 0)
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), ranges, rangeCount,
                       buffers.vertexDecl, channels);
    device.AddBatchingStats(primitives, vertices, rangeCount);
}

void DrawRenderNodeRun(const BatchItem* nodes, int count, const Quillon::ChannelAssigns& channels, bool dynamicBatching,
                       RendererDrawDataQuery query)
{
    if (nodes == nullptr || count <= 0 || query == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (const MaterialPropertyBlock* block = nodes[0].renderer->GetPropertyBlock())
        device.SetShaderPropertyBlock(*block);
    const uint32_t sourceMask = channels.GetSourceMap();
    const uint32_t widened = WidenBatchChannelMask(sourceMask);

    dynamic_array<RendererDrawData> data(kMemTempAlloc);
    dynamic_array<RunNodeInfo> info(kMemTempAlloc);
    data.resize_uninitialized(size_t(count));
    info.resize_uninitialized(size_t(count));
    for (int n = 0; n < count; ++n)
    {
        data[n] = RendererDrawData();
        info[n] = RunNodeInfo();
        query(*nodes[n].renderer, data[n]);
        Mesh* mesh = data[n].mesh;
        if (mesh == nullptr)
            continue;
        RunNodeInfo& i = info[n];
        i.subMesh = RunSubMeshIndex(*mesh, nodes[n].subsetIndex);
        if (i.subMesh < 0)
            continue;
        i.hasBuffers = mesh->GetDrawBuffers(i.buffers, sourceMask);
        const SubMesh& sub = mesh->GetSubMesh(size_t(i.subMesh));
        i.topology = sub.topology;
        i.vertices = sub.vertexCount;
        i.indices = sub.indexCount + (sub.topology == kPrimitiveTriangleStrip ? 1u : 0u);
    }
    auto channelsOf = [&](int n, uint32_t mask) { return data[n].mesh->GetChannelMask() & mask; };
    auto batchable = [&](int n) {
        return data[n].mesh != nullptr && info[n].hasBuffers && data[n].additionalStreams == nullptr &&
               (nodes[n].transformType & kOddNegativeScaleTransform) == 0 &&
               CanDynamicBatchMesh(*data[n].mesh, widened, info[n].vertices);
    };

    for (int n = 0; n < count;)
    {
        if (data[n].mesh == nullptr || info[n].subMesh < 0 || !info[n].hasBuffers)
        {
            ++n;
            continue;
        }
        // Consecutive nodes of one static batch: one draw of several ranges.
        if (data[n].staticBatchKey != 0)
        {
            int end = n + 1;
            uint32_t total = info[n].indices;
            while (end < count && data[end].staticBatchKey == data[n].staticBatchKey && data[end].mesh != nullptr &&
                   info[end].subMesh >= 0 && info[end].topology == info[n].topology && info[end].hasBuffers &&
                   RunSameBuffers(info[end].buffers, info[n].buffers) &&
                   channelsOf(end, sourceMask) == channelsOf(n, sourceMask))
            {
                const uint32_t added =
                    info[end].indices - (info[end].topology == kPrimitiveTriangleStrip ? 1u : 0u) +
                    (info[end].topology == kPrimitiveTriangleStrip ? 3u : 0u);
                if (total + added > kStaticBatchMaxIndices)
                    break;
                total += added;
                ++end;
            }
            DrawStaticBatchGroup(nodes + n, end - n, data.data() + n, info[n].buffers, channels);
            n = end;
            continue;
        }
        // Small meshes merged into one dynamic batch.
        if (dynamicBatching && batchable(n) && info[n].topology != kPrimitiveLineStrip &&
            info[n].indices <= kDynamicBatchMaxMeshIndices)
        {
            const int topology = info[n].topology;
            const uint32_t stripExtra = topology == kPrimitiveTriangleStrip ? 3u : 0u;
            uint32_t vertexTotal = info[n].vertices;
            uint32_t indexTotal = info[n].indices - (stripExtra != 0 ? 1u : 0u) + stripExtra;
            const VertexData& head = data[n].mesh->GetVertexData();
            int end = n + 1;
            while (end < count)
            {
                if (data[end].staticBatchKey != 0 || !batchable(end) || info[end].topology != topology)
                    break;
                const uint32_t indices = info[end].indices - (stripExtra != 0 ? 1u : 0u) + stripExtra;
                if (vertexTotal + info[end].vertices > kDynamicBatchMaxVertices ||
                    indexTotal + indices > kDynamicBatchMaxIndices)
                    break;
                if (channelsOf(end, widened) != channelsOf(n, widened))
                    break;
                const VertexData& other = data[end].mesh->GetVertexData();
                bool sameFormat = true;
                for (int c = kShaderChannelColor; c < kShaderChannelCount && sameFormat; ++c)
                    if ((widened & (1u << c)) != 0)
                        sameFormat = RunSameChannel(head.GetChannel(c), other.GetChannel(c));
                if (!sameFormat)
                    break;
                vertexTotal += info[end].vertices;
                indexTotal += indices;
                ++end;
            }
            if (end - n > 1 && RunDrawDynamicBatch(device, nodes, data.data(), info.data(), n, end, channels, widened))
            {
                n = end;
                continue;
            }
            for (int k = n; k < end; ++k)
                RunDrawOne(device, nodes[k], channels);
            n = end;
            continue;
        }
        RunDrawOne(device, nodes[n], channels);
        ++n;
    }
}
