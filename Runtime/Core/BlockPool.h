#pragma once
// Fixed-size block pools for small records that are created and freed very often. Blocks come from
// chunks taken from the memory manager; freed blocks go on a free list and are handed out again.
// Memory goes back to the memory manager only when the pool is destroyed. No lock: a pool belongs to
// one thread or to its owner's lock.

#include <cstddef>

#include "Runtime/Memory/DynamicArray.h"

class BlockPool
{
public:
    // The growth flag and the name are accepted for the callers' sake; a pool may always grow.
    // Block sizes below 8 become 8; the chunk size is rounded up to a multiple of 4,096 (and to at
    // least one block).
    BlockPool(bool allowGrowth, const char* name, int blockSize, int chunkSize, MemLabelIdentifier label,
              int alignment = kDefaultMemoryAlignment);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block, or null (logged) when size exceeds the block size or no memory is left.
    void* Allocate(size_t size);
    void* AllocateBlock() { return Allocate(m_BlockSize); }
    // Puts the block at the head of the free list; null does nothing.
    void Deallocate(void* block);
    // Frees every chunk and empties the free list.
    void Destroy();

    int GetBlockSize() const { return m_BlockSize; }
    int GetChunkSize() const { return m_ChunkSize; }
    int GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_Chunks.size(); }

    // Keeps the pool (allocated with label PoolAlloc) to be destroyed and freed at engine shutdown.
    static void RegisterGlobal(BlockPool* pool);

private:
    void AddChunk();

    int m_BlockSize;
    int m_ChunkSize;
    int m_BlocksPerChunk;
    dynamic_array<void*> m_Chunks;
    void* m_FreeList;
    bool m_AllowGrowth;
    int m_Alignment;
    MemLabelIdentifier m_Label;
};
