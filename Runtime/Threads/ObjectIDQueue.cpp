#include "Runtime/Threads/ObjectIDQueue.h"

#include "Runtime/Memory/MemoryManager.h"

namespace
{
uint32_t LargestPowerOfTwoNotAbove(uint64_t value)
{
    uint64_t power = 1;
    while (power * 2 <= value && power * 2 <= 0x80000000ull)
        power *= 2;
    return uint32_t(power);
}
} // namespace

ObjectIDQueue::ObjectIDQueue(MemLabelIdentifier label, uint32_t firstChunkBytes)
    : m_FirstChunkBytes(LargestPowerOfTwoNotAbove(firstChunkBytes < sizeof(int32_t) ? sizeof(int32_t) : firstChunkBytes)), m_Label(label)
{
    m_First = m_Last = NewChunk(m_FirstChunkBytes);
    m_TotalCapacity = m_FirstChunkBytes;
}

ObjectIDQueue::~ObjectIDQueue()
{
    Chunk* chunk = m_First;
    while (chunk != nullptr)
    {
        Chunk* next = chunk->next.load(std::memory_order_acquire);
        FreeChunk(chunk);
        chunk = next;
    }
}

ObjectIDQueue::Chunk* ObjectIDQueue::NewChunk(uint32_t capacity)
{
    Chunk* chunk = ZORVO_NEW(Chunk, m_Label)();
    chunk->label = m_Label;
    chunk->capacity = capacity;
    chunk->data = static_cast<int32_t*>(ZORVO_MALLOC(m_Label, capacity));
    chunk->ownsData = true;
    return chunk;
}

void ObjectIDQueue::FreeChunk(Chunk* chunk)
{
    if (chunk->ownsData)
        ZORVO_FREE(chunk->label, chunk->data);
    ZORVO_DELETE(chunk, chunk->label);
}

void ObjectIDQueue::Push(int32_t instanceID)
{
    Chunk* last = m_Last;
    uint32_t position = last->writePosition.load(std::memory_order_relaxed);
    last->data[position / sizeof(int32_t)] = instanceID;
    position = last->writePosition.fetch_add(sizeof(int32_t), std::memory_order_release) + sizeof(int32_t);
    if (position == last->capacity)
    {
        // The next chunk is linked before the byte count announces the value that filled this one,
        // so a consumer that reads that value always finds the next chunk.
        Chunk* chunk = NewChunk(LargestPowerOfTwoNotAbove(m_TotalCapacity * 2 - 1));
        m_TotalCapacity += chunk->capacity;
        last->next.store(chunk, std::memory_order_release);
        m_Last = chunk;
    }
    m_QueuedBytes.fetch_add(sizeof(int32_t), std::memory_order_acq_rel);
}

void ObjectIDQueue::ReleaseConsumedChunk()
{
    Chunk* first = m_First;
    if (first->readPosition.load(std::memory_order_relaxed) != first->capacity)
        return;
    Chunk* next = first->next.load(std::memory_order_acquire);
    if (next == nullptr)
        return;
    m_First = next;
    FreeChunk(first);
}

bool ObjectIDQueue::Peek(int32_t& instanceID)
{
    if (m_QueuedBytes.load(std::memory_order_acquire) == 0)
        return false;
    ReleaseConsumedChunk();
    Chunk* first = m_First;
    instanceID = first->data[first->readPosition.load(std::memory_order_relaxed) / sizeof(int32_t)];
    return true;
}

void ObjectIDQueue::Advance()
{
    if (m_QueuedBytes.load(std::memory_order_acquire) == 0)
        return;
    ReleaseConsumedChunk();
    m_First->readPosition.fetch_add(sizeof(int32_t), std::memory_order_acq_rel);
    m_QueuedBytes.fetch_sub(sizeof(int32_t), std::memory_order_acq_rel);
    ReleaseConsumedChunk();
}

bool ObjectIDQueue::Pop(int32_t& instanceID)
{
    if (!Peek(instanceID))
        return false;
    Advance();
    return true;
}

std::vector<uint32_t> ObjectIDQueue::GetChunkCapacities() const
{
    std::vector<uint32_t> capacities;
    for (const Chunk* chunk = m_First; chunk != nullptr; chunk = chunk->next.load(std::memory_order_acquire))
        capacities.push_back(chunk->capacity);
    return capacities;
}
