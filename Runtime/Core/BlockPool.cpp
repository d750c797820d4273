#include "Runtime/Core/BlockPool.h"

#include "Runtime/Utilities/InitAndCleanup.h"
#include "Runtime/Utilities/Log.h"

namespace
{
constexpr int kMinBlockSize = 8;
constexpr int kChunkGranularity = 4096;

int RoundUpToChunkGranularity(int size)
{
    return (size + kChunkGranularity - 1) / kChunkGranularity * kChunkGranularity;
}

// Pools destroyed at shutdown; created and destroyed by the start-up registry.
dynamic_array<BlockPool*>* gGlobalPools = nullptr;

void InitializeGlobalPools(void*)
{
    if (gGlobalPools == nullptr)
        gGlobalPools = ZORVO_NEW(dynamic_array<BlockPool*>, kMemPoolAlloc)(kMemPoolAlloc);
}

void CleanupGlobalPools(void*)
{
    if (gGlobalPools == nullptr)
        return;
    for (BlockPool* pool : *gGlobalPools)
    {
        pool->Destroy();
        ZORVO_DELETE(pool, kMemPoolAlloc);
    }
    ZORVO_DELETE(gGlobalPools, kMemPoolAlloc);
    gGlobalPools = nullptr;
}

const bool gGlobalPoolsRegistered = (RegisterInitAndCleanup(InitializeGlobalPools, CleanupGlobalPools, 0, nullptr), true);
}

BlockPool::BlockPool(bool allowGrowth, const char*, int blockSize, int chunkSize, MemLabelIdentifier label, int alignment)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize)
    , m_Chunks(label)
    , m_FreeList(nullptr)
    , m_AllowGrowth(true) // every pool of the engine may grow, whatever it asks for
    , m_Alignment(alignment)
    , m_Label(label)
{
    (void)allowGrowth;
    // A chunk smaller than one block would hold no block at all.
    m_ChunkSize = RoundUpToChunkGranularity(chunkSize > m_BlockSize ? chunkSize : m_BlockSize);
    m_BlocksPerChunk = m_ChunkSize / m_BlockSize;
}

BlockPool::~BlockPool()
{
    Destroy();
}

void* BlockPool::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        LogMessage(FormatString("requested larger amount than block size! requested: %d, blocksize: %d", static_cast<int>(size),
                                m_BlockSize)
                       .c_str(),
                   0, __FILE__, __LINE__, kModeError, 0);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddChunk();
    if (m_FreeList == nullptr)
        return nullptr;
    void* block = m_FreeList;
    m_FreeList = *static_cast<void**>(block);
    return block;
}

void BlockPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    *static_cast<void**>(block) = m_FreeList;
    m_FreeList = block;
}

void BlockPool::Destroy()
{
    for (void* chunk : m_Chunks)
        ZORVO_FREE(m_Label, chunk);
    m_Chunks.clear_dealloc();
    m_FreeList = nullptr;
}

void BlockPool::AddChunk()
{
    if (!m_AllowGrowth)
        return;
    char* chunk = static_cast<char*>(AllocateWithLabel(static_cast<size_t>(m_ChunkSize), m_Alignment, m_Label,
                                                       kAllocateOptionNone, __FILE__, __LINE__));
    if (chunk == nullptr)
    {
        LogMessage("out of memory!", 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    m_Chunks.push_back(chunk);
    // Blocks link in address order; the last one continues with what was free before.
    for (int i = 0; i < m_BlocksPerChunk - 1; ++i)
        *reinterpret_cast<void**>(chunk + i * m_BlockSize) = chunk + (i + 1) * m_BlockSize;
    *reinterpret_cast<void**>(chunk + (m_BlocksPerChunk - 1) * m_BlockSize) = m_FreeList;
    m_FreeList = chunk;
}

void BlockPool::RegisterGlobal(BlockPool* pool)
{
    // A pool registered before the engine's initialisers ran still reaches the shutdown cleanup.
    InitializeGlobalPools(nullptr);
    gGlobalPools->push_back(pool);
}
