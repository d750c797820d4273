#include "Runtime/GLES/DrawBufferGLES.h"

#include <algorithm>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// A buffer goes back to the pool it came from; when that pool is gone (the device was destroyed
// while the buffer lived on) it is freed here.
void DrawBufferReturnToPool(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    if (HasBufferPool() && &buffer->GetPool() == &GetBufferPool())
        DataBufferGLES::Release(buffer);
    else
        ZORVO_DELETE(buffer, kMemGfxDevice);
}

// Writes from the start replace the whole buffer; later ranges keep the bytes before them.
constexpr GLbitfield kDrawBufferWholeWriteAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
constexpr GLbitfield kDrawBufferRangeWriteAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
}

template<class Base, class UsageMapper>
DrawBufferGLES<Base, UsageMapper>::~DrawBufferGLES()
{
    if (m_Mapped && m_Data != nullptr)
        m_Data->Unmap();
    ReleaseDataBuffer();
}

template<class Base, class UsageMapper>
void DrawBufferGLES<Base, UsageMapper>::ReleaseDataBuffer()
{
    DrawBufferReturnToPool(m_Data);
    m_Data = nullptr;
}

template<class Base, class UsageMapper>
void DrawBufferGLES<Base, UsageMapper>::AcquireDataBuffer(int size)
{
    if (m_Data != nullptr)
    {
        if (m_Data->GetSize() < size || m_Data->IsInFlight())
        {
            ReleaseDataBuffer();
        }
        else
        {
            if (m_Usage == kBufferUsageGPUWrittenVertex)
                m_Data->EnsureStorage(size);
            return;
        }
    }
    m_Data = GetBufferPool().Acquire(size, m_Usage);
    // Vertex data the GPU writes is never uploaded: it needs its storage now.
    if (m_Usage == kBufferUsageGPUWrittenVertex)
        m_Data->EnsureStorage(size);
}

template<class Base, class UsageMapper>
void DrawBufferGLES<Base, UsageMapper>::Update(int mode, int label, int size, const void* data)
{
    if (size < 0)
        return;
    if (m_Mapped)
        EndWrite(0);
    m_Label = label;
    if (mode != this->usageMode)
    {
        this->usageMode = mode;
        m_Usage = UsageMapper::UsageOf(mode);
        ReleaseDataBuffer();
    }
    this->size = size;
    AcquireDataBuffer(size);
    m_Data->Upload(0, size, data);
}

template<class Base, class UsageMapper>
void* DrawBufferGLES<Base, UsageMapper>::BeginWrite(int offset, int size)
{
    if (m_Mapped)
        EndWrite(0);
    m_Writing = false;
    const int64_t total = this->size;
    if (size == 0)
        size = int(total - offset);
    if (offset < 0 || size <= 0 || int64_t(offset) + size > total)
        return nullptr;
    if (gGraphicsCaps.gles.hasMapBufferRange)
    {
        // The data buffer must hold the whole range, not only its length.
        AcquireDataBuffer(offset + size);
        void* mapped = m_Data->Map(offset, size, offset == 0 ? kDrawBufferWholeWriteAccess : kDrawBufferRangeWriteAccess);
        if (mapped == nullptr)
            return nullptr;
        m_Mapped = true;
        m_Writing = true;
        m_WriteOffset = offset;
        m_WriteSize = size;
        return mapped;
    }
    m_Staging.resize(size_t(total));
    m_WriteOffset = offset;
    m_WriteSize = size;
    m_Writing = true;
    return m_Staging.data() + offset;
}

template<class Base, class UsageMapper>
void DrawBufferGLES<Base, UsageMapper>::EndWrite(int bytesWritten)
{
    if (!m_Writing)
        return;
    m_Writing = false;
    bytesWritten = std::clamp(bytesWritten, 0, m_WriteSize);
    if (m_Mapped)
    {
        if (bytesWritten > 0)
            m_Data->FlushMappedRange(0, bytesWritten);
        m_Data->Unmap();
        m_Mapped = false;
        return;
    }
    if (bytesWritten > 0)
    {
        AcquireDataBuffer(m_WriteOffset + bytesWritten);
        m_Data->Upload(m_WriteOffset, bytesWritten, m_Staging.data() + m_WriteOffset);
    }
    if (this->usageMode == 0)
        decltype(m_Staging)().swap(m_Staging);
}

template class DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;
template class DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;
