#pragma once
// Several skinned meshes become one mesh for one renderer: vertices and attributes concatenated in
// source order, UV sets moved into atlas rectangles, triangles into the sub-mesh each source names,
// and bones merged into one list (optionally after mapping each source bone onto the bone of the
// same name path under a common root).

#include "Game/Foundation/EngineFwd.h"
#include "Game/Utilities/TextureAtlas.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Game::UMAUtility
{
using TransformRef = System::Ref<ZorvoEngine::Transform>;
using TransformArrayRef = System::Ref<System::Array<TransformRef>>;

struct CombineSource
{
    UVScaleOffset uvTransform;
    UVScaleOffset uv2Transform;
    System::Ref<ZorvoEngine::Mesh> mesh;
    TransformArrayRef bones;
    int32_t targetSubMesh = 0;
};

struct SkinCombineResult
{
    System::Ref<ZorvoEngine::Mesh> mesh;
    TransformArrayRef bones;
};

namespace SkinnedMeshCombiner
{
// Name of the bone that always maps onto the root, besides the root's own name.
inline constexpr const char* kRootBoneName = "Root";

using BoneMap = std::unordered_map<ZorvoEngine::Transform*, TransformRef>;

// Sources are checked whole first (a mesh and every bone present, one weight per vertex, bone
// indices within the bones and bind poses, attribute arrays empty or one per vertex, triangles within
// their source, at most 65,535 vertices, every bone chain reaching the root); a set that fails is
// logged and gives a result without mesh, and no bone object is made.
SkinCombineResult Combine(const std::vector<CombineSource>& sources, const TransformRef& rootBone);
void CombineInto(const System::Ref<ZorvoEngine::SkinnedMeshRenderer>& renderer, const std::vector<CombineSource>& sources);
TransformArrayRef MapBones(const TransformRef& root, const TransformArrayRef& bones, BoneMap& cache);
TransformRef MapBone(const TransformRef& bone, const TransformRef& root, BoneMap& cache);

void TransformUVs(const ZorvoEngine::Vector2* source, int32_t count, ZorvoEngine::Vector2* destination, int32_t offset,
                  const UVScaleOffset& t);
void TransformUVsByIndex(const ZorvoEngine::Vector2* source, const std::vector<int32_t>& indices,
                         ZorvoEngine::Vector2* destination, int32_t offset, const UVScaleOffset& t);
void CopyTriangles(const int32_t* source, int32_t count, int32_t* destination, int32_t offset, int32_t vertexOffset);
std::vector<ZorvoEngine::Color32> ConvertColors(const std::vector<ZorvoEngine::Color>& colors);
} // namespace SkinnedMeshCombiner

namespace SkeletonRebinder
{
using BoneCache = std::unordered_map<ZorvoEngine::Transform*, TransformRef>;
using IndexMap = std::unordered_map<ZorvoEngine::Transform*, int32_t>;

// Both re-bind forms check the target whole first (a shared mesh, weights within its bones and bind
// poses, source bind poses for every source bone, every target bone chain reaching the source root);
// a target that fails is logged and left as it was.
void RebindToRenderer(const System::Ref<ZorvoEngine::SkinnedMeshRenderer>& source,
                      const System::Ref<ZorvoEngine::SkinnedMeshRenderer>& target);
void RebindToSkeleton(const TransformRef& root, const TransformArrayRef& bones,
                      const System::Ref<System::Array<ZorvoEngine::Matrix4x4>>& bindPoses,
                      const System::Ref<ZorvoEngine::SkinnedMeshRenderer>& target);
int32_t FindSourceBoneIndex(const TransformRef& bone, const TransformRef& root, BoneCache& cache, const IndexMap& indices);
// Null when no bone of that name path exists; broken is set when the chain ends without the root.
TransformRef FindBoneByPath(const TransformRef& bone, const TransformRef& root, BoneCache& cache, bool* broken = nullptr);
int32_t CountMismatches(const TransformRef& root, const System::Ref<ZorvoEngine::SkinnedMeshRenderer>& renderer);
} // namespace SkeletonRebinder
} // namespace Game::UMAUtility
