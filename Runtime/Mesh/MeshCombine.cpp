#include "Runtime/Mesh/MeshCombine.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// UV pairs scaled and moved: (ou + su * u, ov + sv * v), a product then a sum as in the scalar form.
// Where both sides hold the pairs one after another, two pairs at a time.
void TransformCombineUv(const uint8_t* in, uint32_t inStride, uint8_t* out, uint32_t outStride, uint32_t n, float su, float ou,
                        float sv, float ov)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    if (inStride == sizeof(Vector2f) && outStride == sizeof(Vector2f))
    {
        const __m128 scale = _mm_setr_ps(su, sv, su, sv), offset = _mm_setr_ps(ou, ov, ou, ov);
        for (; i + 2 <= n; i += 2)
        {
            const __m128 p = _mm_loadu_ps(reinterpret_cast<const float*>(in + size_t(i) * 8));
            _mm_storeu_ps(reinterpret_cast<float*>(out + size_t(i) * 8), _mm_add_ps(offset, _mm_mul_ps(scale, p)));
        }
    }
#endif
    for (; i < n; ++i)
    {
        Vector2f p;
        std::memcpy(&p, in + size_t(i) * inStride, sizeof(p));
        const Vector2f q(ou + su * p.x, ov + sv * p.y);
        std::memcpy(out + size_t(i) * outStride, &q, sizeof(q));
    }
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

// The hot loops keep their running boxes and ranges in locals: the vertex stores go through byte
// addresses, which would otherwise make the compiler keep them in memory. The comparisons are those
// of MinMaxAABB::Encapsulate (running < point ? running : point, point > running likewise), one
// point after the other: with SSE a point's three coordinates are one register, and MINPS/MAXPS
// take their second operand unless the first compares below (above) it, which is that comparison
// lane by lane, not-a-number and the sign of a zero included.
#if defined(__SSE2__)
struct MeshCombineBox
{
    __m128 low, high, odd = _mm_setzero_ps();
    explicit MeshCombineBox(const MinMaxAABB& b)
        : low(_mm_setr_ps(b.m_Min.x, b.m_Min.y, b.m_Min.z, 0)), high(_mm_setr_ps(b.m_Max.x, b.m_Max.y, b.m_Max.z, 0))
    {
    }
    static __m128 Load(const uint8_t* at)
    {
        // Twelve bytes: eight and four, so that nothing past the point is read.
        // An unaligned 64-bit load: the point's floats need only their own alignment.
        const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
        return _mm_movelh_ps(xy, _mm_load_ss(reinterpret_cast<const float*>(at + 8)));
    }
    void Add(__m128 p)
    {
        low = _mm_min_ps(low, p);
        high = _mm_max_ps(high, p);
        odd = _mm_or_ps(odd, _mm_cmpunord_ps(p, p));
    }
    void Add(const uint8_t* at) { Add(Load(at)); }
    // A point with at least four bytes after it that may be read; the fourth lane is ignored.
    void AddWide(const uint8_t* at) { Add(_mm_loadu_ps(reinterpret_cast<const float*>(at))); }
    void Add(const MinMaxAABB& b)
    {
        low = _mm_min_ps(low, _mm_setr_ps(b.m_Min.x, b.m_Min.y, b.m_Min.z, 0));
        high = _mm_max_ps(high, _mm_setr_ps(b.m_Max.x, b.m_Max.y, b.m_Max.z, 0));
    }
    bool Numbers() const { return (_mm_movemask_ps(odd) & 7) == 0; }
    void StoreTo(MinMaxAABB& b) const
    {
        alignas(16) float l[4], h[4];
        _mm_store_ps(l, low);
        _mm_store_ps(h, high);
        b.m_Min = Vector3f(l[0], l[1], l[2]);
        b.m_Max = Vector3f(h[0], h[1], h[2]);
    }
};
#else
struct MeshCombineBox
{
    float lx, ly, lz, hx, hy, hz;
    bool numbers = true;
    explicit MeshCombineBox(const MinMaxAABB& b)
        : lx(b.m_Min.x), ly(b.m_Min.y), lz(b.m_Min.z), hx(b.m_Max.x), hy(b.m_Max.y), hz(b.m_Max.z)
    {
    }
    void Add(float x, float y, float z)
    {
        lx = lx < x ? lx : x;
        ly = ly < y ? ly : y;
        lz = lz < z ? lz : z;
        hx = hx > x ? hx : x;
        hy = hy > y ? hy : y;
        hz = hz > z ? hz : z;
    }
    void Add(const uint8_t* at)
    {
        // Three loads of one float each: a single 12-byte copy goes through the stack.
        float x, y, z;
        std::memcpy(&x, at, 4);
        std::memcpy(&y, at + 4, 4);
        std::memcpy(&z, at + 8, 4);
        Add(x, y, z);
        numbers &= (x == x) & (y == y) & (z == z);
    }
    void AddWide(const uint8_t* at) { Add(at); }
    void Add(const MinMaxAABB& b)
    {
        lx = lx < b.m_Min.x ? lx : b.m_Min.x;
        ly = ly < b.m_Min.y ? ly : b.m_Min.y;
        lz = lz < b.m_Min.z ? lz : b.m_Min.z;
        hx = hx > b.m_Max.x ? hx : b.m_Max.x;
        hy = hy > b.m_Max.y ? hy : b.m_Max.y;
        hz = hz > b.m_Max.z ? hz : b.m_Max.z;
    }
    bool Numbers() const { return numbers; }
    void StoreTo(MinMaxAABB& b) const
    {
        b.m_Min = Vector3f(lx, ly, lz);
        b.m_Max = Vector3f(hx, hy, hz);
    }
};
#endif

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
    MeshCombineBox own(sourceBox);
    const uint8_t* from = in.pointer;
    if (copy)
    {
        uint8_t* to = out.at + size_t(o) * out.stride;
        for (uint32_t i = 0; i < n; ++i, from += in.stride, to += out.stride)
        {
            std::memcpy(to, from, sizeof(Vector3f));
            own.Add(from);
        }
    }
    else if (in.stride >= 16)
        // Copied as a block: the positions lead their vertices, as in the combined mesh's stream.
        for (uint32_t i = 0; i < n; ++i, from += in.stride)
            own.AddWide(from);
    else
        for (uint32_t i = 0; i < n; ++i, from += in.stride)
            own.Add(from);
    own.StoreTo(sourceBox);
    // Grown from empty, the source's box holds, coordinate by coordinate, the last point equal to
    // the lowest (highest); grown from the mesh's box, the comparisons end on that point too unless
    // the mesh's box is lower (higher) still. So with numbers only the mesh's box grows by the
    // source's box; otherwise by the points again, in order.
    MeshCombineBox all(meshBox);
    if (own.Numbers())
        all.Add(sourceBox);
    else
        for (uint32_t i = 0; i < n; ++i)
            all.Add(in.pointer + size_t(i) * in.stride);
    all.StoreTo(meshBox);
    return own.Numbers();
}

