#include "Runtime/Mesh/MeshCombine.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Mesh/Mesh.h"

namespace
{
using MeshCombineVec3It = Mesh::ChannelIterator<Vector3f>;
using MeshCombineVec4It = Mesh::ChannelIterator<Vector4f>;

// Sub-mesh 0's indices of a source as a triangle list: read in place when they are one already.
struct MeshCombineTriangles
{
    const uint16_t* direct = nullptr;
    std::vector<uint32_t> converted;
    uint32_t count = 0;

    uint32_t operator[](uint32_t i) const { return direct != nullptr ? direct[i] : converted[i]; }
};

void ReadCombineTriangles(const Mesh& mesh, MeshCombineTriangles& out, bool logMissing)
{
    if (mesh.GetSubMeshCount() == 0)
    {
        // The getter reports the missing sub-mesh; the check has done so already.
        if (logMissing)
            mesh.GetTrianglesOfSubMesh(out.converted, 0);
        out.count = uint32_t(out.converted.size());
        return;
    }
    const SubMesh& sm = mesh.GetSubMesh(0);
    const uint16_t* indices = mesh.GetSubMeshIndices(0);
    if (sm.topology == kPrimitiveTriangles && indices != nullptr)
    {
        const uint32_t available = uint32_t((mesh.GetIndexBuffer().size() - sm.firstByte) / 2);
        out.direct = indices;
        out.count = std::min(sm.indexCount, available);
        return;
    }
    mesh.GetTrianglesOfSubMesh(out.converted, 0);
    out.count = uint32_t(out.converted.size());
}

// Where one channel of the target lies: address of vertex 0 and the stream's stride.
struct MeshCombineChannel
{
    uint8_t* at = nullptr;
    uint32_t stride = 0;
    template<class T>
    T& Vertex(uint32_t i) const { return *reinterpret_cast<T*>(at + size_t(i) * stride); }
};

MeshCombineChannel TargetChannel(const VertexData& vd, int channel)
{
    MeshCombineChannel c;
    c.at = vd.ChannelAt(channel, 0, &c.stride);
    return c;
}

// A source's UV set as float pairs: in place when stored so, else converted the way the getter does.
struct MeshCombineUv
{
    const uint8_t* at = nullptr;
    uint32_t stride = 0;
    std::vector<float> converted;
    Vector2f Get(uint32_t i) const
    {
        Vector2f v;
        std::memcpy(&v, at != nullptr ? at + size_t(i) * stride : reinterpret_cast<const uint8_t*>(&converted[size_t(i) * 2]),
                    sizeof(v));
        return v;
    }
};

bool ReadCombineUv(const Mesh& mesh, int set, MeshCombineUv& out)
{
    const VertexData& vd = mesh.GetVertexData();
    const int channel = kShaderChannelTexCoord0 + set;
    if (!vd.HasChannel(channel))
        return false;
    const ChannelInfo& info = vd.GetChannel(channel);
    if (info.format == kChannelFormatFloat32 && info.dimension == 2)
    {
        out.at = vd.ChannelAt(channel, 0, &out.stride);
        if (out.at != nullptr)
            return true;
    }
    out.converted.assign(size_t(mesh.GetVertexCount()) * 2, 0.0f);
    mesh.GetUv(set, out.converted.data(), 2);
    return true;
}
} // namespace

uint32_t MeshCombineVertexCount(const Mesh& mesh)
{
    const MeshCombineVec3It positions = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat32, 3);
    return positions ? mesh.GetVertexCount() : 0;
}

MeshCombineCheck CheckMeshCombineSource(const MeshCombineSource& source)
{
    MeshCombineCheck result;
    const auto fail = [&](MeshCombineFault fault, int64_t value) {
        result.fault = fault;
        result.value = value;
        return result;
    };
    if (source.mesh == nullptr || !source.mesh->GetIsReadable())
        return fail(MeshCombineFault::kUnreadable, 0);
    const Mesh& mesh = *source.mesh;
    const uint32_t n = MeshCombineVertexCount(mesh);
    if (mesh.GetBoneWeights().size() != n)
        return fail(MeshCombineFault::kWeightCount, n);
    // Every other channel the combine reads holds all of the mesh's vertices.
    if (n != mesh.GetVertexCount() && (mesh.GetChannelMask() & ~1u) != 0)
        return fail(MeshCombineFault::kAttributeCount, n);
    const int64_t limit = std::min<int64_t>(source.boneCount, int64_t(mesh.GetBindposes().size()));
    for (const BoneInfluence& w : mesh.GetBoneWeights())
        for (int32_t b : w.boneIndex)
            if (b < 0 || b >= limit)
                return fail(MeshCombineFault::kBoneIndex, b);
    MeshCombineTriangles triangles;
    ReadCombineTriangles(mesh, triangles, true);
    for (uint32_t i = 0; i < triangles.count; ++i)
        if (triangles[i] >= n)
            return fail(MeshCombineFault::kTriangleIndex, triangles[i]);
    return result;
}

