#include "Runtime/Threads/CommandRingBuffer.h"

#include <algorithm>
#include <ctime>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

// Sequentially consistent operations: the store is a full barrier (xchg) on this platform, and
// together they order the publication against the sleeping flags.
uint64_t LoadWithBarriers(const std::atomic<uint64_t>& value)
{
    return value.load(std::memory_order_seq_cst);
}

void StoreWithBarriers(std::atomic<uint64_t>& target, uint64_t value)
{
    target.exchange(value, std::memory_order_seq_cst);
}
}

CommandRingBuffer::CommandRingBuffer()
    : m_Mode(kModeNone), m_Buffer(nullptr), m_Size(0), m_MinimumGrowth(kMinimumGrowth), m_SpinCount(kSpinCount), m_WritePosition(0),
      m_WriteLimit(0), m_WriteBase(0), m_ReadPosition(0), m_ReadLimit(0), m_ReadBase(0), m_PublishedWriteEnd(0), m_PublishedReadEnd(0),
      m_WriterSleeping(0), m_ReaderSleeping(0), m_WriterSemaphore(nullptr), m_ReaderSemaphore(nullptr), m_WriterWaitTime(0),
      m_ReaderWaitTime(0), m_WriterWaitCallback(nullptr), m_ReaderWaitCallback(nullptr), m_ReaderPollCallback(nullptr)
{
}

CommandRingBuffer::~CommandRingBuffer()
{
    Destroy();
}

void CommandRingBuffer::Create(int mode, uint32_t size)
{
    Destroy();
    m_Mode = mode;
    m_Size = 0;
    if (size > 0 && mode != kModeNone)
    {
        m_Buffer = (char*)ZORVO_MALLOC_ALIGNED(kMemUtility, size, 64);
        if (m_Buffer != nullptr)
            m_Size = size;
    }
    ResetPositions();
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore = ZORVO_NEW(Semaphore, kMemUtility)();
        m_ReaderSemaphore = ZORVO_NEW(Semaphore, kMemUtility)();
    }
}

void CommandRingBuffer::CreateReadOnly(const void* memory, uint32_t size)
{
    Destroy();
    m_Mode = kModeNone;
    m_Buffer = (char*)const_cast<void*>(memory);
    m_Size = size;
    ResetPositions();
    m_PublishedWriteEnd.store(size);
}

void CommandRingBuffer::Destroy()
{
    if (m_Mode != kModeNone)
        ZORVO_FREE(kMemUtility, m_Buffer);
    ZORVO_DELETE(m_WriterSemaphore, kMemUtility);
    ZORVO_DELETE(m_ReaderSemaphore, kMemUtility);
    m_WriterSemaphore = m_ReaderSemaphore = nullptr;
    m_Buffer = nullptr;
    m_Size = 0;
    m_Mode = kModeNone;
    ResetPositions();
}

void CommandRingBuffer::ResetPositions()
{
    m_WritePosition = m_ReadPosition = 0;
    m_WriteBase = m_ReadBase = 0;
    m_WriteLimit = m_Size;
    m_ReadLimit = 0;
    m_PublishedWriteEnd.store(0);
    m_PublishedReadEnd.store(0);
    m_WriterSleeping.store(0);
    m_ReaderSleeping.store(0);
}

uint32_t CommandRingBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? (uint32_t)m_WriteLimit : m_Size;
}

void CommandRingBuffer::ZeroSkipped(size_t from, size_t to)
{
    if (to > from)
        memset(m_Buffer + from, 0, to - from);
}

void CommandRingBuffer::PrepareWrite(size_t width, size_t& begin, size_t& end)
{
    begin = AlignFor(m_WritePosition, width);
    end = begin + width;
    if (end > m_WriteLimit)
        MakeWriteSpace(begin, end);
    ZeroSkipped(m_WritePosition, begin);
    m_WritePosition = end;
}

bool CommandRingBuffer::PrepareRead(size_t width, size_t& begin, size_t& end)
{
    begin = AlignFor(m_ReadPosition, width);
    end = begin + width;
    if (end > m_ReadLimit)
    {
        WaitForReadData(begin, end);
        if (end > m_ReadLimit)
            return false;
    }
    m_ReadPosition = end;
    return true;
}