// The source's indices moved by o into out (eight at a time with SSE2).
void CopyCombineIndices(const uint16_t* indices, uint32_t count, uint32_t o, uint16_t* out)
{
    const uint16_t offset = uint16_t(o);
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i add = _mm_set1_epi16(int16_t(offset));
    for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), add));
#endif
    for (; i < count; ++i)
        out[i] = uint16_t(indices[i] + offset);
}

void CopyCombineIndices(const uint32_t* indices, uint32_t count, uint32_t o, uint16_t* out)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = uint16_t(indices[i] + o);
}

// Marks the source's vertices the indices name.
template<class Index>
void MarkCombineIndices(const Index* indices, uint32_t count, uint8_t* used)
{
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        used[indices[i]] = 1;
        used[indices[i + 1]] = 1;
        used[indices[i + 2]] = 1;
        used[indices[i + 3]] = 1;
    }
    for (; i < count; ++i)
        used[indices[i]] = 1;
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

// The highest index. SSE2 has no unsigned sixteen-bit maximum: the indices are compared as signed
// numbers with the top bit turned over, which keeps their order.
uint32_t HighestCombineIndex(const uint16_t* indices, uint32_t count)
{
    uint32_t i = 0;
    uint16_t m = 0;
#if defined(__SSE2__)
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    __m128i high = flip; // 0 turned over
    for (; i + 8 <= count; i += 8)
        high = _mm_max_epi16(high, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), flip));
    high = _mm_max_epi16(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(1, 0, 3, 2)));
    high = _mm_max_epi16(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(2, 3, 0, 1)));
    high = _mm_max_epi16(high, _mm_shufflelo_epi16(high, _MM_SHUFFLE(2, 3, 0, 1)));
    m = uint16_t(_mm_cvtsi128_si32(high) ^ 0x8000);
