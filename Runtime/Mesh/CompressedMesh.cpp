#include "Runtime/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Utilities/Log.h"

void CompressedMesh::Compress(Mesh& mesh, const MeshCompressionBits& bits)
{
    const VertexData& vd = mesh.GetVertexData();
    uint32_t n = vd.GetVertexCount();

    uint32_t positionStride = 0;
    const uint8_t* positions = vd.ChannelAt(kShaderChannelVertex, 0, &positionStride);
    std::vector<float> zeros;
    if (positions == nullptr)
    {
        // No position bytes (an empty mesh): pack nothing but keep the counts right.
        zeros.assign(size_t(n) * 3, 0.0f);
        positions = reinterpret_cast<const uint8_t*>(zeros.data());
        positionStride = 12;
    }
    m_Vertices.PackFloats(reinterpret_cast<const float*>(positions), 3, int(positionStride), int(n), bits.positions, false);

    const std::vector<uint8_t>& indexBytes = mesh.GetIndexBuffer();
    std::vector<uint16_t> indices(indexBytes.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), indexBytes.data(), indices.size() * 2);
    m_Triangles.PackInts(indices.data(), uint32_t(indices.size()));

    m_UVInfo = 0;
    uint32_t totalDimension = 0;
    for (int i = 0; i < 4; ++i)
    {
        uint8_t d = vd.GetChannel(kShaderChannelTexCoord0 + i).dimension;
        if (d == 0)
            continue;
        m_UVInfo |= uint32_t((d - 1) + 4) << (4 * i);
        totalDimension += d;
    }
    if (size_t(n) * totalDimension != 0)
    {
        std::vector<float> uvs;
        uvs.reserve(size_t(n) * totalDimension);
        std::vector<float> one;
        for (int i = 0; i < 4; ++i)
        {
            uint8_t d = vd.GetChannel(kShaderChannelTexCoord0 + i).dimension;
            if (d == 0)
                continue;
            one.assign(size_t(n) * d, 0.0f);
            mesh.GetUv(i, one.data(), d);
            uvs.insert(uvs.end(), one.begin(), one.end());
        }
        m_UV.PackFloats(uvs.data(), int(uvs.size()), 0, 1, bits.uvs, true);
    }

    Mesh::ChannelIterator<Vector3f> normals = mesh.GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat32, 3);
    if (normals)
    {
        std::vector<float> xy(size_t(n) * 2);
        std::vector<uint32_t> signs(n);
        for (uint32_t v = 0; v < n; ++v)
        {
            xy[v * 2] = normals[v].x;
            xy[v * 2 + 1] = normals[v].y;
            signs[v] = normals[v].z > 0.0f ? 1u : 0u;
        }
        m_Normals.PackFloats(xy.data(), 2, 8, int(n), bits.normals, false);
        m_NormalSigns.PackInts(signs.data(), n);
    }

    Mesh::ChannelIterator<Vector4f> tangents = mesh.GetChannelBegin<Vector4f>(kShaderChannelTangent, kChannelFormatFloat32, 4);
    if (tangents)
    {
        std::vector<float> xy(size_t(n) * 2);
        std::vector<uint32_t> signs(size_t(n) * 2);
        for (uint32_t v = 0; v < n; ++v)
        {
            xy[v * 2] = tangents[v].x;
            xy[v * 2 + 1] = tangents[v].y;
            signs[v * 2] = tangents[v].z > 0.0f ? 1u : 0u;
            signs[v * 2 + 1] = tangents[v].w > 0.0f ? 1u : 0u;
        }
        m_Tangents.PackFloats(xy.data(), 2, 8, int(n), bits.normals, false);
        m_TangentSigns.PackInts(signs.data(), n * 2);
    }

    if (vd.HasChannel(kShaderChannelColor))
    {
        std::vector<float> colors(size_t(n) * 4);
        mesh.GetColors(colors.data());
        m_FloatColors.PackFloats(colors.data(), 4, 16, int(n), bits.colors, false);
    }

    const std::vector<BoneInfluence>& skin = mesh.GetBoneWeights();
    if (!skin.empty())
    {
        std::vector<uint32_t> weights, bones;
        for (uint32_t k = 0; k < n && k < skin.size(); ++k)
        {
            const BoneInfluence& b = skin[k];
            int last = 0;
            for (int i = 3; i >= 1; --i)
                if (b.weight[i] != 0.0f)
                {
                    last = i;
                    break;
                }
            int l = 0;
            uint32_t total = 0;
            while (l <= last && total <= 30 && l < 3)
            {
                // Saturating: a weight outside 0..1 must not wrap the 1/31 steps.
                float scaled = b.weight[l] * 31.0f;
                uint32_t q = scaled > 0.0f ? (scaled < 4294967295.0f ? uint32_t(scaled) : 0xFFFFFFFFu) : 0u;
                weights.push_back(q);
                bones.push_back(uint32_t(b.boneIndex[l]));
                total += q;
                ++l;
            }
            if (last <= 2 && total <= 30)
                weights.back() += 31 - total;
            else if (last == 3 && total <= 30)
                bones.push_back(uint32_t(b.boneIndex[3]));
        }
        m_Weights.PackInts(weights.data(), uint32_t(weights.size()));
        m_BoneIndices.PackInts(bones.data(), uint32_t(bones.size()));
    }
}

