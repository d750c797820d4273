#pragma once
// The engine's one-pass skinned combine as script-side code reaches it: sources are read in place
// and the combined vertices, weights, bind poses, sub-meshes and bounds are written into the target
// at once, equal to what the per-channel setters give a new mesh.

#include "ScriptingAPI/Bindings/MeshBindings.h"

#include <cstdint>
#include <vector>

namespace ZorvoEngine::MeshCombine
{
struct Source
{
    Mesh* mesh = nullptr;
    // One key per bone index of the source: the bone's identity, equal across sources sharing it.
    const void* const* boneKeys = nullptr;
    int32_t boneCount = 0;
    // Scale u, offset u, scale v, offset v of the first and of the second UV set.
    float uvTransform[2][4] = {{1, 0, 1, 0}, {1, 0, 1, 0}};
    int32_t targetSubMesh = 0;
};

enum class Fault : uint8_t
{
    kNone,
    kUnreadable,
    kWeightCount,
    kAttributeCount,
    kBoneIndex,
    kTriangleIndex,
};

struct CheckResult
{
    Fault fault = Fault::kNone;
    int64_t value = 0; // the vertex count, bone index or triangle index at fault
};

// Checks all the combine reads of one source.
CheckResult Check(const Source& source);
// The source's vertex count as the combine counts it.
int32_t VertexCount(Mesh& mesh);

// A combined bone in first-use order: the source and its bone index that brought it in.
struct Bone
{
    int32_t source = 0;
    int32_t index = 0;
};

// Replaces target's geometry with the checked sources; false (target untouched) when they hold more
// vertices than a mesh can.
bool Into(Mesh& target, const std::vector<Source>& sources, std::vector<Bone>& bones);
} // namespace ZorvoEngine::MeshCombine
