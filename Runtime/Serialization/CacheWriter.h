#pragma once
// Sinks of serialized data and the write cursor over them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Memory/DynamicArray.h"

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}
    virtual bool FinishWriting(size_t length) = 0;
    virtual bool WriteDirect(const void*, size_t, size_t) { return false; } // never called by the cursors
    virtual void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(size_t block) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual std::string GetPath() const = 0;
    virtual size_t GetLength() const = 0;
    virtual void* GetAddressOfMemory();
};

// Writes into a byte array (not owned) in blocks of 256 bytes.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    enum { kBlockSize = 256 };
    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    bool FinishWriting(size_t length) override;
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPath() const override { return "MemoryStream"; }
    size_t GetLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return m_Data.data(); }
    int GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<uint8_t>& m_Data;
    int m_LockCount;
};

// The write cursor of a write transfer.
class BlockCacheWriter
{
public:
    BlockCacheWriter() = default;
    BlockCacheWriter(const BlockCacheWriter&) = delete;
    BlockCacheWriter& operator=(const BlockCacheWriter&) = delete;

    void Init(CacheWriterBase* writer);
    bool Finish();
    size_t GetPosition() const { return size_t(m_Current - m_BlockBegin) + size_t(m_Block) * m_BlockSize; }

    template<class T>
    void Write(const T& value)
    {
        // Strict: a value ending exactly at the block end goes the slow way.
        if (m_Current + sizeof(T) < m_BlockEnd)
        {
            std::memcpy(m_Current, &value, sizeof(T));
            m_Current += sizeof(T);
        }
        else
            WriteSlow(&value, sizeof(T));
    }
    void WriteByte(uint8_t value) { Write(value); }
    void WriteChar(char value) { Write(value); }
    void WriteBytes(const void* source, size_t size);
    void WriteSlow(const void* source, size_t size);
    void Align4();

private:
    uint8_t* m_Current = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    int m_Block = 0;
    size_t m_BlockSize = 1;
    CacheWriterBase* m_Writer = nullptr;
};