void CommandRingBuffer::MakeWriteSpace(size_t& begin, size_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        size_t growth = std::max(end - begin, (size_t)m_MinimumGrowth);
        size_t newSize = m_Size + growth;
        if (newSize < end)
            newSize = end;
        char* buffer = (char*)ZORVO_REALLOC_ALIGNED(kMemUtility, m_Buffer, newSize, 16);
        if (buffer != nullptr)
        {
            m_Buffer = buffer;
            m_Size = (uint32_t)newSize;
        }
        m_WriteLimit = m_Size;
        return;
    }

    if (end > m_Size)
    {
        // continue at the start of the next lap
        end -= begin;
        begin = 0;
        m_WritePosition = 0;
        m_WriteBase += m_Size;
    }
    auto computeLimit = [this](uint64_t readEnd) {
        int64_t ahead = (int64_t)readEnd + (int64_t)m_Size - (int64_t)m_WriteBase;
        return (size_t)std::min<int64_t>(m_Size, std::max<int64_t>(0, ahead));
    };
    uint64_t readEnd = LoadWithBarriers(m_PublishedReadEnd);
    size_t limit = computeLimit(readEnd);
    while (limit < end)
    {
        for (int spin = 0; spin < m_SpinCount && limit < end; ++spin)
        {
            readEnd = LoadWithBarriers(m_PublishedReadEnd);
            limit = computeLimit(readEnd);
        }
        if (limit >= end)
            break;
        m_WriterSleeping.fetch_add(1, std::memory_order_seq_cst); // full barrier
        if (LoadWithBarriers(m_PublishedReadEnd) != readEnd)
            WakeWriter(); // the reader moved meanwhile: do not sleep
        WakeReader(); // the reader may sleep waiting for data that is already published
        if (m_WriterWaitCallback)
            m_WriterWaitCallback(1, m_WriterWaitTime);
        double start = MonotonicSeconds();
        if (m_WriterSemaphore)
            m_WriterSemaphore->WaitForSignal();
        m_WriterWaitTime += MonotonicSeconds() - start;
        if (m_WriterWaitCallback)
            m_WriterWaitCallback(0, m_WriterWaitTime);
        readEnd = LoadWithBarriers(m_PublishedReadEnd);
        limit = computeLimit(readEnd);
    }
    m_WriteLimit = limit;
}

void* CommandRingBuffer::ReserveWriteBlock(size_t size, size_t alignment)
{
    size_t begin = alignment > 4 ? (m_WritePosition + alignment - 1) / alignment * alignment : m_WritePosition;
    size_t end = begin + size;
    if (end > m_WriteLimit)
        MakeWriteSpace(begin, end);
    ZeroSkipped(m_WritePosition, begin);
    m_WritePosition = end;
    return m_Buffer + begin;
}

const void* CommandRingBuffer::ReadBlock(size_t size, size_t alignment)
{
    if (m_Mode == kModeThreaded && size > m_Size)
        return nullptr;
    size_t begin = alignment > 4 ? (m_ReadPosition + alignment - 1) / alignment * alignment : m_ReadPosition;
    size_t end = begin + size;
    if (end > m_ReadLimit)
    {
        WaitForReadData(begin, end);
        if (end > m_ReadLimit)
            return nullptr;
    }
    m_ReadPosition = end;
    return m_Buffer + begin;
}

void CommandRingBuffer::SubmitWrites()
{
    StoreWithBarriers(m_PublishedWriteEnd, m_WriteBase + m_WritePosition);
    WakeReader();
}

void CommandRingBuffer::WakeReader()
{
    int32_t expected = 1;
    if (m_ReaderSleeping.compare_exchange_strong(expected, 0) && m_ReaderSemaphore)
        m_ReaderSemaphore->Signal();
}

void CommandRingBuffer::WakeWriter()
{
    int32_t expected = 1;
    if (m_WriterSleeping.compare_exchange_strong(expected, 0) && m_WriterSemaphore)
        m_WriterSemaphore->Signal();
}

