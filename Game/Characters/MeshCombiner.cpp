#include "Game/Characters/MeshCombiner.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace Game
{
using System::Ref;
using ZorvoEngine::BoneWeight;
using ZorvoEngine::Bounds;
using ZorvoEngine::Matrix4x4;
using ZorvoEngine::Rect;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;

const Rect AtlasPartSet::kPartRects[1][kSlotCount] = {
    {Rect::Make(268, 0, 244, 512), Rect::Make(0, 351.5f, 268, 160.5f), Rect::Make(0, 194, 268, 157.5f),
     Rect::Make(0, 0, 268, 194)},
};

void AtlasPartSet::Set(int32_t row, int32_t width, int32_t height)
{
    layoutRow = row;
    atlasWidth = width;
    atlasHeight = height;
}

void AtlasPartSet::ApplyLayout()
{
    Set(0, 512, 512);
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        if (!IsDead(parts[slot].Get()))
            parts[slot]->atlasRect = kPartRects[0][slot];
}

int32_t BoneRemapper::Lookup(int32_t boneId) const
{
    if (boneId < 0 || boneId >= kMaxBones)
        return -1;
    return static_cast<int32_t>(m_IndexMap[boneId]) - 1;
}

int32_t BoneRemapper::Add(int32_t boneId)
{
    m_BoneIds.push_back(boneId);
    if (boneId < 0 || boneId >= kMaxBones)
        return -1;
    m_IndexMap[boneId] = static_cast<uint8_t>(m_BoneIds.size());
    return static_cast<int32_t>(m_BoneIds.size()) - 1;
}

namespace MeshCombiner
{
void RemapUVs(const Vector2* source, int32_t destinationStart, int32_t count, Vector2* destination,
              const UVScaleOffset& transform)
{
    for (int32_t i = 0; i < count; ++i)
        destination[destinationStart + i] = UVScaleOffset::Apply(transform, source[i]);
}

void OffsetTriangles(const int32_t* source, int32_t sourceStart, int32_t* destination, int32_t destinationStart,
                     int32_t count, int32_t vertexOffset)
{
    for (int32_t i = 0; i < count; ++i)
        destination[destinationStart + i] = source[sourceStart + i] + vertexOffset;
}

int32_t RemapBoneIndex(int32_t localIndex, const IntList& partBoneIds, const MatrixArray& partBindPoses,
                       BoneRemapper& remapper, MatrixList& bindPoses)
{
    const int32_t id = partBoneIds[localIndex];
    const int32_t mapped = remapper.Lookup(id);
    if (mapped >= 0)
        return mapped;
    const int32_t combined = remapper.Add(id);
    bindPoses.push_back(partBindPoses[localIndex]);
    return combined;
}

BoneWeight RemapBoneWeight(const BoneWeight& source, const IntList& partBoneIds, const MatrixArray& partBindPoses,
                           BoneRemapper& remapper, MatrixList& bindPoses)
{
    BoneWeight w = source;
    w.boneIndex0 = RemapBoneIndex(source.boneIndex0, partBoneIds, partBindPoses, remapper, bindPoses);
    w.boneIndex1 = RemapBoneIndex(source.boneIndex1, partBoneIds, partBindPoses, remapper, bindPoses);
    w.boneIndex2 = RemapBoneIndex(source.boneIndex2, partBoneIds, partBindPoses, remapper, bindPoses);
    w.boneIndex3 = RemapBoneIndex(source.boneIndex3, partBoneIds, partBindPoses, remapper, bindPoses);
    return w;
}

void RemapBoneWeights(const BoneWeight* source, int32_t sourceStart, BoneWeight* destination, int32_t destinationStart,
                      int32_t count, const IntList& partBoneIds, const MatrixArray& partBindPoses, BoneRemapper& remapper,
                      MatrixList& bindPoses)
{
    for (int32_t i = 0; i < count; ++i)
        destination[destinationStart + i] =
            RemapBoneWeight(source[sourceStart + i], partBoneIds, partBindPoses, remapper, bindPoses);
}

namespace
{
struct CombinePartInfo
{
    Ref<ZorvoEngine::Mesh> mesh;
    Bounds bounds{};
    UVScaleOffset uvTransform;
    Ref<IntList> boneIds;
    // Read once during the checks and reused for the writes.
    Ref<System::Array<Vector3>> vertices, normals;
    Ref<System::Array<Vector2>> uv;
    Ref<System::Array<BoneWeight>> weights;
    Ref<MatrixArray> bindPoses;
    Ref<System::Array<int32_t>> triangles;
};

template<class A>
int32_t MeshCombinerLength(const A& array)
{
    return array.Get() == nullptr ? 0 : array->GetLength();
}

bool MeshCombinerCheck(const CombinePartInfo& p, int32_t slot, std::string& error)
{
    const int32_t n = MeshCombinerLength(p.vertices);
    const auto fail = [&](const std::string& why) {
        error = "part " + std::to_string(slot) + ": " + why;
        return false;
    };
    if (p.boneIds.Get() == nullptr)
        return fail("no bone list");
    if (MeshCombinerLength(p.normals) != n || MeshCombinerLength(p.uv) != n || MeshCombinerLength(p.weights) != n)
        return fail("normals, UVs or weights differ from the " + std::to_string(n) + " vertices");
    const int32_t boneCount = p.boneIds->get_Count();
    const int32_t poseCount = MeshCombinerLength(p.bindPoses);
    for (const BoneWeight& w : *p.weights)
        for (int32_t local : {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3})
        {
            if (local < 0 || local >= boneCount || local >= poseCount)
                return fail("bone index " + std::to_string(local) + " beyond its bones or bind poses");
            const int32_t id = (*p.boneIds)[local];
            if (id < 0 || id >= BoneRemapper::kMaxBones)
                return fail("bone id " + std::to_string(id) + " outside 0-63");
        }
    for (int32_t index : *p.triangles)
        if (index < 0 || index >= n)
            return fail("triangle index " + std::to_string(index) + " beyond its vertices");
    return true;
}
} // namespace

CombineResult Combine(const AtlasPartSet& parts, const Ref<ZorvoEngine::Mesh>& target, bool fixedBounds)
{
    CombineResult result;
    if (IsDead(target.Get()))
    {
        ErrorString("Parts cannot be combined without a target mesh.");
        return result;
    }
    std::array<CombinePartInfo, AtlasPartSet::kSlotCount> info;
    const float su = 1.0f / static_cast<float>(parts.atlasWidth);
    const float sv = 1.0f / static_cast<float>(parts.atlasHeight);
    for (int32_t slot = 0; slot < AtlasPartSet::kSlotCount; ++slot)
    {
        const Ref<SkinnedPartAsset>& part = parts.parts[slot];
        if (IsDead(part.Get()))
            continue;
        CombinePartInfo& p = info[slot];
        p.mesh = part->mesh;
        p.bounds = part->bounds;
        p.boneIds = part->boneIndices;
        const Rect r = part->atlasRect;
        p.uvTransform = UVScaleOffset(r.m_Width * su, r.m_XMin * su, r.m_Height * sv, r.m_YMin * sv);
    }

    // First pass: sizes and boxes, with every part checked before anything is written.
    int64_t vertexCount = 0, indexCount = 0;
    Bounds meshBox{}, partBox{};
    for (int32_t slot = 0; slot < AtlasPartSet::kSlotCount; ++slot)
    {
        CombinePartInfo& p = info[slot];
        if (IsDead(p.mesh.Get()))
            continue;
        p.vertices = p.mesh->get_vertices();
        p.normals = p.mesh->get_normals();
        p.uv = p.mesh->get_uv();
        p.weights = p.mesh->get_boneWeights();
        p.bindPoses = p.mesh->get_bindposes();
        p.triangles = p.mesh->get_triangles();
        std::string error;
        if (!MeshCombinerCheck(p, slot, error))
        {
            ErrorString("Parts cannot be combined: " + error + ".");
            return result;
        }
        vertexCount += MeshCombinerLength(p.vertices);
        indexCount += MeshCombinerLength(p.triangles);
        meshBox.Encapsulate(p.mesh->get_bounds());
        partBox.Encapsulate(p.bounds);
    }
    if (vertexCount > 65535)
    {
        ErrorString("Parts cannot be combined: " + std::to_string(vertexCount) + " vertices are more than 65535.");
        return result;
    }

    const int32_t v = static_cast<int32_t>(vertexCount);
    auto vertices = System::Array<Vector3>::New(v);
    auto normals = System::Array<Vector3>::New(v);
    auto weights = System::Array<BoneWeight>::New(v);
    auto uvs = System::Array<Vector2>::New(v);
    auto triangles = System::Array<int32_t>::New(static_cast<int32_t>(indexCount));
    BoneRemapper remapper;
    MatrixList bindPoses;
    bindPoses.reserve(BoneRemapper::kMaxBones);

    int32_t vertexOffset = 0, triangleOffset = 0;
    for (const CombinePartInfo& p : info)
    {
        if (IsDead(p.mesh.Get()))
            continue;
        const int32_t n = p.vertices->GetLength();
        RemapBoneWeights(p.weights->Data(), 0, weights->Data(), vertexOffset, n, *p.boneIds, *p.bindPoses, remapper,
                         bindPoses);
        std::copy(p.vertices->begin(), p.vertices->end(), vertices->Data() + vertexOffset);
        std::copy(p.normals->begin(), p.normals->end(), normals->Data() + vertexOffset);
        RemapUVs(p.uv->Data(), vertexOffset, n, uvs->Data(), p.uvTransform);
        const int32_t count = p.triangles->GetLength();
        OffsetTriangles(p.triangles->Data(), 0, triangles->Data(), triangleOffset, count, vertexOffset);
        triangleOffset += count;
        vertexOffset += n;
    }

    auto poses = MatrixArray::New(static_cast<int32_t>(bindPoses.size()));
    std::copy(bindPoses.begin(), bindPoses.end(), poses->Data());
    target->set_vertices(vertices);
    target->set_boneWeights(weights);
    target->set_bindposes(poses);
    target->set_normals(normals);
    target->set_uv(uvs);
    target->set_subMeshCount(1);
    target->set_triangles(triangles);
    target->set_bounds(meshBox);

    result.mesh = target;
    result.boneIds = remapper.ToArray();
    result.bounds = fixedBounds ? Bounds{Vector3{0, 0, 0}, Vector3{5, 5, 5}} : partBox;
    return result;
}
} // namespace MeshCombiner
} // namespace Game
