#include "Runtime/Terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr float kHeightNormalize = 1.0f / 32766.0f;
// Deepest quadtree the patch addressing handles (a 16 * 2^16 + 1 sample side is far past any asset).
constexpr int kMaxHeightmapLevels = 16;

// A sample coordinate from a float: clamped into a range that fits an int before it becomes one,
// NaN read as 0. Inside the heightmap this is the plain truncation toward zero.
int TruncateCoordinate(float value)
{
    if (!(value == value))
        return 0;
    const float limit = 1073741824.0f; // 2^30
    return int(std::clamp(value, -limit, limit));
}

// The sample cell that holds (u, v) of a width by height grid and the fractions across it.
struct SampleCell
{
    int x, y;
    float tx, ty;
};
inline SampleCell SampleCellAt(float u, float v, int width, int height)
{
    const float fx = float(width - 1) * u;
    const float fy = float(height - 1) * v;
    const int ix = TruncateCoordinate(fx);
    const int iy = TruncateCoordinate(fy);
    return SampleCell{ix, iy, fx - float(ix), fy - float(iy)};
}

int InstanceIDOf(const TerrainData* owner)
{
    return owner != nullptr ? owner->GetInstanceID() : 0;
}
} // namespace

void HeightmapColliderLink::Unlink()
{
    if (m_Owner == nullptr)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        m_Owner->m_FirstCollider = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Owner = nullptr;
}

Heightmap::Heightmap(TerrainData* owner)
    : m_Owner(owner), m_Heights(kMemTerrain), m_PrecomputedError(kMemTerrain), m_MinMaxPatchHeights(kMemTerrain)
{
}

Heightmap::~Heightmap()
{
    // The colliders outlive the asset's heightmap: they are only let go, not destroyed.
    while (m_FirstCollider != nullptr)
        m_FirstCollider->Unlink();
    ReleasePhysicsHeightfield();
}

void Heightmap::SetData(int width, int height, int levels, const Vector3f& scale, const dynamic_array<int16_t>& heights,
                        const dynamic_array<float>& errors, const dynamic_array<float>& minMax, float thickness)
{
    m_Width = width;
    m_Height = height;
    m_Levels = levels;
    m_Scale = scale;
    m_Thickness = thickness;
    m_Heights.assign(heights.begin(), heights.end());
    m_PrecomputedError.assign(errors.begin(), errors.end());
    m_MinMaxPatchHeights.assign(minMax.begin(), minMax.end());
}

int Heightmap::GetPatchCount() const
{
    if (m_Levels < 0 || m_Levels > kMaxHeightmapLevels)
        return 0;
    int64_t count = 0;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int64_t side = int64_t(1) << (m_Levels - level);
        count += side * side;
    }
    return int(count);
}

bool Heightmap::ValidateAfterLoad()
{
    const bool stored = m_Width != 0 || m_Height != 0 || !m_Heights.empty() || !m_PrecomputedError.empty() ||
                        !m_MinMaxPatchHeights.empty();
    if (!stored)
        return true;
    const char* problem = nullptr;
    if (m_Levels < 0 || m_Levels > kMaxHeightmapLevels)
        problem = "levels out of range";
    else if (m_Width != m_Height || int64_t(m_Width) - 1 != (int64_t(16) << m_Levels))
        problem = "width, height and levels do not agree";
    else if (uint64_t(m_Heights.size()) != uint64_t(m_Width) * uint64_t(m_Height))
        problem = "sample count does not match width and height";
    else if (uint64_t(m_PrecomputedError.size()) != uint64_t(GetPatchCount()))
        problem = "patch error count does not match the levels";
    else if (uint64_t(m_MinMaxPatchHeights.size()) != 2 * uint64_t(GetPatchCount()))
        problem = "patch height range count does not match the levels";
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatString("Terrain heightmap is inconsistent (%s: width %d, height %d, levels %d, %llu samples); it is ignored",
                                   problem, m_Width, m_Height, m_Levels, (unsigned long long)m_Heights.size()),
                      InstanceIDOf(m_Owner));
    m_Heights.clear_dealloc();
    m_PrecomputedError.clear_dealloc();
    m_MinMaxPatchHeights.clear_dealloc();
    m_Width = m_Height = m_Levels = 0;
    return false;
}

