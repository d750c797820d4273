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
        std::memcpy(&v, at + size_t(i) * stride, sizeof(v));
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
    out.at = reinterpret_cast<const uint8_t*>(out.converted.data());
    out.stride = sizeof(Vector2f);
    return true;
}

// A channel the combined mesh has: the source's values, or the default where the source lacks it.
template<class T>
void CopyCombineChannel(const Mesh::ChannelIterator<T>& in, uint32_t n, const MeshCombineChannel& out, uint32_t o, const T& fill)
{
    if (out.at == nullptr)
        return;
    if (in)
        for (uint32_t i = 0; i < n; ++i)
            out.Vertex<T>(o + i) = in[i];
    else
        for (uint32_t i = 0; i < n; ++i)
            out.Vertex<T>(o + i) = fill;
}

// The hot loops keep their running boxes and ranges in scalar locals: the vertex stores go through
// byte addresses, which would otherwise make the compiler keep them in memory. The comparisons are
// those of MinMaxAABB::Encapsulate.
struct MeshCombineBox
{
    float lx, ly, lz, hx, hy, hz;
    explicit MeshCombineBox(const MinMaxAABB& b)
        : lx(b.m_Min.x), ly(b.m_Min.y), lz(b.m_Min.z), hx(b.m_Max.x), hy(b.m_Max.y), hz(b.m_Max.z)
    {
    }
    bool numbers = true;
    void Add(const uint8_t* at)
    {
        // Three loads of one float each: a single 12-byte copy goes through the stack.
        float x, y, z;
        std::memcpy(&x, at, 4);
        std::memcpy(&y, at + 4, 4);
        std::memcpy(&z, at + 8, 4);
        lx = lx < x ? lx : x;
        ly = ly < y ? ly : y;
        lz = lz < z ? lz : z;
        hx = hx > x ? hx : x;
        hy = hy > y ? hy : y;
        hz = hz > z ? hz : z;
        numbers &= (x == x) & (y == y) & (z == z);
    }
    void StoreTo(MinMaxAABB& b) const
    {
        b.m_Min = Vector3f(lx, ly, lz);
        b.m_Max = Vector3f(hx, hy, hz);
    }
};

struct MeshCombineRange
{
    uint32_t lowest = std::numeric_limits<uint32_t>::max();
    uint32_t highest = 0;
    MinMaxAABB box;
};

// Copies the positions (unless copied already), grows the mesh's box by them in vertex order and
// gives the source's own box; false when a coordinate is not a number (boxes then depend on the
// order they are grown in).
bool CopyCombinePositions(const MeshCombineVec3It& in, uint32_t n, const MeshCombineChannel& out, bool copy, uint32_t o,
                          MinMaxAABB& meshBox, MinMaxAABB& sourceBox)
{
    MeshCombineBox all(meshBox), own(sourceBox);
    const uint8_t* from = in.pointer;
    uint8_t* to = out.at + size_t(o) * out.stride;
    for (uint32_t i = 0; i < n; ++i, from += in.stride, to += out.stride)
    {
        if (copy)
            std::memcpy(to, from, sizeof(Vector3f));
        all.Add(from);
        own.Add(from);
    }
    all.StoreTo(meshBox);
    own.StoreTo(sourceBox);
    return own.numbers;
}

// The source's indices moved by o into out; used marks the source's vertices they name.
template<class Indices>
void CopyCombineIndices(const Indices& indices, uint32_t count, uint32_t o, uint16_t* out, uint8_t* used)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t local = indices[i];
        out[i] = uint16_t(local + o);
        used[local] = 1;
    }
}

// The box of the indexed vertices, walked in index order (for positions that are not all numbers).
template<class Indices>
void GrowCombineBoxByIndex(const Indices& indices, uint32_t count, const MeshCombineVec3It& positions, MinMaxAABB& box)
{
    MeshCombineBox b(box);
    for (uint32_t i = 0; i < count; ++i)
        b.Add(positions.pointer + size_t(indices[i]) * positions.stride);
    b.StoreTo(box);
}

void GrowCombineBoxByMark(const std::vector<uint8_t>& used, const MeshCombineVec3It& positions, MinMaxAABB& box)
{
    MeshCombineBox b(box);
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i] != 0)
            b.Add(positions.pointer + i * positions.stride);
    b.StoreTo(box);
}

// Whether the source holds the target's first stream (positions with normals and tangents as the
// target has them) byte for byte: the same channels at the same places in a stream of the same
// stride, so that its vertices copy as one block.
bool SameCombineFirstStream(const VertexData& from, const VertexData& to)
{
    const StreamInfo& target = to.GetStream(0);
    const ChannelInfo& position = from.GetChannel(kShaderChannelVertex);
    if (position.dimension == 0 || from.GetDataPtr() == nullptr)
        return false;
    const StreamInfo& source = from.GetStream(position.stream);
    if (source.channelMask != target.channelMask || source.stride != target.stride)
        return false;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((target.channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& a = from.GetChannel(c);
        const ChannelInfo& b = to.GetChannel(c);
        if (a.offset != b.offset || a.format != b.format || a.dimension != b.dimension)
            return false;
    }
    return true;
}

template<class Indices>
uint32_t HighestCombineIndex(const Indices& indices, uint32_t count)
{
    // Four running maxima, so that the loop does not wait on one.
    uint32_t m0 = 0, m1 = 0, m2 = 0, m3 = 0;
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        m0 = std::max<uint32_t>(m0, indices[i]);
        m1 = std::max<uint32_t>(m1, indices[i + 1]);
        m2 = std::max<uint32_t>(m2, indices[i + 2]);
        m3 = std::max<uint32_t>(m3, indices[i + 3]);
    }
    for (; i < count; ++i)
        m0 = std::max<uint32_t>(m0, indices[i]);
    return std::max(std::max(m0, m1), std::max(m2, m3));
}