bool CompressedMesh::IsConsistent() const
{
    int32_t v = int32_t(m_Vertices.numItems);
    if (v < 0 || v % 3 != 0)
        return false;
    uint32_t n = uint32_t(v / 3);
    if (m_Normals.numItems != 0 && (m_Normals.numItems != 2 * n || m_NormalSigns.numItems != n))
        return false;
    if (m_Tangents.numItems != 0 && (m_Tangents.numItems != 2 * n || m_TangentSigns.numItems != 2 * n))
        return false;
    if (m_FloatColors.numItems != 0 && m_FloatColors.numItems != 4 * n)
        return false;
    return true;
}

namespace
{
void LogCorrupt()
{
    LogMessage("Corrupt compressed mesh", 0, "", 0, kModeError, 0);
}

// Every vector's bytes must hold what its count and bit size announce before anything is decoded.
bool BytesCover(const PackedFloatVector& v) { return v.bitSize <= 32 && v.data.size() >= PackedByteCount(v.numItems, v.bitSize); }
bool BytesCover(const PackedIntVector& v) { return v.bitSize <= 32 && v.data.size() >= PackedByteCount(v.numItems, v.bitSize); }
// Rebuilds z of unit vectors stored as x and y (with the sign of z, and for tangents the sign of w,
// as one value each per vertex). x and y are read from and written back to the channel.
template<bool Tangent>
inline void RebuildOneUnitZ(uint8_t* p, const uint16_t* sign, uint32_t v)
{
    float xy[2];
    std::memcpy(xy, p, 8);
    float x = xy[0], y = xy[1], z;
    float zz = (1.0f - x * x) - y * y;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        z = 0.0f;
        float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
    }
    if constexpr (Tangent)
    {
        if (sign[v * 2] == 0)
            z = -z;
        float out[4] = {x, y, z, sign[v * 2 + 1] != 0 ? 1.0f : -1.0f};
        std::memcpy(p, out, 16);
    }
    else
    {
        if (sign[v] == 0)
            z = -z;
        float out[3] = {x, y, z};
        std::memcpy(p, out, 12);
    }
}