bool CombineMeshesInto(Mesh& target, const MeshCombineSource* sources, size_t count, std::vector<MeshCombineBone>& bones)
{
    bones.clear();
    // Sizes, sub-mesh totals and which optional channels the result carries.
    uint64_t vertexTotal = 0;
    size_t poseTotal = 0;
    int32_t subMeshCount = 1;
    uint32_t channels = 1u << kShaderChannelVertex;
    for (size_t s = 0; s < count; ++s)
    {
        const Mesh& mesh = *sources[s].mesh;
        const uint32_t n = MeshCombineVertexCount(mesh);
        vertexTotal += n;
        poseTotal += mesh.GetBindposes().size();
        subMeshCount = std::max(subMeshCount, sources[s].targetSubMesh + 1);
        if (n == 0)
            continue;
        if (mesh.GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat32, 3))
            channels |= 1u << kShaderChannelNormal;
        if (mesh.GetChannelBegin<Vector4f>(kShaderChannelTangent, kChannelFormatFloat32, 4))
            channels |= 1u << kShaderChannelTangent;
        for (int c : {kShaderChannelTexCoord0, kShaderChannelTexCoord1, kShaderChannelColor})
            if (mesh.GetVertexData().HasChannel(c))
                channels |= 1u << c;
    }
    if (vertexTotal > Mesh::kMaxVertexCount)
        return false;
    const uint32_t v = uint32_t(vertexTotal);

    std::vector<MeshCombineTriangles> triangles(count);
    std::vector<uint32_t> subMeshIndexCount(size_t(subMeshCount), 0);
    for (size_t s = 0; s < count; ++s)
    {
        if (sources[s].targetSubMesh < 0)
            continue;
        ReadCombineTriangles(*sources[s].mesh, triangles[s], false);
        subMeshIndexCount[size_t(sources[s].targetSubMesh)] += triangles[s].count;
    }

    if (target.GetVertexCount() != 0 || !target.GetIndexBuffer().empty() || target.GetSubMeshCount() != 1)
        target.Clear(false);
    target.GetBlendShapeData().Clear();
    target.UnshareMeshData();
    SharedMeshData& shared = target.GetSharedDataForWriting();
    VertexData& vd = shared.m_VertexData;
    // Skinned meshes keep positions, normals and tangents apart from the rest (one stream each).
    vd.AllocateForFill(v, channels, kSplitStreamLayout, kDefaultChannelFormats);

    const MeshCombineChannel outPosition = TargetChannel(vd, kShaderChannelVertex);
    const MeshCombineChannel outNormal = TargetChannel(vd, kShaderChannelNormal);
    const MeshCombineChannel outTangent = TargetChannel(vd, kShaderChannelTangent);
    const MeshCombineChannel outUv[2] = {TargetChannel(vd, kShaderChannelTexCoord0), TargetChannel(vd, kShaderChannelTexCoord1)};
    const MeshCombineChannel outColor = TargetChannel(vd, kShaderChannelColor);

    shared.m_Skin.resize(v);
    shared.m_BindPose.clear();
    shared.m_BindPose.reserve(poseTotal);
    std::unordered_map<const void*, int32_t> boneIndex;
    boneIndex.reserve(poseTotal);
    bones.reserve(poseTotal);

    // Sub-meshes lie one after another in the index buffer.
    uint32_t indexTotal = 0;
    std::vector<SubMesh>& subMeshes = shared.m_SubMeshes;
    subMeshes.assign(size_t(subMeshCount), SubMesh());
    for (int32_t k = 0; k < subMeshCount; ++k)
    {
        subMeshes[size_t(k)].firstByte = indexTotal * 2;
        subMeshes[size_t(k)].indexCount = subMeshIndexCount[size_t(k)];
        indexTotal += subMeshIndexCount[size_t(k)];
    }
    shared.m_IndexBuffer.resize(size_t(indexTotal) * 2);
    auto* indexOut = reinterpret_cast<uint16_t*>(shared.m_IndexBuffer.data());
    std::vector<uint32_t> subMeshFill(size_t(subMeshCount), 0);
    std::vector<MinMaxAABB> subMeshBox(static_cast<size_t>(subMeshCount));
    std::vector<uint32_t> lowest(size_t(subMeshCount), std::numeric_limits<uint32_t>::max()), highest(size_t(subMeshCount), 0);

    MinMaxAABB meshBox;
    std::vector<int32_t> combinedOf;
    uint32_t o = 0;
    for (size_t s = 0; s < count; ++s)
    {
        const MeshCombineSource& source = sources[s];
        const Mesh& mesh = *source.mesh;
        const uint32_t n = MeshCombineVertexCount(mesh);
        const MeshCombineVec3It positions = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat32, 3);
        for (uint32_t i = 0; i < n; ++i)
        {
            const Vector3f p = positions[i];
            outPosition.Vertex<Vector3f>(o + i) = p;
            meshBox.Encapsulate(p);
        }
        if (outNormal.at != nullptr)
        {
            const MeshCombineVec3It normals = mesh.GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat32, 3);
            for (uint32_t i = 0; i < n; ++i)
                outNormal.Vertex<Vector3f>(o + i) = normals ? normals[i] : Vector3f(0, 0, 0);
        }
        if (outTangent.at != nullptr)
        {
            const MeshCombineVec4It tangents = mesh.GetChannelBegin<Vector4f>(kShaderChannelTangent, kChannelFormatFloat32, 4);
            for (uint32_t i = 0; i < n; ++i)
                outTangent.Vertex<Vector4f>(o + i) = tangents ? tangents[i] : Vector4f(0, 0, 0, 0);
        }
        for (int set = 0; set < 2; ++set)
        {
            if (outUv[set].at == nullptr)
                continue;
            MeshCombineUv uv;
            const bool has = ReadCombineUv(mesh, set, uv);
            const float* t = source.uvTransform[set];
            for (uint32_t i = 0; i < n; ++i)
            {
                Vector2f value(0, 0);
                if (has)
                {
                    const Vector2f in = uv.Get(i);
                    value = Vector2f(t[1] + t[0] * in.x, t[3] + t[2] * in.y);
                }
                outUv[set].Vertex<Vector2f>(o + i) = value;
            }
        }
        if (outColor.at != nullptr)
        {
            const ChannelInfo& info = mesh.GetVertexData().GetChannel(kShaderChannelColor);
            if (info.dimension == 0)
                for (uint32_t i = 0; i < n; ++i)
                    outColor.Vertex<ColorRGBA32>(o + i) = ColorRGBA32(0, 0, 0, 0);
            else if (info.format == kChannelFormatUNorm8 && info.dimension == 4)
            {
                uint32_t stride = 0;
                const uint8_t* in = mesh.GetVertexData().ChannelAt(kShaderChannelColor, 0, &stride);
                for (uint32_t i = 0; i < n; ++i)
                    std::memcpy(&outColor.Vertex<ColorRGBA32>(o + i), in + size_t(i) * stride, 4);
            }
            else
            {
                std::vector<ColorRGBA32> converted(mesh.GetVertexCount());
                mesh.GetColors32(converted.data());
                for (uint32_t i = 0; i < n; ++i)
                    outColor.Vertex<ColorRGBA32>(o + i) = converted[i];
            }
        }

        // Bone weights: each source bone is looked up once, in first-use order.
        combinedOf.assign(source.boneCount, -1);
        const std::vector<Matrix4x4f>& poses = mesh.GetBindposes();
        const BoneInfluence* weights = mesh.GetBoneWeights().data();
        BoneInfluence* weightsOut = shared.m_Skin.data() + o;
        for (uint32_t i = 0; i < n; ++i)
        {
            BoneInfluence w = weights[i];
            for (int32_t& b : w.boneIndex)
            {
                int32_t& known = combinedOf[size_t(b)];
                if (known < 0)
                {
                    auto [at, added] = boneIndex.emplace(source.boneKeys[b], int32_t(boneIndex.size()));
                    if (added)
                    {
                        shared.m_BindPose.push_back(poses[size_t(b)]);
                        bones.push_back(MeshCombineBone{uint32_t(s), uint32_t(b)});
                    }
                    known = at->second;
                }
                b = known;
            }
            weightsOut[i] = w;
        }

        if (source.targetSubMesh >= 0)
        {
            const size_t k = size_t(source.targetSubMesh);
            const MeshCombineTriangles& t = triangles[s];
            uint16_t* out = indexOut + subMeshes[k].firstByte / 2 + subMeshFill[k];
            MinMaxAABB& box = subMeshBox[k];
            for (uint32_t i = 0; i < t.count; ++i)
            {
                const uint32_t local = t[i];
                const uint32_t index = local + o;
                out[i] = uint16_t(index);
                lowest[k] = std::min(lowest[k], index);
                highest[k] = std::max(highest[k], index);
                box.Encapsulate(positions[local]);
            }
            subMeshFill[k] += t.count;
        }
        o += n;
    }

    const AABB zero(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    for (int32_t k = 0; k < subMeshCount; ++k)
    {
        SubMesh& sm = subMeshes[size_t(k)];
        if (sm.indexCount == 0)
            continue;
        sm.firstVertex = lowest[size_t(k)];
        sm.vertexCount = highest[size_t(k)] - lowest[size_t(k)] + 1;
        sm.localAABB = subMeshBox[size_t(k)].IsValid() ? MinMaxToAABB(subMeshBox[size_t(k)]) : zero;
    }
    target.ClearSkinCaches();
    target.SyncColorOrder(true);
    target.SetChannelsDirty(channels, true);
    target.SetBounds(v == 0 || !meshBox.IsValid() ? zero : MinMaxToAABB(meshBox));
    return true;
}