void CommandRingBuffer::WaitForReadData(size_t& begin, size_t& end)
{
    if (end > m_Size && m_Mode == kModeThreaded)
    {
        // the writer continued at the start of the next lap at the same point
        end -= begin;
        begin = 0;
        m_ReadPosition = 0;
        m_ReadBase += m_Size;
    }
    auto computeLimit = [this](uint64_t writeEnd) {
        int64_t available = (int64_t)writeEnd - (int64_t)m_ReadBase;
        return (size_t)std::min<int64_t>(m_Size, std::max<int64_t>(0, available));
    };
    uint64_t writeEnd = LoadWithBarriers(m_PublishedWriteEnd);
    size_t limit = computeLimit(writeEnd);
    while (limit < end)
    {
        if (m_Mode == kModeNone || (m_Mode == kModeGrowable && m_ReaderSemaphore == nullptr))
        {
            // nobody else can write: reading past the published data would block forever
            if (m_ReaderPollCallback == nullptr || !m_ReaderPollCallback())
                break;
        }
        if (m_ReaderPollCallback && m_ReaderPollCallback())
        {
            writeEnd = LoadWithBarriers(m_PublishedWriteEnd);
            limit = computeLimit(writeEnd);
            continue;
        }
        for (int spin = 0; spin < m_SpinCount && limit < end; ++spin)
        {
            writeEnd = LoadWithBarriers(m_PublishedWriteEnd);
            limit = computeLimit(writeEnd);
        }
        if (limit >= end)
            break;
        m_ReaderSleeping.fetch_add(1, std::memory_order_seq_cst); // full barrier
        if (LoadWithBarriers(m_PublishedWriteEnd) != writeEnd)
            WakeReader();
        WakeWriter();
        if (m_ReaderWaitCallback)
            m_ReaderWaitCallback(1, m_ReaderWaitTime);
        double start = MonotonicSeconds();
        if (m_ReaderSemaphore)
            m_ReaderSemaphore->WaitForSignal();
        m_ReaderWaitTime += MonotonicSeconds() - start;
        if (m_ReaderWaitCallback)
            m_ReaderWaitCallback(0, m_ReaderWaitTime);
        writeEnd = LoadWithBarriers(m_PublishedWriteEnd);
        limit = computeLimit(writeEnd);
    }
    m_ReadLimit = limit;
}

void CommandRingBuffer::ReleaseReadData()
{
    StoreWithBarriers(m_PublishedReadEnd, m_ReadBase + m_ReadPosition);
    WakeWriter();
}

size_t CommandRingBuffer::ChunkLimit(size_t chunkSize) const
{
    // A chunk never needs more than half the ring, so the writer can always make room for it.
    if (m_Mode == kModeThreaded && m_Size >= 16 && chunkSize > GetHalfSize() - 8)
        return GetHalfSize() - 8;
    return chunkSize == 0 ? 4096 : chunkSize;
}

void CommandRingBuffer::WriteStreamingData(const void* data, size_t size, size_t alignment, size_t chunkSize)
{
    WriteValueType<uint32_t>((uint32_t)size);
    size_t effective = alignment < 5 ? 4 : alignment;
    chunkSize = ChunkLimit(chunkSize);
    const char* source = (const char*)data;
    size_t left = size;
    while (left > 0)
    {
        size_t length = std::min(chunkSize, left);
        size_t begin = alignment >= 5 ? (m_WritePosition + alignment - 1) / alignment * alignment : m_WritePosition;
        size_t end = begin + (length + effective - 1) / effective * effective;
        if (end > m_WriteLimit)
            MakeWriteSpace(begin, end);
        ZeroSkipped(m_WritePosition, begin);
        memcpy(m_Buffer + begin, source, length);
        ZeroSkipped(begin + length, end);
        m_WritePosition = end;
        WriteValueType<uint32_t>(kStreamingMarker);
        SubmitWrites();
        source += length;
        left -= length;
    }
    SubmitWrites();
}

void CommandRingBuffer::ReadStreamingData(void* destination, size_t size, size_t alignment, size_t chunkSize)
{
    ReadValueType<uint32_t>(); // the size, as the writer wrote it
    size_t effective = alignment < 5 ? 4 : alignment;
    chunkSize = ChunkLimit(chunkSize);
    char* target = (char*)destination;
    size_t left = size;
    while (left > 0)
    {
        size_t length = std::min(chunkSize, left);
        size_t begin = alignment >= 5 ? (m_ReadPosition + alignment - 1) / alignment * alignment : m_ReadPosition;
        size_t end = begin + (length + effective - 1) / effective * effective;
        if (end > m_ReadLimit)
        {
            WaitForReadData(begin, end);
            if (end > m_ReadLimit)
                return; // past the end of a fixed buffer
        }
        if (target != nullptr)
        {
            memcpy(target, m_Buffer + begin, length);
            target += length;
        }
        m_ReadPosition = end;
        ReadValueType<uint32_t>(); // the marker, not checked
        ReleaseReadData();
        left -= length;
    }
}