template<bool Tangent>
void RebuildUnitZ(uint8_t* p, uint32_t stride, const uint16_t* sign, uint32_t count)
{
    uint32_t v = 0;
#if defined(__SSE__)
    // Four vertices at a time where all four lie inside the unit circle (the vector square root
    // rounds exactly as the scalar one); a group with a longer x, y goes the scalar way.
    typedef float Lanes __attribute__((vector_size(16)));
    for (; v + 4 <= count; v += 4, p += 4 * size_t(stride))
    {
        // x, y pairs of four vertices gathered in registers as two 64-bit lanes each.
        typedef double PairLanes __attribute__((vector_size(16)));
        double pair0, pair1, pair2, pair3;
        std::memcpy(&pair0, p, 8);
        std::memcpy(&pair1, p + stride, 8);
        std::memcpy(&pair2, p + 2 * size_t(stride), 8);
        std::memcpy(&pair3, p + 3 * size_t(stride), 8);
        const Lanes low = (Lanes)PairLanes{pair0, pair1};
        const Lanes high = (Lanes)PairLanes{pair2, pair3};
        const Lanes x = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        const Lanes y = __builtin_shufflevector(low, high, 1, 3, 5, 7);
        const Lanes zz = (1.0f - x * x) - y * y;
        if (!(zz[0] >= 0.0f && zz[1] >= 0.0f && zz[2] >= 0.0f && zz[3] >= 0.0f))
        {
            for (uint32_t k = 0; k < 4; ++k)
                RebuildOneUnitZ<Tangent>(p + size_t(k) * stride, sign, v + k);
            continue;
        }
        const Lanes z = __builtin_ia32_sqrtps(zz);
        for (int k = 0; k < 4; ++k)
        {
            const uint32_t i = v + uint32_t(k);
            float out[4] = {x[k], y[k], z[k], 0.0f};
            if constexpr (Tangent)
            {
                if (sign[i * 2] == 0)
                    out[2] = -out[2];
                out[3] = sign[i * 2 + 1] != 0 ? 1.0f : -1.0f;
                std::memcpy(p + size_t(k) * stride, out, 16);
            }
            else
            {
                if (sign[i] == 0)
                    out[2] = -out[2];
                std::memcpy(p + size_t(k) * stride + 8, &out[2], 4);
            }
        }
    }
#endif
    for (; v < count; ++v, p += stride)
        RebuildOneUnitZ<Tangent>(p, sign, v);
}
} // namespace

