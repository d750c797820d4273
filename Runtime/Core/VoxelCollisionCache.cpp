#include "Runtime/Core/VoxelCollisionCache.h"

#include <sparsehash/dense_hash_map>

#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Hash.h"

namespace
{
constexpr uint64_t kVoxelKeySeed = 0xDEADBEEF186726FEull;

// The table's slot storage: label STL, 16-byte aligned, in the allocator form the hash map expects.
template<class T>
class VoxelCacheAllocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    template<class U>
    struct rebind
    {
        typedef VoxelCacheAllocator<U> other;
    };

    VoxelCacheAllocator() = default;
    template<class U>
    VoxelCacheAllocator(const VoxelCacheAllocator<U>&) {}

    pointer allocate(size_type count)
    {
        return static_cast<pointer>(
            AllocateWithLabel(count * sizeof(T), 16, kMemSTL, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(pointer ptr, size_type) { FreeWithLabel(ptr, kMemSTL); }
    size_type max_size() const { return std::numeric_limits<size_type>::max() / sizeof(T); }
    template<class U, class... Args>
    void construct(U* ptr, Args&&... args)
    {
        new (ptr) U(std::forward<Args>(args)...);
    }
    template<class U>
    void destroy(U* ptr)
    {
        ptr->~U();
    }
    pointer address(reference value) const { return &value; }
    const_pointer address(const_reference value) const { return &value; }
    bool operator==(const VoxelCacheAllocator&) const { return true; }
    bool operator!=(const VoxelCacheAllocator&) const { return false; }
};

struct VoxelKeyHash
{
    size_t operator()(uint64_t key) const { return static_cast<size_t>(key >> 32); }
};

struct VoxelEntry
{
    VoxelCollisionData value;
    int a;
    int b;
};

// floor(x) as a 32-bit integer; values beyond the range (and NaN) take the range's ends.
int32_t FloorToInt32(float x)
{
    float f = std::floor(x);
    if (!(f >= static_cast<float>(INT_MIN)))
        return INT_MIN;
    if (f >= 2147483648.0f)
        return INT_MAX;
    return static_cast<int32_t>(f);
}

uint64_t EmptyKey()
{
    const int32_t voxel[3] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    return VoxelCollisionCache::VoxelKey(voxel);
}
}

struct VoxelCollisionCache::Table
{
    typedef google::dense_hash_map<uint64_t, VoxelEntry, VoxelKeyHash, std::equal_to<uint64_t>,
                                   VoxelCacheAllocator<std::pair<const uint64_t, VoxelEntry>>>
        Map;
    Map map;
    uint64_t emptyKey;
};

VoxelCollisionCache::VoxelCollisionCache() : m_Table(ZORVO_NEW(Table, kMemSTL)())
{
    // Entries are never erased, so the table needs no deleted key.
    m_Table->emptyKey = EmptyKey();
    m_Table->map.set_empty_key(m_Table->emptyKey);
}

VoxelCollisionCache::~VoxelCollisionCache()
{
    ZORVO_DELETE(m_Table, kMemSTL);
}

int VoxelCollisionCache::DirectionClass(const Vector3f& v)
{
    float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (ay <= ax && az <= ax)
        return v.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return v.y > 0.0f ? 2 : 3;
    return v.z > 0.0f ? 4 : 5;
}

void VoxelCollisionCache::VoxelOf(const Vector3f& point, float voxelSize, int32_t voxel[3])
{
    voxel[0] = FloorToInt32(point.x / voxelSize);
    voxel[1] = FloorToInt32(point.y / (4.0f * voxelSize));
    voxel[2] = FloorToInt32(point.z / voxelSize);
}

uint64_t VoxelCollisionCache::VoxelKey(const int32_t voxel[3])
{
    return MurmurHash64A(voxel, 12, kVoxelKeySeed);
}

uint64_t VoxelCollisionCache::Key(const Vector3f& point, const Vector3f& direction, float voxelSize)
{
    int32_t voxel[3];
    VoxelOf(point, voxelSize, voxel);
    return VoxelKey(voxel) ^ static_cast<uint64_t>(DirectionClass(direction));
}

namespace
{
// The one key the table cannot hold (its empty marker) moves to a neighbouring key.
uint64_t StorableKey(uint64_t key, uint64_t emptyKey)
{
    return key == emptyKey ? key ^ 0x100 : key;
}
}

bool VoxelCollisionCache::Store(const Vector3f& point, const Vector3f& direction, const VoxelCollisionData& value, int a,
                                int b, float voxelSize)
{
    uint64_t key = StorableKey(Key(point, direction, voxelSize), m_Table->emptyKey);
    m_Table->map[key] = VoxelEntry{value, a, b};
    return true;
}

bool VoxelCollisionCache::Find(const Vector3f& point, const Vector3f& direction, VoxelCollisionData& value, int& a, int& b,
                               float voxelSize) const
{
    uint64_t key = StorableKey(Key(point, direction, voxelSize), m_Table->emptyKey);
    Table::Map::const_iterator found = m_Table->map.find(key);
    if (found == m_Table->map.end())
        return false;
    value = found->second.value;
    a = found->second.a;
    b = found->second.b;
    return true;
}

size_t VoxelCollisionCache::Size() const
{
    return m_Table->map.size();
}
