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
} // namespace memory
