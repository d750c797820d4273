#pragma once
// Remembers one collision result per voxel of space and per direction of travel, so that particles
// moving through the same region in the same direction reuse a result instead of querying the
// physics scene again. Voxels are four times taller than wide.

#include <cstdint>

#include "Runtime/Math/Vector3.h"

// The caller's 16 bytes of collision data.
struct VoxelCollisionData
{
    float values[4];
};

class VoxelCollisionCache
{
public:
    VoxelCollisionCache();
    ~VoxelCollisionCache();
    VoxelCollisionCache(const VoxelCollisionCache&) = delete;
    VoxelCollisionCache& operator=(const VoxelCollisionCache&) = delete;

    // Inserts or overwrites the entry of the point's voxel and the direction's class; always true.
    bool Store(const Vector3f& point, const Vector3f& direction, const VoxelCollisionData& value, int a, int b,
               float voxelSize);
    // Copies the entry out and answers true when there is one.
    bool Find(const Vector3f& point, const Vector3f& direction, VoxelCollisionData& value, int& a, int& b,
              float voxelSize) const;

    size_t Size() const;

    // The building blocks of the key.
    static int DirectionClass(const Vector3f& direction);
    static void VoxelOf(const Vector3f& point, float voxelSize, int32_t voxel[3]);
    static uint64_t VoxelKey(const int32_t voxel[3]);
    static uint64_t Key(const Vector3f& point, const Vector3f& direction, float voxelSize);

private:
    struct Table;
    Table* m_Table;
};
