#include "Runtime/Mesh/MeshSkinning.h"

#include <cmath>
#include <cstring>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshTypes.h"

SkinMeshInfo* CreateSkinMeshInfo(int boneCount, int blendShapeCount)
{
    size_t matrixSlots = boneCount == 0 && blendShapeCount == 0 ? 1 : size_t(boneCount);
    size_t recordSize = (sizeof(SkinMeshInfo) + 63) & ~size_t(63);
    size_t total = recordSize + matrixSlots * sizeof(Matrix4x4f) + size_t(blendShapeCount) * sizeof(float);
    uint8_t* block = static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemTempJobAlloc, total, 64));
    SkinMeshInfo* info = reinterpret_cast<SkinMeshInfo*>(block);
    std::memset(info, 0, sizeof(SkinMeshInfo));
    info->freeWhenDone = 1;
    if (boneCount != 0 || blendShapeCount == 0)
        info->boneMatrices = reinterpret_cast<Matrix4x4f*>(block + recordSize);
    if (blendShapeCount != 0)
        info->blendShapeWeights = reinterpret_cast<float*>(block + recordSize + matrixSlots * sizeof(Matrix4x4f));
    info->boneCount = boneCount;
    info->blendShapeCount = blendShapeCount;
    return info;
}

void DestroySkinMeshInfo(SkinMeshInfo* info)
{
    if (info == nullptr)
        return;
    if (info->fence != nullptr && info->fenceWait != nullptr)
        info->fenceWait(info->fence);
    info->fence = nullptr;
    if (info->sharedMeshData != nullptr)
        info->sharedMeshData->Release(kMemVertexData);
    ZORVO_FREE(kMemTempJobAlloc, info);
}

void SkinMeshJob(SkinMeshInfo* info)
{
    if (info->outputOverride != nullptr)
        info->outputVertices = info->outputOverride;
    DeformSkinnedMesh(*info);
    if (info->freeWhenDone)
        DestroySkinMeshInfo(info);
}

namespace
{
void AddScaled(float* target, const Vector3f& delta, float weight)
{
    target[0] += delta.x * weight;
    target[1] += delta.y * weight;
    target[2] += delta.z * weight;
}

void ApplyFrame(const SkinMeshInfo& info, uint8_t* destination, const MeshBlendShape& frame, float weight)
{
    if (!(weight > 0.0001f))
        return;
    if (weight > 1.0f)
        weight = 1.0f;
    const std::vector<BlendShapeVertex>& vertices = info.blendShapeData->vertices;
    for (uint32_t i = 0; i < frame.vertexCount; ++i)
    {
        size_t at = size_t(frame.firstVertex) + i;
        if (at >= vertices.size())
            break;
        const BlendShapeVertex& v = vertices[at];
        if (int64_t(v.index) >= info.vertexCount)
            continue;
        uint8_t* vertex = destination + size_t(v.index) * size_t(info.sourceStride);
        AddScaled(reinterpret_cast<float*>(vertex), v.vertex, weight);
        if (info.hasNormals && frame.hasNormals)
        {
            AddScaled(reinterpret_cast<float*>(vertex + info.normalOffset), v.normal, weight);
            if (info.hasTangents && frame.hasTangents)
                AddScaled(reinterpret_cast<float*>(vertex + info.tangentOffset), v.tangent, weight);
        }
    }
}

// The blended bone matrix of one vertex.
void BlendMatrix(const SkinMeshInfo& info, uint32_t vertex, float out[16])
{
    const Matrix4x4f* m = info.boneMatrices;
    switch (info.bonesPerVertex)
    {
        case 1:
        {
            int32_t bone = static_cast<const int32_t*>(info.influences)[vertex];
            std::memcpy(out, m[bone].m_Data, 64);
            break;
        }
        case 2:
        {
            const BoneInfluence2& b = static_cast<const BoneInfluence2*>(info.influences)[vertex];
            for (int e = 0; e < 16; ++e)
                out[e] = b.weight[0] * m[b.boneIndex[0]].m_Data[e] + b.weight[1] * m[b.boneIndex[1]].m_Data[e];
            break;
        }
        default:
        {
            const BoneInfluence& b = static_cast<const BoneInfluence*>(info.influences)[vertex];
            for (int e = 0; e < 16; ++e)
                out[e] = b.weight[0] * m[b.boneIndex[0]].m_Data[e] + b.weight[1] * m[b.boneIndex[1]].m_Data[e] +
                         b.weight[2] * m[b.boneIndex[2]].m_Data[e] + b.weight[3] * m[b.boneIndex[3]].m_Data[e];
            break;
        }
    }
}

void TransformVector4(const float m[16], const float in[4], float out[4], bool point)
{
    float x = in[0], y = in[1], z = in[2];
    out[0] = m[0] * x + m[4] * y + m[8] * z + (point ? m[12] : 0.0f);
    out[1] = m[1] * x + m[5] * y + m[9] * z + (point ? m[13] : 0.0f);
    out[2] = m[2] * x + m[6] * y + m[10] * z + (point ? m[14] : 0.0f);
    out[3] = in[3];
}

void SkinOneVertex(const SkinMeshInfo& info, uint32_t v, const uint8_t* src, uint8_t* dst)
{
    float m[16];
    BlendMatrix(info, v, m);
    float in[4], out[4];
    std::memcpy(in, src, 16);
    TransformVector4(m, in, out, true);
    std::memcpy(dst, out, 16);
    if (!info.hasNormals)
        return;
    std::memcpy(in, src + info.normalOffset, 16);
    TransformVector4(m, in, out, false);
    std::memcpy(dst + info.normalOffset, out, 16);
    if (!info.hasTangents)
        return;
    std::memcpy(in, src + info.tangentOffset, 16);
    TransformVector4(m, in, out, false);
    std::memcpy(dst + info.tangentOffset, out, 16);
}
} // namespace

