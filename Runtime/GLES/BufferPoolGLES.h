#pragma once
// GL buffer objects with frame stamps, and the process-wide pool they return to. A released buffer
// is kept on the in-flight list while the GPU may still read it (used within the last 3 frames),
// then in a free list per usage from which a request of a similar size takes it again; buffers that
// stay idle are deleted every tenth frame. Everything here runs on the thread of the GL context.

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GLES/ApiGLES.h"
#include "Runtime/Memory/StlAllocator.h"

class DataBufferPoolGLES;

// Usage numbers of pooled buffers.
enum DataBufferUsageGLES : int32_t
{
    kBufferUsageStaticVertex = 0,
    kBufferUsageDynamicVertex = 1,
    kBufferUsageGPUWrittenVertex = 2,
    kBufferUsageStaticIndex = 3,
    kBufferUsageDynamicIndex = 4,
    kBufferUsageInternalStatic = 5,
    kBufferUsageConstant = 6,
    kBufferUsageCompute = 7,
    kBufferUsagePose = 8,
    kBufferUsageCount = 9,
};

class DataBufferGLES
{
public:
    DataBufferGLES(DataBufferPoolGLES& pool, int32_t size, int32_t usage);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // Gives the buffer back to its pool.
    static void Release(DataBufferGLES* buffer);

    void RecreateStorage(int32_t size, const void* data);
    void EnsureStorage(int32_t size);
    void Upload(int32_t offset, int32_t size, const void* data);
    void* Map(int32_t offset, int32_t size, GLbitfield access);
    void FlushMappedRange(int32_t offset, int32_t size);
    void Unmap();
    void CopyFrom(DataBufferGLES& source, int32_t sourceOffset, int32_t destinationOffset, int32_t size);
    void MarkWritten();
    void MarkUsed();
    bool IsInFlight() const;

    // The GL target a buffer of this usage binds to for uploads.
    static GLenum GetTarget(int32_t usage);

    GLuint GetName() const { return m_Name; }
    int32_t GetSize() const { return m_Size; }
    int32_t GetUsage() const { return m_Usage; }
    bool HasStorage() const { return m_StorageAllocated; }
    uint32_t GetCreatedFrame() const { return m_CreatedFrame; }
    uint32_t GetWrittenFrame() const { return m_WrittenFrame; }
    uint32_t GetUsedFrame() const { return m_UsedFrame; }
    DataBufferPoolGLES& GetPool() const { return *m_Pool; }
    // The pool forgets the name after a context loss: it died with the context.
    void ForgetName() { m_Name = 0; }

private:
    // Binds the buffer for an upload and returns the target used.
    GLenum Bind(ApiGLES& api) const;
    uint32_t PoolFrame() const;

    DataBufferPoolGLES* m_Pool;
    GLuint m_Name = 0;
    int32_t m_Size;
    int32_t m_Usage;
    GLenum m_UsageHint;
    bool m_StorageAllocated = false;
    bool m_MappedReadOnly = false;
    uint32_t m_CreatedFrame = 0;
    uint32_t m_WrittenFrame = 0;
    uint32_t m_UsedFrame;
};

class DataBufferPoolGLES
{
public:
    DataBufferPoolGLES() = default;
    ~DataBufferPoolGLES();
    DataBufferPoolGLES(const DataBufferPoolGLES&) = delete;
    DataBufferPoolGLES& operator=(const DataBufferPoolGLES&) = delete;

    // A free buffer of at least size bytes and below twice that, or a new one without storage.
    DataBufferGLES* Acquire(int32_t size, int32_t usage);
    // Once per frame, from the device's end of frame.
    void AdvanceFrame();
    // The context died with every GL name: the pooled buffers are freed without GL deletes.
    void OnContextLost();

    uint32_t GetFrame() const { return m_Frame; }
    // Called by DataBufferGLES::Release.
    void Return(DataBufferGLES* buffer);

    // Inspection.
    size_t GetInFlightCount() const { return m_InFlight.size(); }
    size_t GetFreeCount(int32_t usage) const;
    bool IsFree(const DataBufferGLES* buffer) const;

private:
    using FreeList = std::multimap<int32_t, DataBufferGLES*, std::less<int32_t>,
                                   stl_allocator<std::pair<const int32_t, DataBufferGLES*>, kMemGfxDevice>>;
    void FreeAll(bool deleteNames);

    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES*, stl_allocator<DataBufferGLES*, kMemGfxDevice>> m_InFlight;
    FreeList m_Free[kBufferUsageCount];
};

// The pool, created on first call.
DataBufferPoolGLES& GetBufferPool();
// Frees every pooled buffer with its GL name, then the pool (device destruction).
void DestroyBufferPool();
// Whether the pool exists now.
bool HasBufferPool();
