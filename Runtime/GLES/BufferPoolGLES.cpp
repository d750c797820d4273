#include "Runtime/GLES/BufferPoolGLES.h"

#include <algorithm>

#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

namespace
{
DataBufferPoolGLES* gBufferPoolGLES = nullptr;

GLenum BufferPoolUsageHint(int32_t usage)
{
    switch (usage)
    {
        case kBufferUsageStaticVertex:
        case kBufferUsageStaticIndex:
        case kBufferUsageInternalStatic:
            return GL_STATIC_DRAW;
        case kBufferUsageGPUWrittenVertex:
            return GL_STATIC_COPY;
        default:
            return GL_DYNAMIC_DRAW;
    }
}

// Copy buffers are core in ES 3; some drivers want buffers uploaded through their own target.
bool BufferPoolHasCopyBuffer(const ApiGLES& api)
{
    return api.GetLevel() >= kGfxLevelES3 && api.glCopyBufferSubData != nullptr;
}

bool BufferPoolUsesOwnTarget()
{
    return gGraphicsCaps.rendererString.find("Mali") != std::string::npos;
}

bool BufferPoolUsageValid(int32_t usage)
{
    return usage >= 0 && usage < kBufferUsageCount;
}
}

// ---- DataBufferGLES ----------------------------------------------------------------------------

DataBufferGLES::DataBufferGLES(DataBufferPoolGLES& pool, int32_t size, int32_t usage)
    : m_Pool(&pool), m_Size(size), m_Usage(usage), m_UsageHint(BufferPoolUsageHint(usage)),
      // Never used by the GPU: not in flight, so its first writes need not take another buffer.
      m_UsedFrame(pool.GetFrame() - 4u)
{
    if (!BufferPoolUsageValid(usage))
        ConsolePrintf("ERROR: Invalid DataBufferGLES usage: %d", usage);
}

DataBufferGLES::~DataBufferGLES()
{
    if (m_Name != 0)
    {
        if (ApiGLES* api = GetActiveApiGLES())
            api->DeleteBuffer(m_Name);
    }
}

void DataBufferGLES::Release(DataBufferGLES* buffer)
{
    if (buffer != nullptr)
        buffer->m_Pool->Return(buffer);
}

uint32_t DataBufferGLES::PoolFrame() const
{
    return m_Pool->GetFrame();
}

GLenum DataBufferGLES::GetTarget(int32_t usage)
{
    ApiGLES* api = GetActiveApiGLES();
    const bool copy = api != nullptr && BufferPoolHasCopyBuffer(*api);
    switch (usage)
    {
        case kBufferUsageStaticVertex:
        case kBufferUsageDynamicVertex:
            return copy && !BufferPoolUsesOwnTarget() ? GL_COPY_WRITE_BUFFER : GL_ARRAY_BUFFER;
        case kBufferUsageStaticIndex:
        case kBufferUsageDynamicIndex:
            return copy && !BufferPoolUsesOwnTarget() ? GL_COPY_WRITE_BUFFER : GL_ELEMENT_ARRAY_BUFFER;
        case kBufferUsageGPUWrittenVertex:
        case kBufferUsageInternalStatic:
        case kBufferUsageConstant:
        case kBufferUsageCompute:
        case kBufferUsagePose:
            return copy ? GL_COPY_WRITE_BUFFER : GL_ARRAY_BUFFER;
        default:
            // Usages the device never creates upload as plain vertex data.
            return GL_ARRAY_BUFFER;
    }
}

GLenum DataBufferGLES::Bind(ApiGLES& api) const
{
    const GLenum target = GetTarget(m_Usage);
    if (target == GL_ARRAY_BUFFER)
        api.BindArrayBuffer(m_Name);
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        api.BindElementArrayBuffer(m_Name);
    else
        api.glBindBuffer(target, m_Name);
    return target;
}

void DataBufferGLES::RecreateStorage(int32_t size, const void* data)
{
    if (ApiGLES* api = GetActiveApiGLES())
    {
        if (m_Name == 0)
            api->glGenBuffers(1, &m_Name);
        const GLenum target = Bind(*api);
        api->glBufferData(target, GLsizeiptr(std::max(size, 0)), data, m_UsageHint);
    }
    m_Size = size;
    m_CreatedFrame = PoolFrame();
    m_StorageAllocated = true;
}

void DataBufferGLES::EnsureStorage(int32_t size)
{
    if (!m_StorageAllocated || size > m_Size)
        RecreateStorage(size, nullptr);
}

void DataBufferGLES::Upload(int32_t offset, int32_t size, const void* data)
{
    if (!m_StorageAllocated)
    {
        if (offset == 0 && size == m_Size)
        {
            RecreateStorage(size, data);
            m_WrittenFrame = PoolFrame();
            return;
        }
        RecreateStorage(m_Size, nullptr);
    }
    if (data != nullptr && size > 0)
    {
        if (ApiGLES* api = GetActiveApiGLES())
            api->glBufferSubData(Bind(*api), GLintptr(offset), GLsizeiptr(size), data);
    }
    m_WrittenFrame = PoolFrame();
}

void* DataBufferGLES::Map(int32_t offset, int32_t size, GLbitfield access)
{
    if (!m_StorageAllocated)
        RecreateStorage(m_Size, nullptr);
    ApiGLES* api = GetActiveApiGLES();
    if (api == nullptr || api->glMapBufferRange == nullptr)
        return nullptr;
    m_MappedReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return api->glMapBufferRange(Bind(*api), GLintptr(offset), GLsizeiptr(size), access);
}

