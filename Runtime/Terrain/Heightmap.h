#pragma once
// The height field of one terrain asset: 16-bit samples (32766 is full height), the stored error and
// height range of every patch of the level-of-detail quadtree, and the physics height field that
// the terrain colliders share. Read-only once loaded.
//
// Sample (x, y), x along world X and y along world Z, is m_Heights[y + x * m_Height]. A render patch
// is 16 x 16 quads; level 0 is the finest, the root patch is level m_Levels, so a usable heightmap has
// m_Width - 1 == m_Height - 1 == 16 << m_Levels.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

class TerrainData;
namespace physx
{
class PxHeightField;
}

// A user of the heightmap's physics field (the terrain colliders): linked into the heightmap's
// collider list, told to rebuild its shape whenever the field is made again.
class HeightmapColliderLink
{
public:
    HeightmapColliderLink() = default;
    HeightmapColliderLink(const HeightmapColliderLink&) = delete;
    HeightmapColliderLink& operator=(const HeightmapColliderLink&) = delete;
    virtual ~HeightmapColliderLink() { Unlink(); }

    virtual void RebuildShape() = 0;

    bool IsLinked() const { return m_Owner != nullptr; }
    void Unlink();

private:
    friend class Heightmap;
    HeightmapColliderLink* m_Previous = nullptr;
    HeightmapColliderLink* m_Next = nullptr;
    class Heightmap* m_Owner = nullptr; // null: not linked
};

// A terrain's place among its neighbours as a patch normal reads it: its heightmap and the links of
// the terrains on its four sides (null: none). Each level-of-detail tree keeps one; following a link
// switches both the heightmap and the links, so a lookup may cross two borders.
struct TerrainNeighborLinks
{
    const class Heightmap* heightmap = nullptr;
    const TerrainNeighborLinks* left = nullptr;   // -X
    const TerrainNeighborLinks* right = nullptr;  // +X
    const TerrainNeighborLinks* bottom = nullptr; // -Z
    const TerrainNeighborLinks* top = nullptr;    // +Z
};

class Heightmap
{
public:
    explicit Heightmap(TerrainData* owner);
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;
    virtual ~Heightmap();
    virtual Heightmap* GetHeightmapPtr() { return this; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    DECLARE_SERIALIZE_NO_PPTR(Heightmap)

    // After loading: a heightmap whose sizes do not agree (sample count, patch arrays, width and
    // levels) logs an error and is emptied, so that every query stays inside its arrays.
    bool ValidateAfterLoad();
    bool IsEmpty() const { return m_Width <= 0 || m_Height <= 0 || m_Heights.empty(); }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    float GetThickness() const { return m_Thickness; }
    const Vector3f& GetScale() const { return m_Scale; }
    const dynamic_array<int16_t>& GetRawHeights() const { return m_Heights; }
    const dynamic_array<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    const dynamic_array<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }

    // Fills the heightmap (tools and tests); no checks beyond those of ValidateAfterLoad.
    void SetData(int width, int height, int levels, const Vector3f& scale, const dynamic_array<int16_t>& heights,
                 const dynamic_array<float>& errors, const dynamic_array<float>& minMax, float thickness = 1.0f);

    // Local height of a sample, indices clamped; 0 for an empty heightmap.
    float GetHeight(int x, int y) const;
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    Vector3f GetSize() const;
    // out[j * width + i] = sample (x0 + i, y0 + j) / 32766; the flat index is clamped to the array.
    void GetHeights(int x0, int y0, int width, int height, float* out) const;

    int GetPatchCount() const;
    int GetPatchIndex(int px, int py, int level) const;
    float GetPatchError(int px, int py, int level) const;
    AABB GetPatchBounds(int px, int py, int level) const;
    // The same for a patch whose index (GetPatchIndex) the caller knows.
    AABB GetPatchBounds(int px, int py, int level, int index) const;
    // The vertical centre and extent of those bounds.
    void GetPatchHeightRange(int index, float& center, float& extent) const;
    AABB GetBounds() const;

    // Sobel normal of a sample with clamped indices.
    Vector3f ComputeNormal(int x, int y) const;
    // The same, reading samples past the edges from the neighbours (links: this heightmap's own).
    Vector3f ComputeNormal(int x, int y, const TerrainNeighborLinks* links) const;

    // The 289 vertices of patch (px, py, level), each stream with its own byte stride (a null
    // stream is skipped).
    void FillPatchVertices(void* positions, int positionStride, void* uvs, int uvStride, void* normals,
                           int normalStride, int px, int py, int level, const TerrainNeighborLinks* links) const;

    physx::PxHeightField* GetPhysicsHeightfield();
    void UpdatePhysics();

    void AddCollider(HeightmapColliderLink& link);
    int GetColliderCount() const;

private:
    friend class HeightmapColliderLink;
    float SampleWithNeighbors(int x, int y, const TerrainNeighborLinks* links) const;
    void CreatePhysicsHeightfield();
    void ReleasePhysicsHeightfield();

    TerrainData* m_Owner;
    dynamic_array<int16_t> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    HeightmapColliderLink* m_FirstCollider = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Levels = 0;
    float m_Thickness = 1.0f;
    Vector3f m_Scale{1, 1, 1};
    physx::PxHeightField* m_PhysicsField = nullptr;
};

// Inline: the level-of-detail tree reads the bounds of every patch it draws anew.
inline void Heightmap::GetPatchHeightRange(int patchIndex, float& center, float& extent) const
{
    const size_t index = size_t(patchIndex);
    float mn = 0.0f, mx = 0.0f;
    if (2 * index + 1 < m_MinMaxPatchHeights.size())
    {
        mn = m_MinMaxPatchHeights[2 * index];
        mx = m_MinMaxPatchHeights[2 * index + 1];
    }
    const float halfHeight = (mx - mn) * m_Scale.y / 2;
    center = (mn + mx) * m_Scale.y / 2;
    extent = halfHeight < 0.0001f ? 0.0001f : halfHeight;
}

inline AABB Heightmap::GetPatchBounds(int px, int py, int level, int patchIndex) const
{
    const float step = float(16 << level);
    const float x0 = float(px) * step * m_Scale.x, x1 = float(px + 1) * step * m_Scale.x;
    const float z0 = float(py) * step * m_Scale.z, z1 = float(py + 1) * step * m_Scale.z;
    float centerY, extentY;
    GetPatchHeightRange(patchIndex, centerY, extentY);
    return AABB(Vector3f((x0 + x1) / 2, centerY, (z0 + z1) / 2), Vector3f((x1 - x0) / 2, extentY, (z1 - z0) / 2));
}

#include "Runtime/Serialization/DeclareSerialize.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/TypeTree.h"

template<class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale", kTransferAsArrayEntryNameFlag);
}
