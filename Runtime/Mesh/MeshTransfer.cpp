// The mesh's stored form: one field list walked by all six transfers.
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

namespace
{
constexpr uint32_t kMeshMeta = 1;

template<class TF>
constexpr bool IsTolerant()
{
    return std::is_same_v<TF, TolerantReadTransfer>;
}

template<class TF>
bool ConvertsEndianess(TF& transfer)
{
    if constexpr (requires { transfer.ConvertEndianess(); })
        return transfer.ConvertEndianess();
    else
        return false;
}

// Meshes stored before the vertex data record kept one array per channel.
struct OldVertexArrays
{
    std::vector<Vector3f> vertices;
    std::vector<Vector2f> uv;
    std::vector<Vector2f> uv1;
    std::vector<Vector4f> tangents;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
};

template<class T>
void CopyArrayIntoChannel(const Mesh& mesh, int channel, const std::vector<T>& values, size_t componentBytes)
{
    uint32_t stride = 0;
    uint8_t* p = mesh.GetVertexData().ChannelAt(channel, 0, &stride);
    if (p == nullptr)
        return;
    size_t n = std::min<size_t>(values.size(), mesh.GetVertexCount());
    for (size_t i = 0; i < n; ++i)
        std::memcpy(p + i * stride, &values[i], componentBytes);
}
} // namespace

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    UnshareMeshData();
    bool colorBit = (m_StateBits & kColorInDeviceOrder) != 0;
    RestoreColorOrder(true);

    SharedMeshData& shared = *m_Shared;
    transfer.Transfer(shared.m_SubMeshes, "m_SubMeshes", kMeshMeta);
    transfer.Transfer(m_Shapes, "m_Shapes", kMeshMeta);
    transfer.Transfer(shared.m_BindPose, "m_BindPose", kMeshMeta);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kMeshMeta);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kMeshMeta);
    // A level beyond the bit-size table cannot be encoded: such a mesh is written uncompressed.
    uint8_t compression = m_MeshCompression;
    if constexpr (TransferFunction::IsWriting())
        compression = m_MeshCompression <= 3 ? m_MeshCompression : 0;
    transfer.Transfer(compression, "m_MeshCompression", kMeshMeta);
    if constexpr (TransferFunction::IsReading())
        m_MeshCompression = compression;
    transfer.Transfer(m_IsReadable, "m_IsReadable", kMeshMeta);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kMeshMeta);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kMeshMeta);
    transfer.Align();

    bool inMemoryCopy = (transfer.GetFlags() & kDontReadObjectsFromDiskBeforeWriting) != 0;
    bool raw = compression == 0 || inMemoryCopy;
    bool swap = ConvertsEndianess(transfer);

    std::vector<uint8_t> tempIndices;
    std::vector<BoneInfluence> tempSkin;
    VertexData tempVertexData;
    std::vector<uint8_t>& indices = raw ? shared.m_IndexBuffer : tempIndices;
    std::vector<BoneInfluence>& skin = raw ? shared.m_Skin : tempSkin;
    VertexData& vertexData = raw ? shared.m_VertexData : tempVertexData;

    transfer.Transfer(indices, "m_IndexBuffer", kMeshMeta);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        if (raw && swap)
            SwapIndexBytes();
    transfer.Transfer(skin, "m_Skin", kMeshMeta);

    bool oldArrays = false;
    if constexpr (IsTolerant<TransferFunction>())
        oldArrays = raw && transfer.IsOldVersion(5);
    if (oldArrays)
    {
        if constexpr (IsTolerant<TransferFunction>())
        {
            OldVertexArrays old;
            transfer.Transfer(old.vertices, "m_Vertices");
            transfer.Transfer(old.uv, "m_UV");
            transfer.Transfer(old.uv1, "m_UV1");
            transfer.Transfer(old.tangents, "m_Tangents");
            transfer.Transfer(old.normals, "m_Normals");
            transfer.Transfer(old.colors, "m_Colors");
            uint32_t n = uint32_t(std::min<size_t>(old.vertices.size(), kMaxVertexCount));
            uint32_t mask = 0;
            if (n != 0)
                mask |= 1u << kShaderChannelVertex;
            if (!old.normals.empty())
                mask |= 1u << kShaderChannelNormal;
            if (!old.colors.empty())
                mask |= 1u << kShaderChannelColor;
            if (!old.uv.empty())
                mask |= 1u << kShaderChannelTexCoord0;
            if (!old.uv1.empty())
                mask |= 1u << kShaderChannelTexCoord1;
            if (!old.tangents.empty())
                mask |= 1u << kShaderChannelTangent;
            if (GetVertexCount() != n || GetChannelMask() != mask)
            {
                uint32_t streams[kMaxVertexStreams];
                GetStreamsLayout(streams);
                ResizeVertices(n, mask, 0, kDefaultChannelFormats, streams);
            }
            // A channel that exists in another format has no typed destination: its array is left out.
            auto fits = [&](int channel, uint8_t format, uint8_t dimension) {
                const ChannelInfo& info = GetVertexData().GetChannel(channel);
                return info.format == format && info.dimension >= dimension;
            };
            if (fits(kShaderChannelVertex, kChannelFormatFloat32, 3))
                CopyArrayIntoChannel(*this, kShaderChannelVertex, old.vertices, 12);
            if (fits(kShaderChannelNormal, kChannelFormatFloat32, 3))
                CopyArrayIntoChannel(*this, kShaderChannelNormal, old.normals, 12);
            if (fits(kShaderChannelTexCoord0, kChannelFormatFloat32, 2))
                CopyArrayIntoChannel(*this, kShaderChannelTexCoord0, old.uv, 8);
            if (fits(kShaderChannelTexCoord1, kChannelFormatFloat32, 2))
                CopyArrayIntoChannel(*this, kShaderChannelTexCoord1, old.uv1, 8);
            if (fits(kShaderChannelTangent, kChannelFormatFloat32, 4))
                CopyArrayIntoChannel(*this, kShaderChannelTangent, old.tangents, 16);
            if (fits(kShaderChannelColor, kChannelFormatUNorm8, 4))
                CopyArrayIntoChannel(*this, kShaderChannelColor, old.colors, 4);
        }
    }
    else
    {
        transfer.Transfer(vertexData, "m_VertexData", kMeshMeta);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            // Sixteen-bit indices reach 65535 vertices; a larger stored count (with or without data
            // behind it) is damage, and a later edit would allocate for every one of them.
            if (vertexData.GetVertexCount() > kMaxVertexCount)
            {
                LogMessage("Corrupt vertex data: more vertices than a mesh can hold", 0, "", 0, kModeError, GetInstanceID());
                VertexData empty;
                vertexData.Swap(empty);
            }
            if (raw && swap)
                vertexData.SwapEndianness();
        }
    }

    CompressedMesh compressed;
    if constexpr (TransferFunction::IsWriting())
        if (!raw)
            compressed.Compress(*this, GetMeshCompressionBits(compression));
    transfer.Transfer(compressed, "m_CompressedMesh", kMeshMeta);
    if constexpr (TransferFunction::IsReading())
    {
        bool found = true;
        if constexpr (IsTolerant<TransferFunction>())
            found = transfer.DidReadLastField();
        if (!raw && found)
        {
            if (compression > 3)
                LogMessage("Corrupt compressed mesh", 0, "", 0, kModeError, 0);
            else
                compressed.Decompress(*this);
        }
    }

    if (colorBit)
        SyncColorOrder(true);

    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMeshMeta);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMeshMeta);

    // Cooked collision data is never written back, and it is only meaningful to the physics module
    // that made it; without one the stored bytes are dropped.
    std::vector<uint8_t> bakedConvex, bakedTriangles;
    transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh", kMeshMeta);
    transfer.Align();
    transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh", kMeshMeta);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if ((!bakedConvex.empty() || !bakedTriangles.empty()) && GetCollisionMeshBuilder() == nullptr)
            LogMessage("Cooked collision mesh data ignored: no physics module is running", 0, "", 0, kModeWarning, GetInstanceID());
    }
}
IMPLEMENT_OBJECT_SERIALIZE(Mesh)