void DataBufferGLES::FlushMappedRange(int32_t offset, int32_t size)
{
    ApiGLES* api = GetActiveApiGLES();
    if (api == nullptr || !gGraphicsCaps.gles.hasMapBufferRange || api->glFlushMappedBufferRange == nullptr)
        return;
    api->glFlushMappedBufferRange(Bind(*api), GLintptr(offset), GLsizeiptr(size));
}

void DataBufferGLES::Unmap()
{
    if (ApiGLES* api = GetActiveApiGLES(); api != nullptr && api->glUnmapBuffer != nullptr)
        api->glUnmapBuffer(Bind(*api));
    if (!m_MappedReadOnly)
        m_WrittenFrame = PoolFrame();
    m_MappedReadOnly = false;
}

void DataBufferGLES::CopyFrom(DataBufferGLES& source, int32_t sourceOffset, int32_t destinationOffset, int32_t size)
{
    if (!m_StorageAllocated)
        RecreateStorage(m_Size, nullptr);
    ApiGLES* api = GetActiveApiGLES();
    if (api != nullptr && api->glCopyBufferSubData != nullptr)
    {
        api->glBindBuffer(GL_COPY_READ_BUFFER, source.m_Name);
        api->glBindBuffer(GL_COPY_WRITE_BUFFER, m_Name);
        api->glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(sourceOffset),
                                 GLintptr(destinationOffset), GLsizeiptr(size));
    }
    m_WrittenFrame = PoolFrame();
}

void DataBufferGLES::MarkWritten()
{
    m_WrittenFrame = PoolFrame();
}

void DataBufferGLES::MarkUsed()
{
    m_UsedFrame = PoolFrame();
}

bool DataBufferGLES::IsInFlight() const
{
    return PoolFrame() - m_UsedFrame < 4u;
}

// ---- DataBufferPoolGLES ------------------------------------------------------------------------

DataBufferPoolGLES::~DataBufferPoolGLES()
{
    FreeAll(true);
}

void DataBufferPoolGLES::FreeAll(bool deleteNames)
{
    for (DataBufferGLES* b : m_InFlight)
    {
        if (!deleteNames)
            b->ForgetName();
        ZORVO_DELETE(b, kMemGfxDevice);
    }
    m_InFlight.clear();
    for (FreeList& list : m_Free)
    {
        for (auto& entry : list)
        {
            if (!deleteNames)
                entry.second->ForgetName();
            ZORVO_DELETE(entry.second, kMemGfxDevice);
        }
        list.clear();
    }
}

void DataBufferPoolGLES::Return(DataBufferGLES* buffer)
{
    if (m_Frame - buffer->GetUsedFrame() > 3u)
    {
        // A usage outside the table has no free list: an idle buffer of it is deleted at once.
        if (!BufferPoolUsageValid(buffer->GetUsage()))
        {
            ZORVO_DELETE(buffer, kMemGfxDevice);
            return;
        }
        m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
        return;
    }
    m_InFlight.push_back(buffer);
}

DataBufferGLES* DataBufferPoolGLES::Acquire(int32_t size, int32_t usage)
{
    if (BufferPoolUsageValid(usage))
    {
        FreeList& list = m_Free[usage];
        auto it = list.lower_bound(size);
        if (it != list.end() && int64_t(it->first) < int64_t(size) * 2)
        {
            DataBufferGLES* buffer = it->second;
            list.erase(it);
            return buffer;
        }
    }
    return ZORVO_NEW(DataBufferGLES, kMemGfxDevice)(*this, size, usage);
}

void DataBufferPoolGLES::AdvanceFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_InFlight.size();)
    {
        DataBufferGLES* b = m_InFlight[i];
        if (m_Frame - b->GetUsedFrame() > 3u)
        {
            m_InFlight[i] = m_InFlight.back();
            m_InFlight.pop_back();
            if (BufferPoolUsageValid(b->GetUsage()))
                m_Free[b->GetUsage()].emplace(b->GetSize(), b);
            else
                ZORVO_DELETE(b, kMemGfxDevice);
            continue;
        }
        ++i;
    }
    if (m_Frame % 10 != 0)
        return;
    // An idle buffer lives about 59 frames, a large one fewer (9 from 300,000 bytes).
    for (FreeList& list : m_Free)
    {
        for (auto it = list.begin(); it != list.end();)
        {
            DataBufferGLES* b = it->second;
            const float idle = float(m_Frame - b->GetUsedFrame());
            const float bySize = std::min(float(b->GetSize()) * 0.00016666666f, 50.0f);
            if (idle + bySize >= 59.0f)
            {
                it = list.erase(it);
                ZORVO_DELETE(b, kMemGfxDevice);
                continue;
            }
            ++it;
        }
    }
}

void DataBufferPoolGLES::OnContextLost()
{
    FreeAll(false);
}

size_t DataBufferPoolGLES::GetFreeCount(int32_t usage) const
{
    return BufferPoolUsageValid(usage) ? m_Free[usage].size() : 0;
}

bool DataBufferPoolGLES::IsFree(const DataBufferGLES* buffer) const
{
    for (const FreeList& list : m_Free)
        for (const auto& entry : list)
            if (entry.second == buffer)
                return true;
    return false;
}

DataBufferPoolGLES& GetBufferPool()
{
    if (gBufferPoolGLES == nullptr)
        gBufferPoolGLES = ZORVO_NEW(DataBufferPoolGLES, kMemGfxDevice)();
    return *gBufferPoolGLES;
}

void DestroyBufferPool()
{
    if (gBufferPoolGLES != nullptr)
        ZORVO_DELETE(gBufferPoolGLES, kMemGfxDevice);
    gBufferPoolGLES = nullptr;
}

bool HasBufferPool()
{
    return gBufferPoolGLES != nullptr;
}
