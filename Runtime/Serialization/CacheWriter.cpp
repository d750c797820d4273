#include "Runtime/Serialization/CacheWriter.h"

#include <algorithm>

#include "Runtime/Utilities/Log.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    LogMessage("GetAddressOfMemory called on CacheWriterBase which does not support it", 0, __FILE__, __LINE__, kModeError, 0);
    return nullptr;
}

void MemoryCacheWriter::LockBlock(size_t block, uint8_t*& begin, uint8_t*& end)
{
    size_t length = std::max(m_Data.size(), (block + 1) * kBlockSize);
    if (length > m_Data.capacity())
        m_Data.reserve(std::max(length, m_Data.capacity() * 2));
    m_Data.resize_uninitialized(length);
    begin = m_Data.data() + block * kBlockSize;
    end = begin + kBlockSize;
    ++m_LockCount;
}

bool MemoryCacheWriter::FinishWriting(size_t length)
{
    if (length > m_Data.capacity())
        m_Data.reserve(length);
    m_Data.resize_uninitialized(length);
    m_Data.shrink_to_fit();
    return true;
}

void BlockCacheWriter::Init(CacheWriterBase* writer)
{
    m_Writer = writer;
    m_BlockSize = writer->GetBlockSize();
    m_Block = 0;
    writer->LockBlock(0, m_BlockBegin, m_BlockEnd);
    m_Current = m_BlockBegin;
}

bool BlockCacheWriter::Finish()
{
    size_t position = GetPosition();
    m_Writer->UnlockBlock(size_t(m_Block));
    return m_Writer->FinishWriting(position);
}

void BlockCacheWriter::WriteSlow(const void* source, size_t size)
{
    if (size > m_BlockSize)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    size_t first = std::min(size, size_t(m_BlockEnd - m_Current));
    std::memcpy(m_Current, in, first);
    size_t position = GetPosition() + size;
    size_t block = position / m_BlockSize;
    if (block == size_t(m_Block) + 1)
    {
        m_Writer->UnlockBlock(size_t(m_Block));
        m_Block = int(block);
        m_Writer->LockBlock(block, m_BlockBegin, m_BlockEnd);
        m_Current = m_BlockBegin;
        std::memcpy(m_Current, in + first, size - first);
        m_Current += size - first;
    }
    else if (block == size_t(m_Block))
        m_Current += size;
}

void BlockCacheWriter::WriteBytes(const void* source, size_t size)
{
    if (m_Current + size < m_BlockEnd)
    {
        if (size != 0)
            std::memcpy(m_Current, source, size);
        m_Current += size;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (size > 0)
    {
        size_t n = std::min(size, m_BlockSize);
        WriteSlow(in, n);
        in += n;
        size -= n;
    }
}

void BlockCacheWriter::Align4()
{
    while ((size_t(m_Current - m_BlockBegin) & 3) != 0)
        WriteByte(0);
}