float Heightmap::GetHeight(int x, int y) const
{
    if (IsEmpty())
        return 0.0f;
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    const size_t index = size_t(y) + size_t(x) * size_t(m_Height);
    if (index >= m_Heights.size())
        return 0.0f;
    return float(m_Heights[index]) * m_Scale.y * kHeightNormalize;
}

float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const auto [ix, iy, tx, ty] = SampleCellAt(u, v, m_Width, m_Height);
    const float h00 = GetHeight(ix, iy);
    const float h10 = GetHeight(ix + 1, iy);
    const float h01 = GetHeight(ix, iy + 1);
    const float h11 = GetHeight(ix + 1, iy + 1);
    // The cell is split along its diagonal from (ix, iy) to (ix + 1, iy + 1).
    if (ty < tx)
        return h00 + tx * (h10 - h00) + ty * (h11 - h10);
    return h00 + ty * (h01 - h00) + tx * (h11 - h01);
}

namespace
{
inline Vector3f SobelNormal(const float h[3][3], const Vector3f& scale)
{
    // h[dx + 1][dy + 1] is the height at (x + dx, y + dy).
    float gx = (h[2][0] + 2 * h[2][1] + h[2][2]) - (h[0][0] + 2 * h[0][1] + h[0][2]);
    float gz = (h[0][2] + 2 * h[1][2] + h[2][2]) - (h[0][0] + 2 * h[1][0] + h[2][0]);
    // Dividing by 1 changes nothing: unit-spaced heightmaps (the common case) skip both divisions.
    if (scale.x != 1.0f)
        gx /= scale.x;
    if (scale.z != 1.0f)
        gz /= scale.z;
    const float length = std::sqrt(gx * gx + 64.0f + gz * gz);
    return Vector3f(-gx / length, 8.0f / length, -gz / length);
}
} // namespace

Vector3f Heightmap::ComputeNormal(int x, int y) const
{
    float h[3][3];
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            h[dx + 1][dy + 1] = GetHeight(x + dx, y + dy);
    return SobelNormal(h, m_Scale);
}

float Heightmap::SampleWithNeighbors(int x, int y, const TerrainNeighborLinks* links) const
{
    const Heightmap* current = this;
    const TerrainNeighborLinks* at = links;
    auto follow = [&](const TerrainNeighborLinks* next) {
        current = next->heightmap;
        at = next;
    };
    if (at != nullptr)
    {
        if (x < 0 && at->left != nullptr && at->left->heightmap != nullptr)
        {
            x += at->left->heightmap->m_Width - 1;
            follow(at->left);
        }
        if (x >= current->m_Width && at->right != nullptr && at->right->heightmap != nullptr)
        {
            x += 1 - current->m_Width;
            follow(at->right);
        }
        if (y < 0 && at->bottom != nullptr && at->bottom->heightmap != nullptr)
        {
            y += at->bottom->heightmap->m_Height - 1;
            follow(at->bottom);
        }
        if (y >= current->m_Height && at->top != nullptr && at->top->heightmap != nullptr)
        {
            y += 1 - current->m_Height;
            follow(at->top);
        }
    }
    return current->GetHeight(x, y);
}

Vector3f Heightmap::ComputeNormal(int x, int y, const TerrainNeighborLinks* links) const
{
    float h[3][3];
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            h[dx + 1][dy + 1] = SampleWithNeighbors(x + dx, y + dy, links);
    return SobelNormal(h, m_Scale);
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const auto [ix, iy, tx, ty] = SampleCellAt(u, v, m_Width, m_Height);
    const Vector3f na = ComputeNormal(ix, iy);
    const Vector3f nb = ComputeNormal(ix + 1, iy);
    const Vector3f nc = ComputeNormal(ix, iy + 1);
    const Vector3f nd = ComputeNormal(ix + 1, iy + 1);
    const Vector3f n = (na * (1 - tx) + nb * tx) * (1 - ty) + (nc * (1 - tx) + nd * tx) * ty;
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(length > 0.0f))
        return Vector3f(0, 0, 0);
    return n / length;
}

Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1));
}

