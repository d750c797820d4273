#pragma once
// Skinned meshes written into one mesh in a single pass. The sources are read where they lie (no
// per-channel copies out of them), the combined vertices go straight into the target's final
// stream layout, and the triangles, sub-meshes, bone weights, bind poses and bounds are filled as
// the vertices are written. The result is the mesh that writing the concatenated arrays through
// the per-channel setters (vertices, weights, bind poses, normals, tangents, UV sets, colours, then
// the sub-meshes' triangles) gives a new mesh.
#include <cstddef>
#include <cstdint>
#include <vector>

class Mesh;

struct MeshCombineSource
{
    // Read only, but for the caches it keeps of its data (its largest bone index).
    Mesh* mesh = nullptr;
    // The identity of the bone behind each of the source's bone indices: a bone several sources
    // share has the same key in each. Bone index i also names the source's bind pose i.
    const void* const* boneKeys = nullptr;
    uint32_t boneCount = 0;
    // Scale u, offset u, scale v, offset v of the first and of the second UV set.
    float uvTransform[2][4] = {{1, 0, 1, 0}, {1, 0, 1, 0}};
    // The sub-mesh that receives the source's triangles; negative: vertices without triangles.
    int32_t targetSubMesh = 0;
};

enum class MeshCombineFault : uint8_t
{
    kNone,
    kUnreadable,
    kWeightCount,   // value: the vertex count
    kAttributeCount, // value: the vertex count
    kBoneIndex,     // value: the bone index
    kTriangleIndex, // value: the triangle index
};

struct MeshCombineCheck
{
    MeshCombineFault fault = MeshCombineFault::kNone;
    int64_t value = 0;
};

// What the combine reads of one source, checked whole: a readable mesh, one weight per vertex, bone
// indices within the bones and the bind poses (through the mesh's cached largest index), and
// sub-mesh 0's triangles within its vertices.
MeshCombineCheck CheckMeshCombineSource(const MeshCombineSource& source);

// The sources' vertex count as the combine counts it.
uint32_t MeshCombineVertexCount(const Mesh& mesh);

// A combined bone, in first-use order (sources in order, then vertices, then the four slots): the
// source and its bone index that brought it in; its bind pose is that source's.
struct MeshCombineBone
{
    uint32_t source = 0;
    uint32_t index = 0;
};

// Replaces the geometry of target with the combined sources, which must have passed the check and
// hold at most Mesh::kMaxVertexCount vertices together (false, target untouched, otherwise).
bool CombineMeshesInto(Mesh& target, const MeshCombineSource* sources, size_t count, std::vector<MeshCombineBone>& bones);
