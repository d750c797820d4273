#include "Game/Utilities/SkinnedMeshCombiner.h"

#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game::UMAUtility
{
using System::Array;
using System::Ref;
using System::String;
using ZorvoEngine::BoneWeight;
using ZorvoEngine::Color;
using ZorvoEngine::Color32;
using ZorvoEngine::Matrix4x4;
using ZorvoEngine::Mesh;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;
using ZorvoEngine::Vector4;

namespace
{
bool SkinCombineDead(const System::Object* o)
{
    if (o == nullptr)
        return true;
    const auto* engineObject = dynamic_cast<const ZorvoEngine::Object*>(o);
    return engineObject != nullptr && !const_cast<ZorvoEngine::Object*>(engineObject)->IsAliveForEquality();
}

Ref<String> SkinCombineNameOf(const TransformRef& t) { return t->get_gameObject()->get_name(); }

template<class A>
int32_t SkinCombineLength(const A& a)
{
    return a.Get() == nullptr ? 0 : a->GetLength();
}

// Walks up from the bone until a transform named like the root (or the reserved name) is met.
bool SkinCombineReachesRoot(TransformRef bone, const Ref<String>& rootName, bool reservedCounts)
{
    const Ref<String> reserved = String::New(SkinnedMeshCombiner::kRootBoneName);
    while (!SkinCombineDead(bone.Get()))
    {
        const Ref<String> name = SkinCombineNameOf(bone);
        if (name == rootName || (reservedCounts && name == reserved))
            return true;
        bone = bone->get_parent();
    }
    return false;
}

struct SkinCombineSourceArrays
{
    Ref<Array<Vector3>> vertices, normals;
    Ref<Array<Vector4>> tangents;
    Ref<Array<Vector2>> uv, uv2;
    Ref<Array<Color>> colors;
    Ref<Array<Color32>> colors32;
    Ref<Array<BoneWeight>> weights;
    Ref<Array<Matrix4x4>> bindPoses;
    Ref<Array<int32_t>> triangles;
};

bool SkinCombineCheck(const CombineSource& s, size_t at, const SkinCombineSourceArrays& a, const TransformRef& root,
                      std::string& error)
{
    const auto fail = [&](const std::string& why) {
        error = "source " + std::to_string(at) + ": " + why;
        return false;
    };
    const int32_t n = SkinCombineLength(a.vertices);
    const int32_t boneCount = SkinCombineLength(s.bones);
    if (SkinCombineLength(a.weights) != n)
        return fail("not one bone weight per vertex");
    for (int32_t length : {SkinCombineLength(a.normals), SkinCombineLength(a.tangents), SkinCombineLength(a.uv),
                           SkinCombineLength(a.uv2), SkinCombineLength(a.colors), SkinCombineLength(a.colors32)})
        if (length != 0 && length != n)
            return fail("a vertex attribute differs from the " + std::to_string(n) + " vertices");
    for (int32_t i = 0; i < boneCount; ++i)
        if (SkinCombineDead((*s.bones)[i].Get()))
            return fail("bone " + std::to_string(i) + " is missing");
    const int32_t limit = std::min(boneCount, SkinCombineLength(a.bindPoses));
    for (const BoneWeight& w : *a.weights)
        for (int32_t b : {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3})
            if (b < 0 || b >= limit)
                return fail("bone index " + std::to_string(b) + " beyond its bones or bind poses");
    for (int32_t index : *a.triangles)
        if (index < 0 || index >= n)
            return fail("triangle index " + std::to_string(index) + " beyond its vertices");
    if (!SkinCombineDead(root.Get()))
    {
        const Ref<String> rootName = SkinCombineNameOf(root);
        for (int32_t i = 0; i < boneCount; ++i)
            if (!SkinCombineReachesRoot((*s.bones)[i], rootName, true))
                return fail("bone " + SkinCombineNameOf((*s.bones)[i])->ToUtf8() + " has no ancestor named like the root");
    }
    return true;
}

template<class T>
void SkinCombineCopyOrFill(const Ref<Array<T>>& out, const Ref<Array<T>>& source, int32_t offset, int32_t n, T fill)
{
    if (out.Get() == nullptr)
        return;
    if (SkinCombineLength(source) > 0)
        std::copy(source->begin(), source->end(), out->Data() + offset);
    else
        std::fill(out->Data() + offset, out->Data() + offset + n, fill);
}
} // namespace

namespace SkinnedMeshCombiner
{
void TransformUVs(const Vector2* source, int32_t count, Vector2* destination, int32_t offset, const UVScaleOffset& t)
{
    for (int32_t i = 0; i < count; ++i)
        destination[offset + i] = UVScaleOffset::Apply(t, source[i]);
}

void TransformUVsByIndex(const Vector2* source, const std::vector<int32_t>& indices, Vector2* destination, int32_t offset,
                         const UVScaleOffset& t)
{
    for (int32_t k : indices)
        destination[offset + k] = UVScaleOffset::Apply(t, source[k]);
}

void CopyTriangles(const int32_t* source, int32_t count, int32_t* destination, int32_t offset, int32_t vertexOffset)
{
    for (int32_t i = 0; i < count; ++i)
        destination[offset + i] = source[i] + vertexOffset;
}

std::vector<Color32> ConvertColors(const std::vector<Color>& colors)
{
    std::vector<Color32> out;
    out.reserve(colors.size());
    const auto byte = [](float c) { return static_cast<uint8_t>(static_cast<int32_t>(std::nearbyint(c * 255.0f)) & 0xFF); };
    for (const Color& c : colors)
        out.push_back(Color32{byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
    return out;
}

TransformRef MapBone(const TransformRef& bone, const TransformRef& root, BoneMap& cache)
{
    auto found = cache.find(bone.Get());
    if (found != cache.end())
        return found->second;
    const Ref<String> name = SkinCombineNameOf(bone);
    TransformRef mapped;
    if (name == String::New(kRootBoneName) || name == SkinCombineNameOf(root))
        mapped = root;
    else
    {
        TransformRef parent = MapBone(bone->get_parent(), root, cache);
        const int32_t count = parent->get_childCount();
        for (int32_t i = 0; i < count && mapped.Get() == nullptr; ++i)
        {
            TransformRef child = parent->GetChild(i);
            if (SkinCombineNameOf(child) == name)
                mapped = child;
        }
        if (mapped.Get() == nullptr)
        {
            Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(name);
            mapped = go->get_transform();
            mapped->SetParent(parent, false);
            mapped->set_localPosition(bone->get_localPosition());
            mapped->set_localRotation(bone->get_localRotation());
            mapped->set_localScale(bone->get_localScale());
        }
    }
    cache[bone.Get()] = mapped;
    return mapped;
}

TransformArrayRef MapBones(const TransformRef& root, const TransformArrayRef& bones, BoneMap& cache)
{
    TransformArrayRef out = Array<TransformRef>::New(bones->GetLength());
    for (int32_t i = 0; i < bones->GetLength(); ++i)
        (*out)[i] = MapBone((*bones)[i], root, cache);
    return out;
}

SkinCombineResult Combine(const std::vector<CombineSource>& sources, const TransformRef& rootBone)
{
    SkinCombineResult result;
    std::vector<SkinCombineSourceArrays> arrays(sources.size());
    int32_t subMeshes = 1;
    int64_t vertexCount = 0;
    int32_t poseCount = 0;
    bool hasNormals = false, hasTangents = false, hasUV = false, hasUV2 = false, hasColors = false, hasColors32 = false;
    for (size_t at = 0; at < sources.size(); ++at)
    {
        const CombineSource& s = sources[at];
        if (SkinCombineDead(s.mesh.Get()) || s.bones.Get() == nullptr)
        {
            ErrorString("Skinned meshes cannot be combined: source " + std::to_string(at) + " has no mesh or no bones.");
            return result;
        }
        if (s.mesh->get_subMeshCount() != 1)
            LogString("A combined skinned mesh has " + std::to_string(s.mesh->get_subMeshCount()) +
                      " sub-meshes; only its first is used.");
        subMeshes = std::max(subMeshes, s.targetSubMesh + 1);
        SkinCombineSourceArrays& a = arrays[at];
        a.vertices = s.mesh->get_vertices();
        a.normals = s.mesh->get_normals();
        a.tangents = s.mesh->get_tangents();
        a.uv = s.mesh->get_uv();
        a.uv2 = s.mesh->get_uv2();
        a.colors = s.mesh->get_colors();
        a.colors32 = s.mesh->get_colors32();
        a.weights = s.mesh->get_boneWeights();
        a.bindPoses = s.mesh->get_bindposes();
        a.triangles = s.mesh->GetTriangles(0);
        std::string error;
        if (!SkinCombineCheck(s, at, a, rootBone, error))
        {
            ErrorString("Skinned meshes cannot be combined: " + error + ".");
            return result;
        }
        vertexCount += SkinCombineLength(a.vertices);
        poseCount += SkinCombineLength(a.bindPoses);
        hasNormals |= SkinCombineLength(a.normals) > 0;
        hasTangents |= SkinCombineLength(a.tangents) > 0;
        hasUV |= SkinCombineLength(a.uv) > 0;
        hasUV2 |= SkinCombineLength(a.uv2) > 0;
        hasColors |= SkinCombineLength(a.colors) > 0;
        hasColors32 |= SkinCombineLength(a.colors32) > 0;
    }
    if (vertexCount > 65535)
    {
        ErrorString("Skinned meshes cannot be combined: " + std::to_string(vertexCount) + " vertices are more than 65535.");
        return result;
    }

    std::vector<int32_t> triangleCounts(static_cast<size_t>(subMeshes), 0);
    for (size_t at = 0; at < sources.size(); ++at)
        if (sources[at].targetSubMesh >= 0)
            triangleCounts[static_cast<size_t>(sources[at].targetSubMesh)] += SkinCombineLength(arrays[at].triangles);

    const int32_t v = static_cast<int32_t>(vertexCount);
    auto vertices = Array<Vector3>::New(v);
    auto weights = Array<BoneWeight>::New(v);
    Ref<Array<Vector3>> normals = hasNormals ? Array<Vector3>::New(v) : nullptr;
    Ref<Array<Vector4>> tangents = hasTangents ? Array<Vector4>::New(v) : nullptr;
    Ref<Array<Vector2>> uv = hasUV ? Array<Vector2>::New(v) : nullptr;
    Ref<Array<Vector2>> uv2 = hasUV2 ? Array<Vector2>::New(v) : nullptr;
    Ref<Array<Color>> colors = hasColors && !hasColors32 ? Array<Color>::New(v) : nullptr;
    Ref<Array<Color32>> colors32 = hasColors32 ? Array<Color32>::New(v) : nullptr;
    std::vector<Ref<Array<int32_t>>> triangles;
    for (int32_t count : triangleCounts)
        triangles.push_back(Array<int32_t>::New(count));
    std::vector<int32_t> triangleFill(static_cast<size_t>(subMeshes), 0);

    std::unordered_map<Transform*, int32_t> boneIndex;
    boneIndex.reserve(static_cast<size_t>(poseCount));
    std::vector<Matrix4x4> bindPoses;
    bindPoses.reserve(static_cast<size_t>(poseCount));
    std::vector<TransformRef> bones;
    bones.reserve(static_cast<size_t>(poseCount));
    BoneMap mapped;

    int32_t o = 0;
    for (size_t at = 0; at < sources.size(); ++at)
    {
        const CombineSource& s = sources[at];
        const SkinCombineSourceArrays& a = arrays[at];
        const int32_t n = a.vertices->GetLength();
        const TransformArrayRef sourceBones = SkinCombineDead(rootBone.Get()) ? s.bones : MapBones(rootBone, s.bones, mapped);
        // Each source bone is looked up once; its combined index is then read by position.
        std::vector<int32_t> combinedOf(static_cast<size_t>(sourceBones->GetLength()), -1);
        const auto remap = [&](int32_t i) {
            int32_t& known = combinedOf[static_cast<size_t>(i)];
            if (known >= 0)
                return known;
            const TransformRef& b = (*sourceBones)[i];
            auto found = boneIndex.find(b.Get());
            if (found != boneIndex.end())
                return known = found->second;
            const int32_t index = static_cast<int32_t>(boneIndex.size());
            boneIndex.emplace(b.Get(), index);
            bindPoses.push_back((*a.bindPoses)[i]);
            bones.push_back(b);
            return known = index;
        };
        for (int32_t i = 0; i < n; ++i)
        {
            BoneWeight w = (*a.weights)[i];
            w.boneIndex0 = remap(w.boneIndex0);
            w.boneIndex1 = remap(w.boneIndex1);
            w.boneIndex2 = remap(w.boneIndex2);
            w.boneIndex3 = remap(w.boneIndex3);
            (*weights)[o + i] = w;
        }
        std::copy(a.vertices->begin(), a.vertices->end(), vertices->Data() + o);
        SkinCombineCopyOrFill(normals, a.normals, o, n, Vector3{0, 0, 0});
        SkinCombineCopyOrFill(tangents, a.tangents, o, n, Vector4{0, 0, 0, 0});
        SkinCombineCopyOrFill(colors, a.colors, o, n, Color{0, 0, 0, 0});
        SkinCombineCopyOrFill(colors32, a.colors32, o, n, Color32{0, 0, 0, 0});
        for (auto [out, source, t] : {std::make_tuple(uv, a.uv, s.uvTransform), std::make_tuple(uv2, a.uv2, s.uv2Transform)})
        {
            if (out.Get() == nullptr)
                continue;
            if (SkinCombineLength(source) > 0)
                TransformUVs(source->Data(), n, out->Data(), o, t);
            else
                std::fill(out->Data() + o, out->Data() + o + n, Vector2{0, 0});
        }
        if (s.targetSubMesh >= 0)
        {
            const size_t sub = static_cast<size_t>(s.targetSubMesh);
            CopyTriangles(a.triangles->Data(), a.triangles->GetLength(), triangles[sub]->Data(), triangleFill[sub], o);
            triangleFill[sub] += a.triangles->GetLength();
        }
        o += n;
    }

    Ref<Mesh> mesh = System::New<Mesh>();
    mesh->set_subMeshCount(1);
    mesh->set_triangles(Array<int32_t>::New(0));
    mesh->set_vertices(vertices);
    mesh->set_boneWeights(weights);
    auto poses = Array<Matrix4x4>::New(static_cast<int32_t>(bindPoses.size()));
    std::copy(bindPoses.begin(), bindPoses.end(), poses->Data());
    mesh->set_bindposes(poses);
    if (normals.Get() != nullptr)
        mesh->set_normals(normals);
    if (tangents.Get() != nullptr)
        mesh->set_tangents(tangents);
    if (uv.Get() != nullptr)
        mesh->set_uv(uv);
    if (uv2.Get() != nullptr)
        mesh->set_uv2(uv2);
    if (colors.Get() != nullptr)
        mesh->set_colors(colors);
    if (colors32.Get() != nullptr)
        mesh->set_colors32(colors32);
    mesh->set_subMeshCount(subMeshes);
    for (int32_t i = 0; i < subMeshes; ++i)
        mesh->SetTriangles(triangles[static_cast<size_t>(i)], i);

    result.mesh = mesh;
    result.bones = Array<TransformRef>::New(static_cast<int32_t>(bones.size()));
    std::copy(bones.begin(), bones.end(), result.bones->Data());
    return result;
}

void CombineInto(const Ref<ZorvoEngine::SkinnedMeshRenderer>& renderer, const std::vector<CombineSource>& sources)
{
    SkinCombineResult result = Combine(sources, renderer->get_rootBone());
    if (result.mesh.Get() == nullptr)
        return;
    renderer->set_sharedMesh(result.mesh);
    renderer->set_bones(result.bones);
}
} // namespace SkinnedMeshCombiner

namespace SkeletonRebinder
{
TransformRef FindBoneByPath(const TransformRef& bone, const TransformRef& root, BoneCache& cache, bool* broken)
{
    auto found = cache.find(bone.Get());
    if (found != cache.end())
        return found->second;
    const Ref<String> name = SkinCombineNameOf(bone);
    if (name == SkinCombineNameOf(root))
    {
        cache[bone.Get()] = root;
        return root;
    }
    TransformRef parent = bone->get_parent();
    if (SkinCombineDead(parent.Get()))
    {
        if (broken != nullptr)
            *broken = true;
        return nullptr;
    }
    TransformRef parentMatch = FindBoneByPath(parent, root, cache, broken);
    if (parentMatch.Get() == nullptr)
        return nullptr;
    const int32_t count = parentMatch->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        TransformRef child = parentMatch->GetChild(i);
        if (SkinCombineNameOf(child) == name)
        {
            cache[bone.Get()] = child;
            return child;
        }
    }
    return nullptr;
}

int32_t FindSourceBoneIndex(const TransformRef& bone, const TransformRef& root, BoneCache& cache, const IndexMap& indices)
{
    TransformRef match = FindBoneByPath(bone, root, cache);
    if (match.Get() == nullptr)
        return -1;
    auto found = indices.find(match.Get());
    return found == indices.end() ? -1 : found->second;
}

namespace
{
bool RebindTurned(const Matrix4x4& a, const Matrix4x4& b)
{
    const float up = Vector3::Angle(a.MultiplyVector(Vector3{0, 1, 0}), b.MultiplyVector(Vector3{0, 1, 0}));
    if (std::fabs(up) > 1.0f)
        return true;
    const float right = Vector3::Angle(a.MultiplyVector(Vector3{1, 0, 0}), b.MultiplyVector(Vector3{1, 0, 0}));
    return std::fabs(right) > 1.0f;
}

void RebindCore(const TransformRef& root, const TransformArrayRef& sourceBones, const Ref<Array<Matrix4x4>>& sourcePoses,
                const Ref<ZorvoEngine::SkinnedMeshRenderer>& target)
{
    const Ref<Mesh> mesh = SkinCombineDead(target.Get()) ? nullptr : target->get_sharedMesh();
    if (SkinCombineDead(mesh.Get()) || SkinCombineDead(root.Get()) || sourceBones.Get() == nullptr)
    {
        ErrorString("A mesh cannot be re-bound without its renderer's mesh, a source root and source bones.");
        return;
    }
    const TransformArrayRef targetBones = target->get_bones();
    Ref<Array<Matrix4x4>> poses = mesh->get_bindposes();
    const Ref<Array<Vector3>> vertices = mesh->get_vertices();
    const Ref<Array<Vector3>> normals = mesh->get_normals();
    const Ref<Array<BoneWeight>> weights = mesh->get_boneWeights();
    const int32_t t = SkinCombineLength(targetBones);
    const int32_t limit = std::min(t, SkinCombineLength(poses));
    const int32_t n = SkinCombineLength(vertices);

    // Checks first: nothing below writes until the whole target is known to fit.
    if (SkinCombineLength(weights) != n || (SkinCombineLength(normals) != 0 && SkinCombineLength(normals) != n))
    {
        ErrorString("A mesh cannot be re-bound: its weights or normals differ from its vertices.");
        return;
    }
    for (const BoneWeight& w : *weights)
        for (int32_t b : {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3})
            if (b < 0 || b >= limit)
            {
                ErrorString("A mesh cannot be re-bound: bone index " + std::to_string(b) + " is beyond its bones or bind poses.");
                return;
            }
    IndexMap indices;
    indices.reserve(static_cast<size_t>(sourceBones->GetLength()));
    for (int32_t k = 0; k < sourceBones->GetLength(); ++k)
        indices[(*sourceBones)[k].Get()] = k;
    BoneCache cache;
    cache.reserve(static_cast<size_t>(t));
    std::vector<int32_t> match(static_cast<size_t>(t), -1);
    for (int32_t i = 0; i < t; ++i)
    {
        bool broken = false;
        if (SkinCombineDead((*targetBones)[i].Get()))
        {
            ErrorString("A mesh cannot be re-bound: its bone " + std::to_string(i) + " is missing.");
            return;
        }
        TransformRef found = FindBoneByPath((*targetBones)[i], root, cache, &broken);
        if (broken)
        {
            ErrorString("A mesh cannot be re-bound: the bone " + SkinCombineNameOf((*targetBones)[i])->ToUtf8() +
                        " has no ancestor named like the source root.");
            return;
        }
        auto at = found.Get() == nullptr ? indices.end() : indices.find(found.Get());
        match[static_cast<size_t>(i)] = at == indices.end() ? -1 : at->second;
        if (match[static_cast<size_t>(i)] >= SkinCombineLength(sourcePoses))
        {
            ErrorString("A mesh cannot be re-bound: the source has no bind pose for its bone " +
                        std::to_string(match[static_cast<size_t>(i)]) + ".");
            return;
        }
    }

    std::unordered_map<int32_t, Matrix4x4> corrections;
    for (int32_t i = 0; i < t; ++i)
    {
        const int32_t p = match[static_cast<size_t>(i)];
        if (p < 0)
        {
            LogStringObject(SkinCombineNameOf((*targetBones)[i])->ToUtf8(), (*targetBones)[i]->GetInstanceID());
            continue;
        }
        if (i < SkinCombineLength(poses) && RebindTurned((*poses)[i], (*sourcePoses)[p]))
        {
            corrections[i] = Matrix4x4::InverseOf((*sourcePoses)[p]) * (*poses)[i];
            (*poses)[i] = (*sourcePoses)[p];
        }
    }
    mesh->set_bindposes(poses);
    if (corrections.empty())
        return;

    auto newVertices = Array<Vector3>::New(n);
    Ref<Array<Vector3>> newNormals = SkinCombineLength(normals) == n && n > 0 ? Array<Vector3>::New(n) : nullptr;
    for (int32_t k = 0; k < n; ++k)
    {
        const BoneWeight& w = (*weights)[k];
        const Vector3 pos = (*vertices)[k];
        const Vector3 nor = newNormals.Get() != nullptr ? (*normals)[k] : Vector3{0, 0, 0};
        Vector3 sumP{0, 0, 0}, sumN{0, 0, 0};
        const int32_t slots[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float ws[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        for (int s = 0; s < 4; ++s)
        {
            auto c = corrections.find(slots[s]);
            const Vector3 vp = c != corrections.end() ? c->second.MultiplyPoint3x4(pos) : pos;
            const Vector3 vn = c != corrections.end() ? c->second.MultiplyVector(nor) : nor;
            sumP = sumP + vp * ws[s];
            sumN = sumN + vn * ws[s];
        }
        (*newVertices)[k] = sumP;
        if (newNormals.Get() != nullptr)
            (*newNormals)[k] = sumN;
    }
    mesh->set_vertices(newVertices);
    if (newNormals.Get() != nullptr)
        mesh->set_normals(newNormals);
}
} // namespace

void RebindToRenderer(const Ref<ZorvoEngine::SkinnedMeshRenderer>& source, const Ref<ZorvoEngine::SkinnedMeshRenderer>& target)
{
    const Ref<Mesh> sourceMesh = source->get_sharedMesh();
    RebindCore(source->get_rootBone(), source->get_bones(), SkinCombineDead(sourceMesh.Get()) ? nullptr : sourceMesh->get_bindposes(),
               target);
}

void RebindToSkeleton(const TransformRef& root, const TransformArrayRef& bones, const Ref<Array<Matrix4x4>>& bindPoses,
                      const Ref<ZorvoEngine::SkinnedMeshRenderer>& target)
{
    RebindCore(root, bones, bindPoses, target);
}

int32_t CountMismatches(const TransformRef& root, const Ref<ZorvoEngine::SkinnedMeshRenderer>& renderer)
{
    auto transforms = root->get_gameObject()->GetComponentsInSelfAndChildren<Transform>(false);
    IndexMap indices;
    for (int32_t k = 0; k < transforms->GetLength(); ++k)
        indices[(*transforms)[k].Get()] = k;
    const TransformArrayRef bones = renderer->get_bones();
    if (SkinCombineLength(bones) == 0)
        return 0;
    BoneCache cache;
    cache.reserve(static_cast<size_t>(bones->GetLength()));
    int32_t count = 0;
    for (int32_t i = 0; i < bones->GetLength(); ++i)
    {
        const TransformRef& b = (*bones)[i];
        bool broken = false;
        TransformRef x = SkinCombineDead(b.Get()) ? nullptr : FindBoneByPath(b, root, cache, &broken);
        if (x.Get() == nullptr || indices.find(x.Get()) == indices.end())
        {
            WarningString("A bone has no counterpart in the skeleton: " +
                          (SkinCombineDead(b.Get()) ? std::string("(missing)") : SkinCombineNameOf(b)->ToUtf8()));
            continue;
        }
        const auto dirDiffers = [&](Vector3 axis) {
            return std::fabs(Vector3::Angle(b->TransformDirection(axis), x->TransformDirection(axis))) > 1.0f;
        };
        if (dirDiffers(Vector3{0, 1, 0}) || dirDiffers(Vector3{1, 0, 0}))
            ++count;
        const Vector3 pb = b->get_position(), px = x->get_position();
        const double dx = double(pb.x) - px.x, dy = double(pb.y) - px.y, dz = double(pb.z) - px.z;
        if (dx * dx + dy * dy + dz * dz > 1e-6)
            ++count;
    }
    if (count >= 1)
        WarningString("Bones of a renderer differ from the skeleton: " + renderer->get_gameObject()->get_name()->ToUtf8());
    return count;
}
} // namespace SkeletonRebinder
} // namespace Game::UMAUtility