void Heightmap::GetHeights(int x0, int y0, int width, int height, float* out) const
{
    if (width <= 0 || height <= 0 || out == nullptr)
        return;
    const int64_t last = int64_t(m_Heights.size()) - 1;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            float value = 0.0f;
            if (last >= 0)
            {
                const int64_t index = std::clamp((int64_t(x0) + i) * int64_t(m_Height) + (int64_t(y0) + j), int64_t(0), last);
                value = float(m_Heights[size_t(index)]) * kHeightNormalize;
            }
            out[size_t(j) * size_t(width) + size_t(i)] = value;
        }
}

int Heightmap::GetPatchIndex(int px, int py, int level) const
{
    int index = 0;
    for (int i = 0; i < level; ++i)
    {
        const int side = 1 << (m_Levels - i);
        index += side * side;
    }
    return index + px + py * (1 << (m_Levels - level));
}

float Heightmap::GetPatchError(int px, int py, int level) const
{
    const int index = GetPatchIndex(px, py, level);
    if (index < 0 || size_t(index) >= m_PrecomputedError.size())
        return 0.0f;
    return m_PrecomputedError[size_t(index)];
}

AABB Heightmap::GetPatchBounds(int px, int py, int level) const
{
    return GetPatchBounds(px, py, level, GetPatchIndex(px, py, level));
}

AABB Heightmap::GetBounds() const
{
    return GetPatchBounds(0, 0, m_Levels);
}

void Heightmap::FillPatchVertices(void* positions, int positionStride, void* uvs, int uvStride, void* normals,
                                  int normalStride, int px, int py, int level, const TerrainNeighborLinks* links) const
{
    const int step = 1 << level;
    const float invWidth = m_Width > 1 ? 1.0f / float(m_Width - 1) : 0.0f;
    const float invHeight = m_Height > 1 ? 1.0f / float(m_Height - 1) : 0.0f;
    const float heightScale = m_Scale.y * kHeightNormalize;
    const size_t last = m_Heights.empty() ? 0 : m_Heights.size() - 1;
    const bool complete = uint64_t(m_Heights.size()) >= uint64_t(m_Width > 0 ? m_Width : 0) * uint64_t(m_Height > 0 ? m_Height : 0);
    uint8_t* position = static_cast<uint8_t*>(positions);
    uint8_t* uv = static_cast<uint8_t*>(uvs);
    uint8_t* normal = static_cast<uint8_t*>(normals);
    // A full-resolution patch clear of the edges reads its 19 x 19 samples once (the vertices and their
    // neighbours), each scaled as the per-vertex reads below would scale it.
    const bool grid = step == 1 && normal != nullptr && complete && 16 * px >= 1 && 16 * py >= 1 && 16 * px + 17 < m_Width &&
                      16 * py + 17 < m_Height;
    float heights[19][19];
    if (grid)
        for (int i = 0; i < 19; ++i)
        {
            const int16_t* column = m_Heights.data() + size_t(16 * py - 1) + size_t(16 * px - 1 + i) * size_t(m_Height);
            for (int j = 0; j < 19; ++j)
                heights[i][j] = float(column[j]) * heightScale;
        }
    for (int i = 0; i <= 16; ++i)
    {
        const int a = 16 * px + i;
        const int sampleX = a * step;
        for (int j = 0; j <= 16; ++j)
        {
            const int b = 16 * py + j;
            const int sampleY = b * step;
            if (position != nullptr)
            {
                const size_t index = std::min(size_t(sampleY) + size_t(sampleX) * size_t(m_Height), last);
                const float y = m_Heights.empty() ? 0.0f : float(m_Heights[index]) * heightScale;
                const float p[3] = {float(sampleX) * m_Scale.x, y, float(sampleY) * m_Scale.z};
                std::memcpy(position, p, sizeof(p));
                position += positionStride;
            }
            if (uv != nullptr)
            {
                const float t[2] = {float(sampleX) * invWidth, float(sampleY) * invHeight};
                std::memcpy(uv, t, sizeof(t));
                uv += uvStride;
            }
            if (normal != nullptr)
            {
                // Inside the heightmap the nine samples are read straight from the array.
                const bool inside = complete && sampleX >= 1 && sampleY >= 1 && sampleX + 1 < m_Width && sampleY + 1 < m_Height;
                Vector3f n;
                if (grid)
                {
                    float h[3][3];
                    for (int dx = 0; dx < 3; ++dx)
                        for (int dy = 0; dy < 3; ++dy)
                            h[dx][dy] = heights[i + dx][j + dy];
                    n = SobelNormal(h, m_Scale);
                }
                else if (inside)
                {
                    const int16_t* row = m_Heights.data() + size_t(sampleY) + size_t(sampleX) * size_t(m_Height);
                    const size_t stride = size_t(m_Height);
                    float h[3][3];
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int16_t* column = row + ptrdiff_t(dx) * ptrdiff_t(stride);
                        h[dx + 1][0] = float(column[-1]) * heightScale;
                        h[dx + 1][1] = float(column[0]) * heightScale;
                        h[dx + 1][2] = float(column[1]) * heightScale;
                    }
                    n = SobelNormal(h, m_Scale);
                }
                else
                    n = ComputeNormal(sampleX, sampleY, links);
                const float v[3] = {n.x, n.y, n.z};
                std::memcpy(normal, v, sizeof(v));
                normal += normalStride;
            }
        }
    }
}