// Combined bone indices: a source's bones are looked up by position once known; the first use of a
// bone (by key across sources) appends its bind pose and its origin.
class MeshCombineBoneMap
{
public:
    MeshCombineBoneMap(size_t capacity, std::vector<Matrix4x4f>& poses, std::vector<MeshCombineBone>& bones)
        : m_Poses(poses), m_Bones(bones)
    {
        m_Index.reserve(capacity);
        m_Poses.reserve(capacity);
        m_Bones.reserve(capacity);
    }
    void BeginSource(const MeshCombineSource& source, uint32_t sourceIndex)
    {
        m_Source = &source;
        m_SourceIndex = sourceIndex;
        m_SourcePoses = source.mesh->GetBindposes().data();
        m_CombinedOf.assign(source.boneCount, -1);
    }
    int32_t Map(int32_t b)
    {
        const int32_t known = m_CombinedOf[size_t(b)];
        return known >= 0 ? known : Add(b);
    }

private:
    __attribute__((noinline)) int32_t Add(int32_t b)
    {
        auto [at, added] = m_Index.emplace(m_Source->boneKeys[b], int32_t(m_Index.size()));
        if (added)
        {
            m_Poses.push_back(m_SourcePoses[b]);
            m_Bones.push_back(MeshCombineBone{m_SourceIndex, uint32_t(b)});
        }
        return m_CombinedOf[size_t(b)] = at->second;
    }

