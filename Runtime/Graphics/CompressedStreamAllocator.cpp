#include "Runtime/Graphics/CompressedStreamAllocator.h"

#include <atomic>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/InitAndCleanup.h"

namespace
{
struct BlockState
{
    void* cachedBlock = nullptr;
    std::atomic<bool> inUse{false};
    Mutex lock;
};

BlockState& State()
{
    static BlockState* state = new BlockState; // outlives every static destructor that may free
    return *state;
}

void* gRegistration = RegisterStaticInitEntry(nullptr, nullptr, ReleaseCompressedStreamBlock, 0);
}

const CompressedStreamAllocatorRecord CompressedStreamAllocator = {CompressedStreamAlloc, CompressedStreamFree};

void* CompressedStreamAlloc(const CompressedStreamAllocatorRecord*, uint64_t size)
{
    if (size != kCompressedStreamBlockSize)
        return AllocateWithLabel(static_cast<size_t>(size), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    BlockState& state = State();
    Mutex::AutoLock lock(state.lock);
    if (state.inUse.load())
        return AllocateWithLabel(static_cast<size_t>(size), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    if (state.cachedBlock == nullptr)
        state.cachedBlock = AllocateWithLabel(static_cast<size_t>(size), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    state.inUse.store(true);
    return state.cachedBlock;
}

void CompressedStreamFree(const CompressedStreamAllocatorRecord*, void* pointer)
{
    if (pointer == nullptr)
        return;
    BlockState& state = State();
    {
        // Under the lock: a cleanup on another thread may forget the block meanwhile.
        Mutex::AutoLock lock(state.lock);
        if (pointer == state.cachedBlock)
        {
            state.inUse.store(false);
            return;
        }
    }
    FreeWithLabel(pointer, kMemFile);
}

void ReleaseCompressedStreamBlock(void*)
{
    BlockState& state = State();
    Mutex::AutoLock lock(state.lock);
    // A held block is only forgotten: its decoder's free no longer matches the cached block and
    // frees it as an ordinary allocation.
    if (!state.inUse.load())
        FreeWithLabel(state.cachedBlock, kMemFile);
    state.cachedBlock = nullptr;
    state.inUse.store(false);
}

void* GetCompressedStreamCachedBlock()
{
    return State().cachedBlock;
}

bool IsCompressedStreamBlockInUse()
{
    return State().inUse.load();
}
