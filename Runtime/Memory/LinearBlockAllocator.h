#pragma once
// Bump allocation from a chain of fixed-size blocks: objects are placed one after another and never
// freed one by one. Rewind keeps the first block for reuse and frees the others; destruction frees
// everything. Requests larger than a block get a block of their own size.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/MemoryManager.h"

class LinearBlockAllocator
{
public:
    explicit LinearBlockAllocator(size_t blockSize, MemLabelIdentifier label = kMemDefault)
        : m_BlockSize(blockSize), m_Label(label), m_Blocks(label)
    {
    }
    ~LinearBlockAllocator()
    {
        for (Block& block : m_Blocks)
            ZORVO_FREE(m_Label, block.memory);
    }
    LinearBlockAllocator(const LinearBlockAllocator&) = delete;
    LinearBlockAllocator& operator=(const LinearBlockAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment)
    {
        if (alignment == 0)
            alignment = 1;
        if (!m_Blocks.empty())
        {
            Block& block = m_Blocks.back();
            const size_t at = (m_Used + alignment - 1) / alignment * alignment;
            if (at + size <= block.size)
            {
                m_Used = at + size;
                return block.memory + at;
            }
        }
        const size_t need = size + alignment;
        const size_t blockSize = need > m_BlockSize ? need : m_BlockSize;
        Block block{static_cast<uint8_t*>(ZORVO_MALLOC(m_Label, blockSize)), blockSize};
        m_Blocks.push_back(block);
        const uintptr_t base = reinterpret_cast<uintptr_t>(block.memory);
        const size_t at = size_t((base + alignment - 1) / alignment * alignment - base);
        m_Used = at + size;
        return block.memory + at;
    }

    template<class T, class... Args>
    T* Construct(Args&&... args)
    {
        return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    // Everything placed so far is forgotten (the objects must already be destroyed).
    void Rewind()
    {
        for (size_t i = 1; i < m_Blocks.size(); ++i)
            ZORVO_FREE(m_Label, m_Blocks[i].memory);
        if (m_Blocks.size() > 1)
            m_Blocks.resize_uninitialized(1);
        // A first block made for one oversized request is kept too: it is at least a block long.
        m_Used = 0;
    }

    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetBlockSize() const { return m_BlockSize; }

private:
    struct Block
    {
        uint8_t* memory;
        size_t size;
    };
    size_t m_BlockSize;
    MemLabelIdentifier m_Label;
    dynamic_array<Block> m_Blocks;
    size_t m_Used = 0;
};
