#pragma once
// The allocators the animation records are built from. Construction code takes an allocator and
// takes all its memory from it, so the same code fills the general heap, a chain of blocks owned by
// an asset (released at once) or a caller's buffer.
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <type_traits>

namespace memory
{
class Allocator
{
public:
    // size bytes aligned to alignment (a power of two), or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Null is allowed.
    virtual void Deallocate(void* pointer) = 0;

protected:
    ~Allocator() = default;
};

// Every call goes to the memory manager under one label.
class AnimationAllocator final : public Allocator
{
public:
    explicit AnimationAllocator(int memoryLabel) : label(memoryLabel) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;

    int label;
};

// Bump allocation in a chain of heap blocks; nothing comes back before Reset, which frees them all.
class ChainedAllocator final : public Allocator
{
public:
    struct Block
    {
        Block* next;
        uint8_t* dataStart; // 16-byte aligned, after the header
        size_t capacity;    // bytes of data room from dataStart
    };

    explicit ChainedAllocator(size_t defaultBlockSize = 4096) : blockSize(defaultBlockSize) {}
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    // The next size bytes come from one fresh block.
    void Reserve(size_t size);
    void Reset();
    // Takes every block of the other allocator (freeing its own first); the other is left empty.
    void TakeBlocks(ChainedAllocator& other)
    {
        Reset();
        head = other.head;
        tail = other.tail;
        current = other.current;
        other.head = other.tail = nullptr;
        other.current = nullptr;
    }

    // For tests and diagnostics.
    const Block* GetHead() const { return head; }
    const Block* GetTail() const { return tail; }
    int GetBlockCount() const;

    Block* head = nullptr;
    Block* tail = nullptr;
    uint8_t* current = nullptr;
    size_t blockSize;

private:
    Block* NewBlock(size_t room);
};

// The records of one owner (an animator and the playables it made) packed in blocks of their own,
// one after the other, so that the owner's frame touches a few consecutive lines instead of
// records spread over the size classes of the heap. Every record starts 16 bytes after a word
// naming its block (for a record from the heap, an odd word with its label), so that any record
// goes back through Free, whatever allocator it came from, also after its allocator is gone: a
// block is freed when its last record is, or with the allocator when it holds none. Requests
// larger than a quarter of the first block, and all of them when the owner has no pack, come from
// the heap.
// Records of one pack are allocated on one thread at a time (the owner's); freed on any.
class PackedAllocator final : public Allocator
{
public:
    struct Block;
    explicit PackedAllocator(int memoryLabel, size_t firstBlockSize = 8192) : label(memoryLabel), largestPacked(firstBlockSize / 4), nextBlockSize(firstBlockSize) {}
    ~PackedAllocator();
    PackedAllocator(const PackedAllocator&) = delete;
    PackedAllocator& operator=(const PackedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override { Free(pointer); }

    // A record from the heap in the same form (what an owner without a pack uses).
    static void* AllocateUnpacked(size_t size, size_t alignment, int memoryLabel);
    static void Free(void* pointer);

    // For tests and diagnostics: the block being filled (null before the first record) and the
    // number of blocks this allocator made.
    const Block* GetCurrentBlock() const { return current; }
    int GetBlocksMade() const { return blocksMade; }
    static size_t BlockCapacity(const Block* block);
    static size_t BlockLiveCount(const Block* block);
    // The bytes of the block handed out so far, from its first record's prefix on.
    static const uint8_t* BlockData(const Block* block);
    static size_t BlockUsed(const Block* block);

    int label;

private:
    Block* current = nullptr;
    size_t largestPacked;
    size_t nextBlockSize;
    int blocksMade = 0;
};

// A playable's records: packed with its owner's when it has one (pack), else from the heap;
// either way they go back through PackedAllocator::Free.
class RecordAllocator final : public Allocator
{
public:
    explicit RecordAllocator(int memoryLabel) : label(memoryLabel) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        return pack != nullptr ? pack->Allocate(size, alignment) : PackedAllocator::AllocateUnpacked(size, alignment, label);
    }
    void Deallocate(void* pointer) override { PackedAllocator::Free(pointer); }

    int label;
    PackedAllocator* pack = nullptr;
};

// Bump allocation inside a buffer the caller owns; null when the request does not fit.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t size) : current(static_cast<uint8_t*>(buffer)), base(static_cast<uint8_t*>(buffer)), bufferSize(size) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    uint8_t* current;
    uint8_t* base;
    size_t bufferSize;
};

// Default-constructs a T from the allocator (null when it refuses).
template<class T>
T* AllocateDefault(Allocator& allocator)
{
    void* p = allocator.Allocate(sizeof(T), alignof(T));
    return p != nullptr ? new (p) T() : nullptr;
}
// count default-constructed Ts; null for 0 or when refused.
template<class T>
T* AllocateArray(Allocator& allocator, size_t count)
{
    if (count == 0)
        return nullptr;
    if (count > SIZE_MAX / sizeof(T))
        return nullptr;
    T* p = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T)));
    if (p != nullptr)
        for (size_t i = 0; i < count; ++i)
            new (p + i) T();
    return p;
}
// Storage for count Ts left as the allocator gives it (for trivially copyable Ts about to be
// overwritten); null for 0 or when refused.
template<class T>
T* AllocateArrayUninitialized(Allocator& allocator, size_t count)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (count == 0 || count > SIZE_MAX / sizeof(T))
        return nullptr;
    return static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T)));
}
} // namespace memory

// The runtime core's names for the same allocators.
namespace tolvar
{
namespace memory = ::memory;
}
namespace memory
{
typedef AnimationAllocator TolvarAllocator;
}

#include <new>
