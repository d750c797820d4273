#include "Game/Utilities/SkinnedMeshCombiner.h"

#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/MeshCombineBindings.h"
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

// The source's own checks (bones present, chains reaching the root) around the engine's check of
// what the combine reads of its mesh.
bool SkinCombineCheck(const CombineSource& s, size_t at, const ZorvoEngine::MeshCombine::Source& n, const TransformRef& root,
                      std::string& error)
{
    using ZorvoEngine::MeshCombine::Fault;
    const auto fail = [&](const std::string& why) {
        error = "source " + std::to_string(at) + ": " + why;
        return false;
    };
    const int32_t boneCount = SkinCombineLength(s.bones);
    for (int32_t i = 0; i < boneCount; ++i)
        if (SkinCombineDead((*s.bones)[i].Get()))
            return fail("bone " + std::to_string(i) + " is missing");
    const ZorvoEngine::MeshCombine::CheckResult c = ZorvoEngine::MeshCombine::Check(n);
    const std::string value = std::to_string(c.value);
    switch (c.fault)
    {
        case Fault::kNone: break;
        case Fault::kUnreadable: return fail("its mesh is not readable");
        case Fault::kWeightCount: return fail("not one bone weight per vertex");
        case Fault::kAttributeCount: return fail("a vertex attribute differs from the " + value + " vertices");
        case Fault::kBoneIndex: return fail("bone index " + value + " beyond its bones or bind poses");
        case Fault::kTriangleIndex: return fail("triangle index " + value + " beyond its vertices");
    }
    if (!SkinCombineDead(root.Get()))
    {
        const Ref<String> rootName = SkinCombineNameOf(root);
        for (int32_t i = 0; i < boneCount; ++i)
            if (!SkinCombineReachesRoot((*s.bones)[i], rootName, true))
                return fail("bone " + SkinCombineNameOf((*s.bones)[i])->ToUtf8() + " has no ancestor named like the root");
    }
    return true;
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
    std::vector<ZorvoEngine::MeshCombine::Source> native(sources.size());
    int64_t vertexCount = 0;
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
        ZorvoEngine::MeshCombine::Source& n = native[at];
        n.mesh = s.mesh.Get();
        n.boneCount = s.bones->GetLength();
        const UVScaleOffset* uvs[2] = {&s.uvTransform, &s.uv2Transform};
        for (int set = 0; set < 2; ++set)
        {
            n.uvTransform[set][0] = uvs[set]->scaleU;
            n.uvTransform[set][1] = uvs[set]->offsetU;
            n.uvTransform[set][2] = uvs[set]->scaleV;
            n.uvTransform[set][3] = uvs[set]->offsetV;
        }
        n.targetSubMesh = s.targetSubMesh;
        std::string error;
        if (!SkinCombineCheck(s, at, n, rootBone, error))
        {
            ErrorString("Skinned meshes cannot be combined: " + error + ".");
            return result;
        }
        vertexCount += ZorvoEngine::MeshCombine::VertexCount(*s.mesh);
    }
    if (vertexCount > 65535)
    {
        ErrorString("Skinned meshes cannot be combined: " + std::to_string(vertexCount) + " vertices are more than 65535.");
        return result;
    }

    // Every source passed: only now may mapping grow bones under the root.
    std::vector<TransformArrayRef> sourceBones(sources.size());
    std::vector<std::vector<const void*>> keys(sources.size());
    BoneMap mapped;
    for (size_t at = 0; at < sources.size(); ++at)
    {
        sourceBones[at] = SkinCombineDead(rootBone.Get()) ? sources[at].bones : MapBones(rootBone, sources[at].bones, mapped);
        for (const TransformRef& bone : *sourceBones[at])
            keys[at].push_back(bone.Get());
        native[at].boneKeys = keys[at].data();
    }

    Ref<Mesh> mesh = System::New<Mesh>();
    std::vector<ZorvoEngine::MeshCombine::Bone> combined;
    ZorvoEngine::MeshCombine::Into(*mesh, native, combined);
    result.mesh = mesh;
    result.bones = Array<TransformRef>::New(static_cast<int32_t>(combined.size()));
    for (size_t k = 0; k < combined.size(); ++k)
        (*result.bones)[static_cast<int32_t>(k)] = (*sourceBones[static_cast<size_t>(combined[k].source)])[combined[k].index];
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
