#pragma once
// Up to four part meshes sharing one skeleton of at most 64 bones become one mesh drawn with one
// material: vertices, normals and triangles are concatenated, each part's UVs move into its
// rectangle of a 512 x 512 atlas, and the bone weights are rewritten onto one compact bone list with
// matching bind poses.

#include "Game/Characters/ModelAssets.h"
#include "Game/Utilities/TextureAtlas.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
class AtlasPartSet
{
public:
    static constexpr int32_t kSlotCount = 4;
    // Pixels of a 512 x 512 atlas, one layout row with one rectangle per slot.
    static const ZorvoEngine::Rect kPartRects[1][kSlotCount];

    int32_t layoutRow = 0;
    int32_t atlasWidth = 0;
    int32_t atlasHeight = 0;
    std::array<System::Ref<SkinnedPartAsset>, kSlotCount> parts;

    void Set(int32_t row, int32_t width, int32_t height);
    void ApplyLayout();
};

struct CombineResult
{
    System::Ref<ZorvoEngine::Mesh> mesh;
    std::vector<int32_t> boneIds;
    ZorvoEngine::Bounds bounds{};
};

class BoneRemapper
{
public:
    static constexpr int32_t kMaxBones = 64;

    // -1 for a negative or unmapped id.
    int32_t Lookup(int32_t boneId) const;
    int32_t Add(int32_t boneId);
    const std::vector<int32_t>& ToArray() const { return m_BoneIds; }

private:
    std::array<uint8_t, kMaxBones> m_IndexMap{};
    std::vector<int32_t> m_BoneIds;
};

namespace MeshCombiner
{
using UVScaleOffset = UMAUtility::UVScaleOffset;
using MatrixList = std::vector<ZorvoEngine::Matrix4x4>;

void RemapUVs(const ZorvoEngine::Vector2* source, int32_t destinationStart, int32_t count,
              ZorvoEngine::Vector2* destination, const UVScaleOffset& transform);
void OffsetTriangles(const int32_t* source, int32_t sourceStart, int32_t* destination, int32_t destinationStart,
                     int32_t count, int32_t vertexOffset);
int32_t RemapBoneIndex(int32_t localIndex, const IntList& partBoneIds, const MatrixArray& partBindPoses,
                       BoneRemapper& remapper, MatrixList& bindPoses);
ZorvoEngine::BoneWeight RemapBoneWeight(const ZorvoEngine::BoneWeight& source, const IntList& partBoneIds,
                                        const MatrixArray& partBindPoses, BoneRemapper& remapper, MatrixList& bindPoses);
void RemapBoneWeights(const ZorvoEngine::BoneWeight* source, int32_t sourceStart, ZorvoEngine::BoneWeight* destination,
                      int32_t destinationStart, int32_t count, const IntList& partBoneIds,
                      const MatrixArray& partBindPoses, BoneRemapper& remapper, MatrixList& bindPoses);

// Writes the combined mesh into target. Parts are checked whole first (bone ids 0-63, weights within
// the bone and bind-pose lists, attribute arrays as long as the vertices, triangles within their
// part, at most 65,535 vertices); a set that fails is logged, the target is left untouched and the
// result's mesh is null.
CombineResult Combine(const AtlasPartSet& parts, const System::Ref<ZorvoEngine::Mesh>& target, bool fixedBounds);
} // namespace MeshCombiner
} // namespace Game
