// The base device's dynamic batch: small meshes are transformed on the CPU straight into one chunk of
// the dynamic vertex buffer and drawn with one call.
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/BatchVertexTransforms.h"
#include "Runtime/Graphics/BillboardShape.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Memory/MemoryManager.h"

struct DynamicBatchState
{
    uint64_t startTicks = 0;
    Quillon::ChannelAssigns channels;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    VertexDeclaration* decl = nullptr;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    DynamicVBOChunk chunk;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    uint32_t meshes = 0;
    std::vector<uint16_t> quadIndices;
};

namespace
{
uint64_t BatchTicks()
{
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

int ChannelBytes(const ChannelInfo& c)
{
    static const int kFormatBytes[] = {4, 2, 1, 1, 4};
    return c.dimension == 0 || c.format > 4 ? 0 : kFormatBytes[c.format] * c.dimension;
}

const uint8_t* ChannelAddress(const VertexBufferData& data, int channel, uint32_t vertex)
{
    const ChannelInfo& c = data.channels[channel];
    if (c.dimension == 0 || c.stream >= 4 || data.buffer == nullptr)
        return nullptr;
    const VertexBufferData::Stream& s = data.streams[c.stream];
    const uint64_t at = uint64_t(s.offset) + uint64_t(vertex) * s.stride + c.offset;
    if (at + uint64_t(ChannelBytes(c)) > data.bufferSize)
        return nullptr;
    return data.buffer + at;
}

void ReadFloat3(const uint8_t* p, float out[3])
{
    std::memcpy(out, p, 12);
}

void Normalize3(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 1e-30f)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

int PrimitiveCount(GfxPrimitiveType topology, uint32_t indices)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
    case kPrimitiveQuads: return int(indices / 3);
    case kPrimitiveTriangleStrip: return indices >= 2 ? int(indices - 2) : 0;
    case kPrimitiveLines: return int(indices / 2);
    case kPrimitiveLineStrip: return indices >= 1 ? int(indices - 1) : 0;
    case kPrimitivePoints: return int(indices);
    }
    return 0;
}
}

