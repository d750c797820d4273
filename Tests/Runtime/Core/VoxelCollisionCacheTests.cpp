#include <gtest/gtest.h>

#include "Runtime/Core/VoxelCollisionCache.h"

namespace
{
VoxelCollisionData Data(float v)
{
    return VoxelCollisionData{{v, v + 1, v + 2, v + 3}};
}
}

TEST(VoxelCollisionCache, DirectionClasses)
{
    struct Case { Vector3f v; int expected; };
    const Case cases[] = {
        {{1, 0, 0}, 0}, {{-1, 0, 0}, 1}, {{0, 1, 0}, 2}, {{0, -1, 0}, 3}, {{0, 0, 1}, 4}, {{0, 0, -1}, 5},
        {{1, 1, 0}, 0}, {{-1, 1, 0}, 1}, // equal |x| and |y|: an x class
        {{0, 1, 1}, 2},                  // equal |y| and |z|: a y class
        {{0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoxelCollisionCache::DirectionClass(c.v), c.expected) << c.v.x << " " << c.v.y << " " << c.v.z;
}

TEST(VoxelCollisionCache, VoxelsAreFourTimesTaller)
{
    int32_t voxel[3];
    VoxelCollisionCache::VoxelOf(Vector3f(1.5f, 7.9f, -0.1f), 1.0f, voxel);
    EXPECT_EQ(voxel[0], 1);
    EXPECT_EQ(voxel[1], 1);
    EXPECT_EQ(voxel[2], -1);
    VoxelCollisionCache::VoxelOf(Vector3f(1e30f, -1e30f, 0), 1e-3f, voxel);
    EXPECT_EQ(voxel[0], INT32_MAX);
    EXPECT_EQ(voxel[1], INT32_MIN);
}

TEST(VoxelCollisionCache, OneEntryPerVoxelAndDirectionClass)
{
    VoxelCollisionCache cache;
    const float size = 0.5f;
    EXPECT_TRUE(cache.Store(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(1, 0.2f, 0), Data(1), 10, 11, size));

    VoxelCollisionData value;
    int a = 0, b = 0;
    // Same voxel, same class: the same entry.
    ASSERT_TRUE(cache.Find(Vector3f(0.4f, 1.9f, 0.4f), Vector3f(3, 0, -1), value, a, b, size));
    EXPECT_EQ(value.values[2], 3.0f);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 11);
    // Opposite direction: a different entry.
    EXPECT_FALSE(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(-1, 0, 0), value, a, b, size));
    cache.Store(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(-1, 0, 0), Data(5), 50, 51, size);
    EXPECT_EQ(cache.Size(), 2u);

    // Storing the same key again keeps one entry with the later value.
    EXPECT_TRUE(cache.Store(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(1, 0, 0), Data(9), 90, 91, size));
    EXPECT_EQ(cache.Size(), 2u);
    ASSERT_TRUE(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(1, 0, 0), value, a, b, size));
    EXPECT_EQ(value.values[0], 9.0f);
    EXPECT_EQ(a, 90);

    EXPECT_FALSE(cache.Find(Vector3f(0.6f, 0.1f, 0.1f), Vector3f(1, 0, 0), value, a, b, size));
}

TEST(VoxelCollisionCache, ManyVoxels)
{
    VoxelCollisionCache cache;
    for (int i = 0; i < 1000; ++i)
        cache.Store(Vector3f(float(i), float(i % 7) * 4, float(-i)), Vector3f(0, 0, 1), Data(float(i)), i, -i, 1.0f);
    EXPECT_EQ(cache.Size(), 1000u);
    for (int i = 0; i < 1000; i += 37)
    {
        VoxelCollisionData value;
        int a, b;
        ASSERT_TRUE(cache.Find(Vector3f(float(i) + 0.5f, float(i % 7) * 4 + 3.5f, float(-i) + 0.5f), Vector3f(0, 0, 1),
                               value, a, b, 1.0f));
        EXPECT_EQ(a, i);
        EXPECT_EQ(b, -i);
    }
}