void ApplyBlendShapes(SkinMeshInfo& info, void* destination)
{
    uint8_t* dst = static_cast<uint8_t*>(destination);
    std::memcpy(dst, info.sourceVertices, size_t(info.vertexCount) * size_t(info.sourceStride));
    const BlendShapeData& data = *info.blendShapeData;
    const std::vector<float>& full = data.fullWeights;
    for (int c = 0; c < info.blendShapeCount && size_t(c) < data.channels.size(); ++c)
    {
        float w = info.blendShapeWeights[c];
        if (!(w > 0.0001f))
            continue;
        const MeshBlendShapeChannel& channel = data.channels[size_t(c)];
        int32_t f = channel.frameIndex;
        int32_t n = channel.frameCount;
        // Frames outside the stored arrays cannot be applied.
        if (f < 0 || n <= 0 || size_t(f) + size_t(n) > full.size() || size_t(f) + size_t(n) > data.shapes.size())
            continue;
        if (w < full[size_t(f)] || n == 1)
        {
            ApplyFrame(info, dst, data.shapes[size_t(f)], full[size_t(f)] != 0.0f ? w / full[size_t(f)] : 1.0f);
            continue;
        }
        int k = 1;
        while (k < n && full[size_t(f + k)] < w)
            ++k;
        if (k == n)
        {
            ApplyFrame(info, dst, data.shapes[size_t(f + n - 1)], 1.0f);
            continue;
        }
        float lower = full[size_t(f + k - 1)], upper = full[size_t(f + k)];
        float t = upper != lower ? (w - lower) / (upper - lower) : 1.0f;
        ApplyFrame(info, dst, data.shapes[size_t(f + k - 1)], 1.0f - t);
        ApplyFrame(info, dst, data.shapes[size_t(f + k)], t);
    }
}

bool SkinVerticesFast(SkinMeshInfo& info)
{
    if (info.hasTangents && !info.hasNormals)
        return false;
    int bonesRow;
    switch (info.bonesPerVertex)
    {
        case 1: bonesRow = 0; break;
        case 2: bonesRow = 1; break;
        case 4: bonesRow = 2; break;
        default: return true;
    }
    // The kernels read and write the packed layout position, normal, tangent. Any other layout of
    // the stream goes the generic way instead of being misread.
    static const int kStrides[3] = {12, 24, 40};
    int channels = info.hasNormals ? (info.hasTangents ? 2 : 1) : 0;
    if (info.sourceStride != kStrides[channels] || info.outputStride != kStrides[channels] ||
        (info.hasNormals && info.normalOffset != 12) || (info.hasTangents && info.tangentOffset != 24))
        return false;
    if (info.vertexCount <= 0)
        return true;
    typedef void (*SkinKernel)(const float*, const void*, const void*, const void*, void*);
    static const SkinKernel kKernels[3][3] = {
        {&SkinOneBoneP, &SkinOneBonePN, &SkinOneBonePNT},
        {&SkinTwoBonesP, &SkinTwoBonesPN, &SkinTwoBonesPNT},
        {&SkinFourBonesP, &SkinFourBonesPN, &SkinFourBonesPNT},
    };
    const uint8_t* begin = static_cast<const uint8_t*>(info.sourceVertices);
    const uint8_t* end = begin + size_t(info.vertexCount) * size_t(info.sourceStride);
    kKernels[bonesRow][channels](info.boneMatrices[0].m_Data, begin, end, info.influences, info.outputVertices);
    return true;
}