    std::unordered_map<const void*, int32_t> m_Index;
    std::vector<int32_t> m_CombinedOf;
    std::vector<Matrix4x4f>& m_Poses;
    std::vector<MeshCombineBone>& m_Bones;
    const MeshCombineSource* m_Source = nullptr;
    const Matrix4x4f* m_SourcePoses = nullptr;
    uint32_t m_SourceIndex = 0;
};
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
    // The mesh keeps its largest bone index until its weights change; the first fault is looked for
    // only when there is one.
    if (!source.mesh->ValidateBoneIndices(int(std::min<int64_t>(limit, std::numeric_limits<int32_t>::max()))))
        for (const BoneInfluence& w : mesh.GetBoneWeights())
            for (int32_t b : w.boneIndex)
                if (b < 0 || b >= limit)
                    return fail(MeshCombineFault::kBoneIndex, b);
    MeshCombineTriangles triangles;
    ReadCombineTriangles(mesh, triangles, true);
    const uint32_t highest = triangles.direct != nullptr ? HighestCombineIndex(triangles.direct, triangles.count)
                                                         : HighestCombineIndex(triangles.converted, triangles.count);
    if (triangles.count != 0 && highest >= n)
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

    // Filled vertex by vertex below, without clearing it first.
    shared.m_Skin.clear();
    shared.m_Skin.reserve(v);
    shared.m_BindPose.clear();
    MeshCombineBoneMap boneMap(poseTotal, shared.m_BindPose, bones);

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
    std::vector<MeshCombineRange> subMeshRange(static_cast<size_t>(subMeshCount));

    MinMaxAABB meshBox;
    std::vector<uint8_t> used;
    uint32_t o = 0;
    for (size_t s = 0; s < count; ++s)
    {
        const MeshCombineSource& source = sources[s];
        const Mesh& mesh = *source.mesh;
        const uint32_t n = MeshCombineVertexCount(mesh);
        const MeshCombineVec3It positions = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat32, 3);
        MinMaxAABB sourceBox;
        const bool block = n != 0 && SameCombineFirstStream(mesh.GetVertexData(), vd);
        if (block)
        {
            const StreamInfo& from = mesh.GetVertexData().GetStream(mesh.GetVertexData().GetChannel(kShaderChannelVertex).stream);
            const StreamInfo& to = vd.GetStream(0);
            std::memcpy(vd.GetDataPtr() + to.offset + size_t(o) * to.stride, mesh.GetVertexData().GetDataPtr() + from.offset,
                        size_t(n) * to.stride);
        }
        const bool numbers = n == 0 || CopyCombinePositions(positions, n, outPosition, !block, o, meshBox, sourceBox);
        if (!block)
        {
            CopyCombineChannel(mesh.GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat32, 3), n, outNormal, o,
                               Vector3f(0, 0, 0));
            CopyCombineChannel(mesh.GetChannelBegin<Vector4f>(kShaderChannelTangent, kChannelFormatFloat32, 4), n, outTangent, o,
                               Vector4f(0, 0, 0, 0));
        }
        for (int set = 0; set < 2; ++set)
        {
            if (outUv[set].at == nullptr)
                continue;
            MeshCombineUv uv;
            const bool has = ReadCombineUv(mesh, set, uv);
            const float su = source.uvTransform[set][0], ou = source.uvTransform[set][1];
            const float sv = source.uvTransform[set][2], ov = source.uvTransform[set][3];
            if (has)
                for (uint32_t i = 0; i < n; ++i)
                {
                    const Vector2f in = uv.Get(i);
                    outUv[set].Vertex<Vector2f>(o + i) = Vector2f(ou + su * in.x, ov + sv * in.y);
                }
            else
                for (uint32_t i = 0; i < n; ++i)
                    outUv[set].Vertex<Vector2f>(o + i) = Vector2f(0, 0);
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

        // Bone weights, in first-use order of their bones.
        boneMap.BeginSource(source, uint32_t(s));
        const BoneInfluence* weights = mesh.GetBoneWeights().data();
        for (uint32_t i = 0; i < n; ++i)
        {
            const BoneInfluence& in = weights[i];
            BoneInfluence& out = shared.m_Skin.emplace_back();
            std::memcpy(out.weight, in.weight, sizeof(in.weight));
            const int32_t b0 = boneMap.Map(in.boneIndex[0]);
            const int32_t b1 = boneMap.Map(in.boneIndex[1]);
            const int32_t b2 = boneMap.Map(in.boneIndex[2]);
            const int32_t b3 = boneMap.Map(in.boneIndex[3]);
            out.boneIndex[0] = b0;
            out.boneIndex[1] = b1;
            out.boneIndex[2] = b2;
            out.boneIndex[3] = b3;
        }

        if (source.targetSubMesh >= 0)
        {
            const size_t k = size_t(source.targetSubMesh);
            const MeshCombineTriangles& t = triangles[s];
            uint16_t* out = indexOut + subMeshes[k].firstByte / 2 + subMeshFill[k];
            used.assign(n, 0);
            if (t.direct != nullptr)
                CopyCombineIndices(t.direct, t.count, o, out, used.data());
            else
                CopyCombineIndices(t.converted, t.count, o, out, used.data());
            subMeshFill[k] += t.count;
            // The lowest and highest index are the first and last vertex named.
            MeshCombineRange& range = subMeshRange[k];
            const auto first = std::find(used.begin(), used.end(), uint8_t(1));
            if (first != used.end())
            {
                const auto last = std::find(used.rbegin(), used.rend(), uint8_t(1));
                range.lowest = std::min(range.lowest, o + uint32_t(first - used.begin()));
                range.highest = std::max(range.highest, o + uint32_t(used.rend() - last) - 1);
            }
            // The sub-mesh's box grows by the vertices its triangles name. Min and max of numbers do
            // not depend on the order (but for the sign of a zero): a source that uses all its
            // vertices gives its own box, another its named vertices in vertex order.
            MinMaxAABB& box = subMeshRange[k].box;
            if (!numbers)
            {
                if (t.direct != nullptr)
                    GrowCombineBoxByIndex(t.direct, t.count, positions, box);
                else
                    GrowCombineBoxByIndex(t.converted, t.count, positions, box);
            }
            else if (t.count != 0 && std::find(used.begin(), used.end(), uint8_t(0)) == used.end())
            {
                MeshCombineBox grown(box);
                grown.lx = grown.lx < sourceBox.m_Min.x ? grown.lx : sourceBox.m_Min.x;
                grown.ly = grown.ly < sourceBox.m_Min.y ? grown.ly : sourceBox.m_Min.y;
                grown.lz = grown.lz < sourceBox.m_Min.z ? grown.lz : sourceBox.m_Min.z;
                grown.hx = grown.hx > sourceBox.m_Max.x ? grown.hx : sourceBox.m_Max.x;
                grown.hy = grown.hy > sourceBox.m_Max.y ? grown.hy : sourceBox.m_Max.y;
                grown.hz = grown.hz > sourceBox.m_Max.z ? grown.hz : sourceBox.m_Max.z;
                grown.StoreTo(box);
            }
            else if (t.count != 0)
                GrowCombineBoxByMark(used, positions, box);
        }
        o += n;
    }

    const AABB zero(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    for (int32_t k = 0; k < subMeshCount; ++k)
    {
        SubMesh& sm = subMeshes[size_t(k)];
        if (sm.indexCount == 0)
            continue;
        const MeshCombineRange& range = subMeshRange[size_t(k)];
        sm.firstVertex = range.lowest;
        sm.vertexCount = range.highest - range.lowest + 1;
        sm.localAABB = range.box.IsValid() ? MinMaxToAABB(range.box) : zero;
    }
    target.ClearSkinCaches();
    target.SyncColorOrder(true);
    target.SetChannelsDirty(channels, true);
    target.SetBounds(v == 0 || !meshBox.IsValid() ? zero : MinMaxToAABB(meshBox));
    return true;
}