void Heightmap::AddCollider(HeightmapColliderLink& link)
{
    link.Unlink();
    link.m_Owner = this;
    link.m_Previous = nullptr;
    link.m_Next = m_FirstCollider;
    if (m_FirstCollider != nullptr)
        m_FirstCollider->m_Previous = &link;
    m_FirstCollider = &link;
}

int Heightmap::GetColliderCount() const
{
    int count = 0;
    for (const HeightmapColliderLink* link = m_FirstCollider; link != nullptr; link = link->m_Next)
        ++count;
    return count;
}

void Heightmap::ReleasePhysicsHeightfield()
{
    if (m_PhysicsField == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseHeightField(m_PhysicsField);
    else
        m_PhysicsField->release();
    m_PhysicsField = nullptr;
}

void Heightmap::CreatePhysicsHeightfield()
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    ReleasePhysicsHeightfield();
    if (IsEmpty() || uint64_t(m_Heights.size()) < uint64_t(m_Width) * uint64_t(m_Height))
        return;
    const uint64_t bytes = uint64_t(m_Width) * uint64_t(m_Height) * 4;
    uint8_t* samples = static_cast<uint8_t*>(ZORVO_MALLOC_NULL(kMemTerrainPhysics, size_t(bytes)));
    if (samples == nullptr)
    {
        ErrorStringObject(FormatString("Insufficient memory for allocating terrain physics data of %lld bytes", (long long)bytes),
                          InstanceIDOf(m_Owner));
        return;
    }
    for (int x = 0; x < m_Width; ++x)
        for (int y = 0; y < m_Height; ++y)
        {
            const size_t index = size_t(y) + size_t(x) * size_t(m_Height);
            const int16_t height = m_Heights[index];
            uint8_t* sample = samples + index * 4;
            std::memcpy(sample, &height, 2);
            sample[2] = 0x80; // material 0 with the tessellation flag
            sample[3] = 0;
        }
    physx::PxHeightFieldDesc desc;
    desc.nbRows = physx::PxU32(m_Width);
    desc.nbColumns = physx::PxU32(m_Height);
    desc.format = physx::PxHeightFieldFormat::eS16_TM;
    desc.samples.data = samples;
    desc.samples.stride = 4;
    desc.samples.count = physx::PxU32(m_Width) * physx::PxU32(m_Height);
    desc.thickness = -m_Thickness;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
    m_PhysicsField = physics->CreateHeightField(desc);
    ZORVO_FREE(kMemTerrainPhysics, samples);
}

physx::PxHeightField* Heightmap::GetPhysicsHeightfield()
{
    if (m_PhysicsField == nullptr)
        CreatePhysicsHeightfield();
    return m_PhysicsField;
}

void Heightmap::UpdatePhysics()
{
    CreatePhysicsHeightfield();
    for (HeightmapColliderLink* link = m_FirstCollider; link != nullptr;)
    {
        HeightmapColliderLink* next = link->m_Next;
        link->RebuildShape();
        link = next;
    }
}
