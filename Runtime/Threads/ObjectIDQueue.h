#pragma once
// A single-producer single-consumer FIFO of 32-bit instance IDs: a loading thread appends the IDs of
// objects it has read while the main thread takes them for integration. Storage is a list of chunks;
// the first has 4096 bytes and each chunk added when the last one is full doubles the total, so the
// chunks hold 4096, 4096, 8192, 16384 ... bytes. The consumer frees a chunk once it has read all of
// it and a next chunk exists.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Memory/MemoryLabels.h"

class ObjectIDQueue
{
public:
    explicit ObjectIDQueue(MemLabelIdentifier label = kMemSerialization, uint32_t firstChunkBytes = 4096);
    ~ObjectIDQueue();

    // Producer.
    void Push(int32_t instanceID);

    // Consumer: the next ID without taking it; false when the queue is empty.
    bool Peek(int32_t& instanceID);
    // Consumer: steps past the ID Peek returned.
    void Advance();
    // Consumer: Peek and Advance together.
    bool Pop(int32_t& instanceID);

    bool IsEmpty() const { return m_QueuedBytes.load(std::memory_order_acquire) == 0; }
    size_t GetQueuedCount() const { return m_QueuedBytes.load(std::memory_order_acquire) / sizeof(int32_t); }

    // Byte capacity of the chunks still held, first to last. Only while neither side is running.
    std::vector<uint32_t> GetChunkCapacities() const;
    // Byte capacity of every chunk ever added (the growth rule's total).
    uint64_t GetTotalCapacity() const { return m_TotalCapacity; }

    ObjectIDQueue(const ObjectIDQueue&) = delete;
    ObjectIDQueue& operator=(const ObjectIDQueue&) = delete;

private:
    struct Chunk
    {
        int32_t* data = nullptr;
        bool ownsData = true;
        MemLabelIdentifier label = kMemSerialization;
        std::atomic<Chunk*> next{nullptr};
        uint32_t capacity = 0; // bytes, a power of two
        std::atomic<uint32_t> readPosition{0};
        std::atomic<uint32_t> writePosition{0};
    };

    Chunk* NewChunk(uint32_t capacity);
    void FreeChunk(Chunk* chunk);
    // Consumer: drops a fully read first chunk when a next one exists.
    void ReleaseConsumedChunk();

    uint32_t m_FirstChunkBytes;
    MemLabelIdentifier m_Label;
    Chunk* m_First;     // consumer side
    Chunk* m_Last;      // producer side
    uint64_t m_TotalCapacity;
    std::atomic<size_t> m_QueuedBytes{0};
};
