#pragma once
// Command stream between one writer thread and one reader thread (mode 0), over a fixed buffer
// owned elsewhere (mode 1) or growable for a single thread (mode 2). Each side owns its positions
// and publishes one end with barriers on both sides; a blocked side spins, then sleeps on its own
// semaphore after announcing it, and is woken only by the side that can switch its flag back.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Threads/Semaphore.h"

class CommandRingBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,
        kModeNone = 1, // nothing, or reading a fixed buffer owned by someone else
        kModeGrowable = 2,
    };

    // starting: 1 when a side begins to block, 0 when it wakes (with the new total wait time).
    typedef void (*WaitCallback)(int starting, double totalWaitSeconds);
    // Called by the reader before it blocks; true makes it retry at once.
    typedef bool (*PollCallback)();

    CommandRingBuffer();
    ~CommandRingBuffer();
    CommandRingBuffer(const CommandRingBuffer&) = delete;
    CommandRingBuffer& operator=(const CommandRingBuffer&) = delete;

    void Create(int mode, uint32_t size);
    void CreateReadOnly(const void* memory, uint32_t size);
    void Destroy();
    void ResetPositions();

    uint32_t GetCurrentSize() const;
    uint32_t GetHalfSize() const { return m_Size / 2; }
    int GetMode() const { return m_Mode; }

    // Writer side
    template<class T>
    void WriteValueType(const T& value)
    {
        size_t begin, end;
        PrepareWrite(sizeof(T), begin, end);
        memcpy(m_Buffer + begin, &value, sizeof(T));
    }
    void MakeWriteSpace(size_t& begin, size_t& end);
    void SubmitWrites();
    void WakeReader();
    void WriteStreamingData(const void* data, size_t size, size_t alignment, size_t chunkSize);
    // Reserves a block of `size` bytes at the write position rounded up to `alignment` (4 or 8) and
    // returns it for the caller to fill; a block never straddles the end of the ring.
    void* ReserveWriteBlock(size_t size, size_t alignment);

    // Reader side
    template<class T>
    T ReadValueType()
    {
        size_t begin, end;
        T value{};
        if (PrepareRead(sizeof(T), begin, end))
            memcpy(&value, m_Buffer + begin, sizeof(T));
        return value;
    }
    void WaitForReadData(size_t& begin, size_t& end);
    void ReleaseReadData();
    void WakeWriter();
    // destination may be null (the data is skipped).
    void ReadStreamingData(void* destination, size_t size, size_t alignment, size_t chunkSize);
    // The next `size` bytes at the read position rounded up to `alignment` (4 or 8), in place; null
    // when they can never arrive (past the end of a fixed buffer, or larger than the ring).
    const void* ReadBlock(size_t size, size_t alignment);
    // The storage itself (for readers that decode a buffer they wrote).
    const char* GetBufferData() const { return m_Buffer; }

    void SetWriterWaitCallback(WaitCallback callback) { m_WriterWaitCallback = callback; }
    void SetReaderWaitCallback(WaitCallback callback) { m_ReaderWaitCallback = callback; }
    void SetReaderPollCallback(PollCallback callback) { m_ReaderPollCallback = callback; }
    double GetWriterWaitTime() const { return m_WriterWaitTime; }
    double GetReaderWaitTime() const { return m_ReaderWaitTime; }

    size_t GetWritePosition() const { return m_WritePosition; }
    size_t GetReadPosition() const { return m_ReadPosition; }
    uint64_t GetWriteBase() const { return m_WriteBase; }
    uint64_t GetReadBase() const { return m_ReadBase; }

    static constexpr uint32_t kMinimumGrowth = 8192;
    static constexpr int kSpinCount = 10000;
    static constexpr uint32_t kStreamingMarker = 1234;

private:
    // A value of this width starts at the position rounded up to the width (4 is not rounded).
    static size_t AlignFor(size_t position, size_t width) { return width == 4 ? position : (position + width - 1) / width * width; }
    void PrepareWrite(size_t width, size_t& begin, size_t& end);
    // The bytes a write skips (to align a value, or to round a block up) are written as zeros, so
    // that the queue holds only what was written and never what the storage held before.
    void ZeroSkipped(size_t from, size_t to);
    // False when the data can never arrive (reading past a fixed buffer): nothing is read.
    bool PrepareRead(size_t width, size_t& begin, size_t& end);
    size_t ChunkLimit(size_t chunkSize) const;

    int m_Mode;
    char* m_Buffer;
    uint32_t m_Size;
    uint32_t m_MinimumGrowth;
    int m_SpinCount;

    size_t m_WritePosition;
    size_t m_WriteLimit;
    uint64_t m_WriteBase;
    size_t m_ReadPosition;
    size_t m_ReadLimit;
    uint64_t m_ReadBase;

    std::atomic<uint64_t> m_PublishedWriteEnd;
    std::atomic<uint64_t> m_PublishedReadEnd;
    std::atomic<int32_t> m_WriterSleeping;
    std::atomic<int32_t> m_ReaderSleeping;
    Semaphore* m_WriterSemaphore;
    Semaphore* m_ReaderSemaphore;
    double m_WriterWaitTime;
    double m_ReaderWaitTime;
    WaitCallback m_WriterWaitCallback;
    WaitCallback m_ReaderWaitCallback;
    PollCallback m_ReaderPollCallback;
};