void GfxDevice::BeginDynamicBatching(const Quillon::ChannelAssigns& channels, uint32_t availableChannels, uint32_t stride,
                                     VertexDeclaration* decl, int maxVertices, int maxIndices, GfxPrimitiveType topology)
{
    if (m_Batch != nullptr)
        ZORVO_DELETE(m_Batch, kMemGfxDevice);
    m_Batch = nullptr;
    if (maxVertices <= 0 || maxIndices <= 0 || stride == 0)
        return;
    DynamicBatchState* batch = ZORVO_NEW(DynamicBatchState, kMemGfxDevice)();
    batch->startTicks = BatchTicks();
    batch->channels = channels;
    batch->channelMask = availableChannels;
    batch->stride = stride;
    batch->decl = decl;
    batch->topology = topology;
    // Quads arrive as four indices each and are written as two triangles.
    const uint32_t indices = topology == kPrimitiveQuads ? uint32_t(maxIndices) / 4 * 6 : uint32_t(maxIndices);
    const GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    if (!GetDynamicVBO().GetChunk(stride, uint32_t(maxVertices), indices, chunkTopology, &batch->chunk) ||
        batch->chunk.vertices == nullptr || batch->chunk.indices == nullptr)
    {
        ZORVO_DELETE(batch, kMemGfxDevice);
        return;
    }
    batch->maxVertices = uint32_t(maxVertices);
    batch->maxIndices = indices;
    m_Batch = batch;
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& data, uint32_t firstVertex,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags)
{
    DynamicBatchState* batch = m_Batch;
    if (batch == nullptr || indices == nullptr || vertexCount == 0 || indexCount == 0 ||
        uint64_t(firstVertex) + vertexCount > data.vertexCount)
        return;

    // Quads become two triangles (a, b, c, a, c, d) first.
    if (batch->topology == kPrimitiveQuads)
    {
        batch->quadIndices.clear();
        for (uint32_t q = 0; q + 3 < indexCount; q += 4)
        {
            const uint16_t* s = indices + q;
            batch->quadIndices.insert(batch->quadIndices.end(), {s[0], s[1], s[2], s[0], s[2], s[3]});
        }
        indices = batch->quadIndices.data();
        indexCount = uint32_t(batch->quadIndices.size());
    }
    const bool strip = batch->topology == kPrimitiveTriangleStrip;
    const uint32_t joinIndices = strip && batch->meshes > 0 ? 2 : 0;
    const uint32_t oddRepeat = strip && (indexCount & 1) != 0 ? 1 : 0;
    // A mesh that does not fit what the batch reserved is not written.
    if (batch->vertices + vertexCount > batch->maxVertices ||
        batch->indices + joinIndices + indexCount + oddRepeat > batch->maxIndices)
        return;

    // Indices, rebased onto the vertices written so far.
    uint16_t* outIndex = batch->chunk.indices + batch->indices;
    const int32_t base = int32_t(batch->vertices) - int32_t(firstVertex);
    if (joinIndices != 0)
    {
        *outIndex++ = batch->chunk.indices[batch->indices - 1];
        *outIndex++ = uint16_t(indices[0] + base);
    }
    for (uint32_t i = 0; i < indexCount; ++i)
        *outIndex++ = uint16_t(indices[i] + base);
    if (oddRepeat != 0)
        *outIndex++ = uint16_t(indices[indexCount - 1] + base);

    // Vertices: position, normal, the colour-to-texture-coordinate block and tangent, packed.
    const uint32_t mask = batch->channelMask;
    const bool renormalize = (flags & 16) != 0;
    int blockFirst = -1, blockLast = -1;
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
        if ((mask & (1u << c)) != 0 && data.channels[c].dimension != 0)
        {
            if (blockFirst < 0)
                blockFirst = c;
            blockLast = c;
        }
    const uint32_t blockBytes = blockFirst < 0 ? 0
                                               : uint32_t(data.channels[blockLast].offset + ChannelBytes(data.channels[blockLast]) -
                                                          data.channels[blockFirst].offset);
    uint8_t* out = static_cast<uint8_t*>(batch->chunk.vertices) + uint64_t(batch->vertices) * batch->stride;
    // The common layout (normal and tangent beside the position, every masked channel present and
    // the packed size equal to the batch's stride) goes through the shared vertex writer.
    {
        const ChannelInfo& position = data.channels[kShaderChannelVertex];
        const bool wantNormal = (mask & (1u << kShaderChannelNormal)) != 0;
        const bool wantTangent = (mask & (1u << kShaderChannelTangent)) != 0;
        const ChannelInfo& normal = data.channels[kShaderChannelNormal];
        const ChannelInfo& tangent = data.channels[kShaderChannelTangent];
        const uint32_t packed = 12 + (wantNormal ? 12 : 0) + blockBytes + (wantTangent ? 16 : 0);
        const bool shared = position.dimension == 3 && position.format == kChannelFormatFloat && packed == batch->stride &&
                            (!wantNormal || (normal.dimension == 3 && normal.stream == position.stream)) &&
                            (!wantTangent || (tangent.dimension == 4 && tangent.stream == position.stream));
        const uint8_t* positions = shared ? ChannelAddress(data, kShaderChannelVertex, firstVertex) : nullptr;
        const uint8_t* lastPosition = shared ? ChannelAddress(data, kShaderChannelVertex, firstVertex + vertexCount - 1) : nullptr;
        const uint8_t* block = blockFirst >= 0 ? ChannelAddress(data, blockFirst, firstVertex) : nullptr;
        const bool blockFits = blockFirst < 0 || (block != nullptr && ChannelAddress(data, blockLast, firstVertex + vertexCount - 1) != nullptr);
        if (positions != nullptr && lastPosition != nullptr && blockFits &&
            (!wantTangent || ChannelAddress(data, kShaderChannelTangent, firstVertex + vertexCount - 1) != nullptr) &&
            (!wantNormal || ChannelAddress(data, kShaderChannelNormal, firstVertex + vertexCount - 1) != nullptr))
        {
            TransformVerticesForBatch(out, matrix, vertexCount, positions,
                                      wantNormal ? int(normal.offset) - int(position.offset) : -1,
                                      wantTangent ? int(tangent.offset) - int(position.offset) : -1,
                                      int(data.streams[position.stream].stride), block, int(blockBytes),
                                      blockFirst >= 0 ? int(data.streams[data.channels[blockFirst].stream].stride) : 0,
                                      renormalize ? uint32_t(kBatchNonUniformScale) : 0u);
            batch->vertices += vertexCount;
            batch->indices += joinIndices + indexCount + oddRepeat;
            ++batch->meshes;
            return;
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v, out += batch->stride)
    {
        const uint32_t source = firstVertex + v;
        uint8_t* w = out;
        if (const uint8_t* p = ChannelAddress(data, kShaderChannelVertex, source))
        {
            float in[3];
            ReadFloat3(p, in);
            const Vector3f t = matrix.MultiplyPoint3(Vector3f(in[0], in[1], in[2]));
            const float o[3] = {t.x, t.y, t.z};
            std::memcpy(w, o, 12);
        }
        w += 12;
        if ((mask & (1u << kShaderChannelNormal)) != 0)
        {
            float o[3] = {0, 0, 0};
            if (const uint8_t* p = ChannelAddress(data, kShaderChannelNormal, source))
            {
                float in[3];
                ReadFloat3(p, in);
                const Vector3f t = matrix.MultiplyVector3(Vector3f(in[0], in[1], in[2]));
                o[0] = t.x;
                o[1] = t.y;
                o[2] = t.z;
                if (renormalize)
                    Normalize3(o);
            }
            std::memcpy(w, o, 12);
            w += 12;
        }
        if (blockBytes != 0)
        {
            if (const uint8_t* p = ChannelAddress(data, blockFirst, source))
                std::memcpy(w, p, blockBytes);
            w += blockBytes;
        }
        if ((mask & (1u << kShaderChannelTangent)) != 0)
        {
            float o[4] = {0, 0, 0, 1};
            if (const uint8_t* p = ChannelAddress(data, kShaderChannelTangent, source))
            {
                float in[4];
                std::memcpy(in, p, 16);
                const Vector3f t = matrix.MultiplyVector3(Vector3f(in[0], in[1], in[2]));
                o[0] = t.x;
                o[1] = t.y;
                o[2] = t.z;
                o[3] = in[3];
                if (renormalize)
                    Normalize3(o);
            }
            std::memcpy(w, o, 16);
        }
    }
    batch->vertices += vertexCount;
    batch->indices += joinIndices + indexCount + oddRepeat;
    ++batch->meshes;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    DynamicBatchState* batch = m_Batch;
    if (batch == nullptr)
        return;
    m_Batch = nullptr;
    DynamicVBO& vbo = GetDynamicVBO();
    vbo.ReleaseChunk(batch->chunk, batch->vertices, batch->indices);
    Matrix4x4f identity;
    identity.SetIdentity();
    SetWorldMatrixAndType(identity, transformType);
    if (batch->vertices != 0 && batch->indices != 0)
    {
        vbo.DrawChunk(batch->chunk, batch->channels, batch->decl);
        m_Stats.AddDrawCall(int(batch->meshes), PrimitiveCount(batch->topology, batch->indices), int(batch->vertices));
    }
    m_Stats.dynamicBatchingTicks += BatchTicks() - batch->startTicks;
    ZORVO_DELETE(batch, kMemGfxDevice);
}

void GfxDevice::DynamicBatchSpriteMesh(const Matrix4x4f& matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                                       const uint16_t* indices, uint32_t indexCount, const ColorRGBA32& color)
{
    DynamicBatchState* batch = m_Batch;
    if (batch == nullptr || vertices == nullptr || indices == nullptr || vertexCount == 0 ||
        batch->vertices + vertexCount > batch->maxVertices || batch->indices + indexCount > batch->maxIndices)
        return;
    uint8_t* out = static_cast<uint8_t*>(batch->chunk.vertices) + uint64_t(batch->vertices) * batch->stride;
    uint32_t packedColor = 0;
    std::memcpy(&packedColor, &color, 4);
    WriteSpriteVertices(out, matrix, size_t(vertexCount) * 20, reinterpret_cast<const uint8_t*>(vertices), packedColor,
                        (batch->channelMask & (1u << kShaderChannelNormal)) != 0,
                        (batch->channelMask & (1u << kShaderChannelTangent)) != 0);
    uint16_t* outIndex = batch->chunk.indices + batch->indices;
    for (uint32_t i = 0; i < indexCount; ++i)
        outIndex[i] = uint16_t(indices[i] + batch->vertices);
    batch->vertices += vertexCount;
    batch->indices += indexCount;
    ++batch->meshes;
}

void GfxDevice::DynamicBatchBillboards(const BillboardShape* shapes, int shapeCount, const uint32_t* instanceWords,
                                       uint64_t wordCount, uint64_t /*vertexCount*/, uint64_t /*indexCount*/)
{
    DynamicBatchState* batch = m_Batch;
    if (batch == nullptr || shapes == nullptr || instanceWords == nullptr || batch->stride != kBillboardVertexStride)
        return;
    const uint64_t instances = wordCount / kBillboardInstanceWords;
    // The totals are counted from the shapes themselves, so the writes stay inside the chunk.
    uint64_t vertices = 0, indices = 0;
    CountBillboardGeometry(shapes, shapeCount, instanceWords, instances, vertices, indices);
    if (vertices == 0 || batch->vertices + vertices > batch->maxVertices || batch->indices + indices > batch->maxIndices)
        return;
    uint8_t* out = static_cast<uint8_t*>(batch->chunk.vertices) + uint64_t(batch->vertices) * batch->stride;
    WriteBillboardGeometry(shapes, shapeCount, instanceWords, instances, out, batch->chunk.indices + batch->indices,
                           batch->vertices);
    batch->vertices += uint32_t(vertices);
    batch->indices += uint32_t(indices);
    batch->meshes += uint32_t(instances);
}

void DestroyDynamicBatchState(DynamicBatchState* state)
{
    if (state != nullptr)
        ZORVO_DELETE(state, kMemGfxDevice);
}