#endif
    for (; i < count; ++i)
        m = indices[i] > m ? indices[i] : m;
    return m;
}

uint32_t HighestCombineIndex(const std::vector<uint32_t>& indices, uint32_t count)
{
    uint32_t m = 0;
    for (uint32_t i = 0; i < count; ++i)
        m = indices[i] > m ? indices[i] : m;
    return m;
}

// Writes the weights with their bone indices looked up, from the first on, until a vertex names a
// bone the table does not know yet (a negative entry): returns that vertex, or n.
uint32_t RemapKnownCombineBones(const BoneInfluence* in, BoneInfluence* out, uint32_t n, const int32_t* table)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        const int32_t* b = in[i].boneIndex;
        const int32_t c0 = table[b[0]], c1 = table[b[1]], c2 = table[b[2]], c3 = table[b[3]];
        if ((c0 | c1 | c2 | c3) < 0)
            return i;
        std::memcpy(out[i].weight, in[i].weight, sizeof(in[i].weight));
        int32_t* to = out[i].boneIndex;
        to[0] = c0;
        to[1] = c1;
        to[2] = c2;
        to[3] = c3;
    }
    return n;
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
    // n weights appended with their bone indices looked up; the first vertex to name a bone not met
    // yet takes its slots in order.
    void Remap(const BoneInfluence* weights, uint32_t n, std::vector<BoneInfluence>& out)
    {
        const size_t at = out.size();
        out.resize(at + n);
        BoneInfluence* w = out.data() + at;
        const int32_t* table = m_CombinedOf.data();
        for (uint32_t i = RemapKnownCombineBones(weights, w, n, table); i < n;
             i += 1 + RemapKnownCombineBones(weights + i + 1, w + i + 1, n - i - 1, table))
        {
            w[i] = weights[i];
            for (int32_t& b : w[i].boneIndex)
                b = Map(b);
        }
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
                TransformCombineUv(uv.at, uv.stride, outUv[set].at + size_t(o) * outUv[set].stride, outUv[set].stride, n,
                                   su, ou, sv, ov);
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

        // Bone weights, in first-use order of their bones: the source's weights copied as one block,
        // then their bone indices looked up, one test per vertex for a bone not yet met.
        boneMap.BeginSource(source, uint32_t(s));
        const BoneInfluence* weights = mesh.GetBoneWeights().data();
        boneMap.Remap(weights, n, shared.m_Skin);

        if (source.targetSubMesh >= 0)
        {
            const size_t k = size_t(source.targetSubMesh);
            const MeshCombineTriangles& t = triangles[s];
            const uint32_t* converted = t.converted.data();
            uint16_t* out = indexOut + subMeshes[k].firstByte / 2 + subMeshFill[k];
            subMeshFill[k] += t.count;
            MeshCombineRange& range = subMeshRange[k];
            MinMaxAABB& box = range.box;
            if (t.count != 0)
            {
                if (t.direct != nullptr)
                    CopyCombineIndices(t.direct, t.count, o, out);
                else
                    CopyCombineIndices(converted, t.count, o, out);
                used.assign(n, 0);
                if (t.direct != nullptr)
                    MarkCombineIndices(t.direct, t.count, used.data());
                else
                    MarkCombineIndices(converted, t.count, used.data());
                // The lowest and highest index are the first and last vertex named.
                const bool all = std::memchr(used.data(), 0, n) == nullptr;
                const auto* first = static_cast<const uint8_t*>(all ? used.data() : std::memchr(used.data(), 1, n));
                const auto* last = static_cast<const uint8_t*>(all ? used.data() + n - 1 : memrchr(used.data(), 1, n));
                range.lowest = std::min(range.lowest, o + uint32_t(first - used.data()));
                range.highest = std::max(range.highest, o + uint32_t(last - used.data()));
                // The sub-mesh's box grows by the vertices its triangles name. Min and max of numbers
                // do not depend on the order (but for the sign of a zero): a source that uses all its
                // vertices gives its own box, another its named vertices in vertex order.
                if (!numbers)
                {
                    if (t.direct != nullptr)
                        GrowCombineBoxByIndex(t.direct, t.count, positions, box);
                    else
                        GrowCombineBoxByIndex(converted, t.count, positions, box);
                }
                else
                {
                    if (all)
                    {
                        MeshCombineBox grown(box);
                        grown.Add(sourceBox);
                        grown.StoreTo(box);
                    }
                    else
                        GrowCombineBoxByMark(used, positions, box);
                }
            }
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