void SkinVerticesGeneric(SkinMeshInfo& info)
{
    if (info.vertexCount <= 0)
        return;
    const uint8_t* src = static_cast<const uint8_t*>(info.sourceVertices);
    uint8_t* dst = static_cast<uint8_t*>(info.outputVertices);
    uint32_t last = uint32_t(info.vertexCount - 1);
    for (uint32_t v = 0; v < last; ++v)
        SkinOneVertex(info, v, src + size_t(v) * size_t(info.sourceStride), dst + size_t(v) * size_t(info.outputStride));
    // The last vertex goes through a scratch copy so that four-float accesses stay inside the buffers.
    alignas(16) uint8_t scratchIn[256 + 16] = {};
    alignas(16) uint8_t scratchOut[256 + 16] = {};
    size_t stride = size_t(info.sourceStride) < 256 ? size_t(info.sourceStride) : 256;
    std::memcpy(scratchIn, src + size_t(last) * size_t(info.sourceStride), stride);
    std::memcpy(scratchOut, scratchIn, sizeof(scratchOut));
    SkinOneVertex(info, last, scratchIn, scratchOut);
    std::memcpy(dst + size_t(last) * size_t(info.outputStride), scratchOut, std::min<size_t>(size_t(info.outputStride), 256));
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    if (info.fence != nullptr && info.fenceWait != nullptr)
    {
        info.fenceWait(info.fence);
        info.fence = nullptr;
    }
    if (info.outputVertices == nullptr)
        return;
    bool blend = info.blendShapeCount > 0 && info.blendShapeData != nullptr && info.blendShapeWeights != nullptr;
    bool bones = info.boneCount > 0;
    size_t bytes = size_t(info.vertexCount) * size_t(info.sourceStride);
    if (!blend && !bones)
    {
        std::memcpy(info.outputVertices, info.sourceVertices, bytes);
        if (info.boneMatrices != nullptr)
        {
            const float* m = info.boneMatrices[0].m_Data;
            uint8_t* out = static_cast<uint8_t*>(info.outputVertices);
            for (int32_t v = 0; v < info.vertexCount; ++v)
            {
                float* p = reinterpret_cast<float*>(out + size_t(v) * size_t(info.outputStride));
                float x = p[0], y = p[1], z = p[2];
                p[0] = m[0] * x + m[4] * y + m[8] * z;
                p[1] = m[1] * x + m[5] * y + m[9] * z;
                p[2] = m[2] * x + m[6] * y + m[10] * z;
            }
        }
        return;
    }
    void* temporary = nullptr;
    const void* originalSource = info.sourceVertices;
    if (blend)
    {
        temporary = ZORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes + 16, 16);
        ApplyBlendShapes(info, temporary);
        if (bones)
            info.sourceVertices = temporary;
        else
            std::memcpy(info.outputVertices, temporary, bytes);
    }
    if (bones)
    {
        if (!SkinVerticesFast(info))
            SkinVerticesGeneric(info);
    }
    info.sourceVertices = originalSource;
    if (temporary != nullptr)
        ZORVO_FREE(kMemTempAlloc, temporary);
}

void RecalculateNormalsFromTriangles(const uint8_t* positions, uint32_t positionStride, const uint32_t* triangles,
                                     uint32_t vertexCount, uint32_t triangleCount, uint8_t* normals, uint32_t normalStride)
{
    if (positions == nullptr || normals == nullptr)
        return;
    auto pos = [&](uint32_t i) { return *reinterpret_cast<const Vector3f*>(positions + size_t(i) * positionStride); };
    auto nrm = [&](uint32_t i) -> Vector3f& { return *reinterpret_cast<Vector3f*>(normals + size_t(i) * normalStride); };
    for (uint32_t i = 0; i < vertexCount; ++i)
        nrm(i) = Vector3f(0, 0, 0);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        uint32_t a = triangles[t * 3], b = triangles[t * 3 + 1], c = triangles[t * 3 + 2];
        Vector3f e1 = pos(b) - pos(a), e2 = pos(c) - pos(a);
        Vector3f face(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        nrm(a) = nrm(a) + face;
        nrm(b) = nrm(b) + face;
        nrm(c) = nrm(c) + face;
    }
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        Vector3f& n = nrm(i);
        float squared = n.x * n.x + n.y * n.y + n.z * n.z;
        if (squared > 0.0f)
        {
            float length = std::sqrt(squared);
            n = Vector3f(n.x / length, n.y / length, n.z / length);
        }
    }
}
