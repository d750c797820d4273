#include "Runtime/Animation/Core/AnimationAllocator.h"

#include "Runtime/Memory/MemoryManager.h"

namespace memory
{
namespace
{
uint8_t* AlignPointer(uint8_t* p, size_t alignment)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(p);
    uintptr_t mask = uintptr_t(alignment) - 1;
    return reinterpret_cast<uint8_t*>((value + mask) & ~mask);
}
} // namespace

void* AnimationAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateWithLabel(size, alignment < 16 ? 16 : alignment, MemLabelIdentifier(label), kAllocateOptionNone, __FILE__, __LINE__);
}

void AnimationAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, MemLabelIdentifier(label));
}

ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t room)
{
    // 24 bytes of header and up to 15 of slack before the 16-byte aligned data.
    if (room > SIZE_MAX - 64)
        return nullptr;
    void* memory = AllocateWithLabel(room + 39, 16, kMemAnimation, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->dataStart = AlignPointer(static_cast<uint8_t*>(memory) + sizeof(Block), 16);
    block->capacity = room;
    return block;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (size > SIZE_MAX / 2)
        return nullptr;
    if (head == nullptr)
    {
        Block* block = NewBlock(blockSize);
        if (block == nullptr)
            return nullptr;
        head = tail = block;
        current = block->dataStart;
    }
    const size_t need = size + alignment - 1;
    if (size_t(tail->dataStart + tail->capacity - current) < need)
    {
        Block* block = NewBlock(need > blockSize ? need : blockSize);
        if (block == nullptr)
            return nullptr;
        tail->next = block;
        tail = block;
        current = block->dataStart;
    }
    uint8_t* result = AlignPointer(current, alignment);
    current = result + size;
    return result;
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size == 0)
        return;
    if (head == nullptr)
    {
        Block* block = NewBlock(size);
        if (block == nullptr)
            return;
        head = tail = block;
        current = block->dataStart;
        return;
    }
    Block* block = NewBlock(size > blockSize ? size : blockSize);
    if (block == nullptr)
        return;
    tail->next = block;
    tail = block;
    current = block->dataStart;
}

void ChainedAllocator::Reset()
{
    Block* block = head;
    while (block != nullptr)
    {
        Block* next = block->next;
        FreeWithLabel(block, kMemAnimation);
        block = next;
    }
    head = tail = nullptr;
    current = nullptr;
}

int ChainedAllocator::GetBlockCount() const
{
    int count = 0;
    for (const Block* b = head; b != nullptr; b = b->next)
        ++count;
    return count;
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    uint8_t* p = AlignPointer(current, alignment);
    if (p > base + bufferSize || size > size_t(base + bufferSize - p))
        return nullptr;
    current = p + size;
    return p;
}

// ---- Packed records ------------------------------------------------------------------------------

struct PackedAllocator::Block
{
    // Records handed out and not yet freed, plus one while an allocator fills the block: whoever
    // takes it to zero frees the block.
    std::atomic<size_t> references{1};
    size_t capacity = 0; // bytes of data room from data()
    size_t used = 0;
    int label = 0;
    uint8_t* data() { return reinterpret_cast<uint8_t*>(this) + kHeaderSize; }
    static constexpr size_t kHeaderSize = 64; // the records start on a line of their own
};

namespace
{
// The two words before every record: its block, or for a record from the heap its label (odd:
// label * 2 + 1) and the start of the memory asked for.
struct RecordPrefix
{
    uintptr_t owner;
    void* raw;
};
constexpr size_t kPrefixRoom = 16;
static_assert(sizeof(RecordPrefix) <= kPrefixRoom);

RecordPrefix& PrefixOf(void* record) { return *reinterpret_cast<RecordPrefix*>(static_cast<uint8_t*>(record) - kPrefixRoom); }

void Release(PackedAllocator::Block* block)
{
    if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        const int label = block->label;
        block->~Block();
        FreeWithLabel(block, MemLabelIdentifier(label));
    }
}
} // namespace

void* PackedAllocator::AllocateUnpacked(size_t size, size_t alignment, int memoryLabel)
{
    if (alignment < 16)
        alignment = 16;
    if (size > SIZE_MAX / 2 - alignment - kPrefixRoom)
        return nullptr;
    uint8_t* raw = static_cast<uint8_t*>(AllocateWithLabel(size + alignment - 16 + kPrefixRoom, 16, MemLabelIdentifier(memoryLabel), kAllocateOptionNone, __FILE__, __LINE__));
    if (raw == nullptr)
        return nullptr;
    uint8_t* record = AlignPointer(raw + kPrefixRoom, alignment);
    PrefixOf(record) = RecordPrefix{uintptr_t(memoryLabel) * 2 + 1, raw};
    return record;
}

void PackedAllocator::Free(void* pointer)
{
    if (pointer == nullptr)
        return;
    const RecordPrefix prefix = PrefixOf(pointer);
    if ((prefix.owner & 1) != 0)
        FreeWithLabel(prefix.raw, MemLabelIdentifier(int(prefix.owner >> 1)));
    else
        Release(reinterpret_cast<Block*>(prefix.owner));
}

void* PackedAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment < 16)
        alignment = 16;
    if (alignment > Block::kHeaderSize || size > largestPacked)
        return AllocateUnpacked(size, alignment, label);
    // A block whose records all went back is filled again from its start.
    if (current != nullptr && current->references.load(std::memory_order_acquire) == 1)
        current->used = 0;
    const size_t need = size + alignment + kPrefixRoom;
    if (current == nullptr || current->capacity - current->used < need)
    {
        void* memory = AllocateWithLabel(Block::kHeaderSize + nextBlockSize, 64, MemLabelIdentifier(label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (memory == nullptr)
            return AllocateUnpacked(size, alignment, label);
        Block* block = new (memory) Block();
        block->capacity = nextBlockSize;
        block->label = label;
        ++blocksMade;
        // The block it replaces goes when its last record does (now, when none is left).
        if (current != nullptr)
            Release(current);
        current = block;
        // An owner that ran out of room binds more the next time too.
        if (nextBlockSize < 64 * 1024)
            nextBlockSize *= 2;
    }
    uint8_t* record = AlignPointer(current->data() + current->used + kPrefixRoom, alignment);
    current->used = size_t(record + size - current->data());
    PrefixOf(record) = RecordPrefix{reinterpret_cast<uintptr_t>(current), nullptr};
    current->references.fetch_add(1, std::memory_order_relaxed);
    return record;
}

PackedAllocator::~PackedAllocator()
{
    if (current != nullptr)
        Release(current);
    current = nullptr;
}

size_t PackedAllocator::BlockCapacity(const Block* block) { return block != nullptr ? block->capacity : 0; }
const uint8_t* PackedAllocator::BlockData(const Block* block) { return block != nullptr ? const_cast<Block*>(block)->data() : nullptr; }
size_t PackedAllocator::BlockUsed(const Block* block) { return block != nullptr ? block->used : 0; }
size_t PackedAllocator::BlockLiveCount(const Block* block) { return block != nullptr ? block->references.load() - 1 : 0; }
} // namespace memory
