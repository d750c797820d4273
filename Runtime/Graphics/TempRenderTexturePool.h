#pragma once
// Temporary render textures: the render paths borrow a texture matching a description and give it
// back; given-back textures are reused by a later request with the same description and destroyed
// once unused for longer than the maximum age. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>

#include "Runtime/Memory/MemoryLabels.h"

class BlockPool;
class RenderTexture;

enum TempRenderTextureFlags
{
    kTempRTCubeMap = 1 << 0,
    kTempRTDontCreate = 1 << 1,      // do not create the surfaces; discard the contents of a reused one
    kTempRTDepthSurfaceOption = 1 << 2,
};

enum RenderTextureReadWrite
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2,
};

// The node stores named "mempoolalloc": 24-byte blocks for list entries and blocks of one ordered-set
// node of integers (shared with every other set of integers that uses MemPoolNodeAllocator).
BlockPool& GetMemPoolAllocListStore();
BlockPool& GetMemPoolAllocSetNodeStore();

// Blocks of at most kMemPoolSetNodeSize bytes come from the set-node store, larger ones from PoolAlloc.
constexpr size_t kMemPoolSetNodeSize = 40; // an ordered-set node: colour, three links, the value
void* MemPoolNodeAllocate(size_t bytes);
void MemPoolNodeFree(void* block, size_t bytes);

template<class T>
struct MemPoolNodeAllocator
{
    typedef T value_type;
    MemPoolNodeAllocator() = default;
    template<class U> MemPoolNodeAllocator(const MemPoolNodeAllocator<U>&) {}
    T* allocate(size_t count) { return static_cast<T*>(MemPoolNodeAllocate(sizeof(T) * count)); }
    void deallocate(T* pointer, size_t count) { MemPoolNodeFree(pointer, sizeof(T) * count); }
    template<class U> bool operator==(const MemPoolNodeAllocator<U>&) const { return true; }
    template<class U> bool operator!=(const MemPoolNodeAllocator<U>&) const { return false; }
};

typedef std::set<int, std::less<int>, MemPoolNodeAllocator<int>> MemPoolIntSet;

class TempRenderTexturePool
{
public:
    TempRenderTexturePool();
    ~TempRenderTexturePool();
    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;

    // Width or height 0: the current camera's pixel size; -n: that size divided by n. Null for an
    // invalid description or when no camera size is available.
    RenderTexture* Get(int width, int height, int depthFormat, int colorFormat, int flags, int readWrite,
                       int antiAliasing);
    void Release(RenderTexture* texture);
    // Advances the frame and destroys free textures older than maxAge frames.
    void Update(int maxAge);
    void DestroyAll();

    size_t GetFreeCount() const { return m_FreeCount; }
    size_t GetHandedOutCount() const { return m_HandedOut.size(); }
    int GetCreatedCount() const { return m_CreatedCount; }
    int GetFrame() const { return m_Frame; }

private:
    struct FreeEntry
    {
        FreeEntry* previous;
        FreeEntry* next;
        int32_t releaseFrame;
        int32_t instanceID;
    };
    void Unlink(FreeEntry* entry);

    FreeEntry m_FreeList; // sentinel
    size_t m_FreeCount;
    MemPoolIntSet m_HandedOut;
    int32_t m_CreatedCount;
    int32_t m_Frame;
};

void CreateTempRenderTexturePool();
TempRenderTexturePool* GetTempRenderTexturePool();
void DestroyTempRenderTexturePool();