void CompressedMesh::Decompress(Mesh& mesh) const
{
    if (!IsConsistent())
    {
        LogCorrupt();
        return;
    }
    uint32_t n = m_Vertices.numItems / 3;

    // The counts the stored data itself must satisfy (texture coordinates, sizes of the byte arrays,
    // skin walk): checked up front so that a damaged record changes nothing.
    bool covered = BytesCover(m_Vertices) && BytesCover(m_UV) && BytesCover(m_Normals) && BytesCover(m_Tangents) &&
                   BytesCover(m_Weights) && BytesCover(m_NormalSigns) && BytesCover(m_TangentSigns) &&
                   BytesCover(m_FloatColors) && BytesCover(m_BoneIndices) && BytesCover(m_Triangles) &&
                   n <= Mesh::kMaxVertexCount && m_Triangles.numItems <= (1u << 30);
    uint32_t uvMask = 0;
    uint8_t uvDimension[4] = {0, 0, 0, 0};
    uint64_t uvItems = 0;
    if (m_UVInfo != 0)
    {
        for (int i = 0; i < 4; ++i)
        {
            uint32_t nibble = (m_UVInfo >> (4 * i)) & 0xFu;
            if (nibble & 4u)
            {
                uvMask |= 1u << (kShaderChannelTexCoord0 + i);
                uvDimension[i] = uint8_t((nibble & 3u) + 1);
                uvItems += uint64_t(n) * uvDimension[i];
            }
        }
    }
    else if (m_UV.numItems != 0)
    {
        uvMask |= 1u << kShaderChannelTexCoord0;
        uvDimension[0] = 2;
        uvItems = uint64_t(n) * 2;
        if (m_UV.numItems == 4 * n)
        {
            uvMask |= 1u << kShaderChannelTexCoord1;
            uvDimension[1] = 2;
            uvItems += uint64_t(n) * 2;
        }
    }
    // The skin walk takes at most three weights and four bone indices per vertex; a zero-bit vector
    // announcing more would only make a huge block of zeros.
    if (m_Weights.numItems > uint64_t(n) * 3 || m_BoneIndices.numItems > uint64_t(n) * 4)
        covered = false;
    // Likewise a zero-bit index list is vertex 0 over and over: beyond one (degenerate) triangle it
    // only announces a block of zeros.
    if (m_Triangles.bitSize == 0 && m_Triangles.numItems > 3)
        covered = false;
    if (!covered || uvItems > m_UV.numItems)
    {
        LogCorrupt();
        return;
    }
    dynamic_array<uint32_t> weights(kMemTempAlloc), bones(kMemTempAlloc);
    weights.resize_uninitialized(m_Weights.numItems);
    bones.resize_uninitialized(m_BoneIndices.numItems);
    if (m_Weights.numItems != 0)
    {
        m_Weights.UnpackInts(weights.data());
        m_BoneIndices.UnpackInts(bones.data());
        // Walk once to see that the bone indices and vertices suffice.
        uint32_t v = 0, l = 0, j = 0, total = 0;
        bool ok = true;
        for (uint32_t w : weights)
        {
            if (v >= n || j >= bones.size())
            {
                ok = false;
                break;
            }
            ++j;
            total += w;
            if (total >= 31)
            {
                ++v;
                l = 0;
                total = 0;
            }
            else if (l == 2)
            {
                if (j >= bones.size())
                {
                    ok = false;
                    break;
                }
                ++j;
                ++v;
                l = 0;
                total = 0;
            }
            else
                ++l;
        }
        if (!ok)
        {
            LogCorrupt();
            return;
        }
    }

    uint32_t mask = 0;
    ChannelFormat formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    if (m_Vertices.numItems != 0)
        mask |= 1u << kShaderChannelVertex;
    if (m_Normals.numItems != 0)
        mask |= 1u << kShaderChannelNormal;
    for (int i = 0; i < 4; ++i)
        if (uvMask & (1u << (kShaderChannelTexCoord0 + i)))
            formats[kShaderChannelTexCoord0 + i] = ChannelFormat{kChannelFormatFloat32, uvDimension[i]};
    mask |= uvMask;
    if (m_Tangents.numItems != 0)
        mask |= 1u << kShaderChannelTangent;
    if (m_FloatColors.numItems != 0)
    {
        mask |= 1u << kShaderChannelColor;
        if (m_FloatColors.start < 0.0f || m_FloatColors.start + m_FloatColors.range > 1.0f)
            formats[kShaderChannelColor] = ChannelFormat{kChannelFormatFloat32, 4};
    }

    mesh.UnshareMeshData();
    SharedMeshData& shared = mesh.GetSharedDataForWriting();
    // Index bytes, decoded in place (the buffer's storage is aligned for 16-bit values).
    shared.m_IndexBuffer.resize(size_t(m_Triangles.numItems) * 2);
    if (m_Triangles.numItems != 0)
        m_Triangles.UnpackInts(reinterpret_cast<uint16_t*>(shared.m_IndexBuffer.data()));

    // Exactly this channel set, each channel (re)created in the chosen format.
    {
        uint32_t streams[kMaxVertexStreams];
        mesh.GetStreamsLayout(streams);
        // Every channel of every vertex is written below (the counts were checked above), so the
        // block is not cleared first.
        VertexData fresh;
        fresh.AllocateForFill(n, mask, streams, formats);
        mesh.GetVertexDataForWriting().Swap(fresh);
    }
    mesh.RestoreColorOrder(false);
    VertexData& vd = mesh.GetVertexDataForWriting();

    // Sign bits of normals and tangents (zeros past what a vector holds).
    auto unpackSigns = [](const PackedIntVector& packed, size_t count, dynamic_array<uint16_t>& signs) {
        signs.resize_uninitialized(std::max<size_t>(count, packed.numItems));
        size_t decoded = packed.UnpackInts(signs.data()) ? packed.numItems : 0;
        std::fill(signs.begin() + decoded, signs.end(), uint16_t(0));
    };
    dynamic_array<uint16_t> normalSigns(kMemTempAlloc), tangentSigns(kMemTempAlloc);
    uint32_t positionStride = 0, normalStride = 0, tangentStride = 0;
    uint32_t uvStride[4] = {0, 0, 0, 0};
    uint8_t* positions = vd.ChannelAt(kShaderChannelVertex, 0, &positionStride);
    uint8_t* uvs[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < 4; ++i)
        if (mask & (1u << (kShaderChannelTexCoord0 + i)))
            uvs[i] = vd.ChannelAt(kShaderChannelTexCoord0 + i, 0, &uvStride[i]);
    uint8_t* normals = m_Normals.numItems != 0 ? vd.ChannelAt(kShaderChannelNormal, 0, &normalStride) : nullptr;
    uint8_t* tangents = m_Tangents.numItems != 0 ? vd.ChannelAt(kShaderChannelTangent, 0, &tangentStride) : nullptr;
    if (normals != nullptr)
        unpackSigns(m_NormalSigns, n, normalSigns);
    if (tangents != nullptr)
        unpackSigns(m_TangentSigns, size_t(n) * 2, tangentSigns);

    // Every channel of a run of vertices is decoded before the next run, so that the run's part of
    // the vertex block is written while it is still in the cache. Normals and tangents: x and y are
    // decoded straight into the channel (zeros stay where the vector holds too few), z is rebuilt in
    // place.
    constexpr uint32_t kVertexRun = 1024;
    for (uint32_t first = 0; first < n; first += kVertexRun)
    {
        const uint32_t count = n - first < kVertexRun ? n - first : kVertexRun;
        if (positions != nullptr)
            m_Vertices.UnpackFloats(reinterpret_cast<float*>(positions + size_t(first) * positionStride), 3, int(positionStride),
                                    int(first * 3), int(count));
        uint32_t s = 0;
        for (int i = 0; i < 4; ++i)
        {
            if ((mask & (1u << (kShaderChannelTexCoord0 + i))) == 0)
                continue;
            if (uvs[i] != nullptr)
                m_UV.UnpackFloats(reinterpret_cast<float*>(uvs[i] + size_t(first) * uvStride[i]), uvDimension[i], int(uvStride[i]),
                                  int(s + first * uvDimension[i]), int(count));
            s += n * uvDimension[i];
        }
        if (normals != nullptr)
        {
            uint8_t* p = normals + size_t(first) * normalStride;
            m_Normals.UnpackFloats(reinterpret_cast<float*>(p), 2, int(normalStride), int(first * 2), int(count));
            RebuildUnitZ<false>(p, normalStride, normalSigns.data() + first, count);
        }
        if (tangents != nullptr)
        {
            uint8_t* p = tangents + size_t(first) * tangentStride;
            m_Tangents.UnpackFloats(reinterpret_cast<float*>(p), 2, int(tangentStride), int(first * 2), int(count));
            RebuildUnitZ<true>(p, tangentStride, tangentSigns.data() + size_t(first) * 2, count);
        }
    }
    uint32_t stride = 0;
    if (m_FloatColors.numItems != 0)
    {
        std::vector<float> colors(size_t(n) * 4);
        m_FloatColors.UnpackFloats(colors.data(), 4, 16, 0, int(n));
        uint8_t* p = vd.ChannelAt(kShaderChannelColor, 0, &stride);
        if (formats[kShaderChannelColor].format == kChannelFormatUNorm8)
        {
            for (uint32_t v = 0; p != nullptr && v < n; ++v)
                for (int k = 0; k < 4; ++k)
                {
                    float c = colors[v * 4 + k];
                    p[size_t(v) * stride + k] = !(c >= 0.0f) ? 0 : c > 1.0f ? 255 : uint8_t(c * 255.0f + 0.5f); // NaN: 0
                }
            mesh.SyncColorOrder(true);
        }
        else
        {
            for (uint32_t v = 0; p != nullptr && v < n; ++v)
                std::memcpy(p + size_t(v) * stride, &colors[v * 4], 16);
        }
    }

    if (m_Weights.numItems != 0)
    {
        std::vector<BoneInfluence> skin(n);
        uint32_t v = 0, l = 0, j = 0, total = 0;
        for (uint32_t w : weights)
        {
            BoneInfluence& b = skin[v];
            b.weight[l] = float(double(w) / 31.0);
            b.boneIndex[l] = int32_t(bones[j++]);
            total += w;
            if (total >= 31)
            {
                for (uint32_t k = l + 1; k < 4; ++k)
                {
                    b.weight[k] = 0.0f;
                    b.boneIndex[k] = 0;
                }
                ++v;
                l = 0;
                total = 0;
            }
            else if (l == 2)
            {
                b.weight[3] = float(double(31 - total) / 31.0);
                b.boneIndex[3] = int32_t(bones[j++]);
                ++v;
                l = 0;
                total = 0;
            }
            else
                ++l;
        }
        shared.m_Skin = std::move(skin);
    }
}
