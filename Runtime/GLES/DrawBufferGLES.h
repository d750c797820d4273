#pragma once
// The device's index and vertex buffers. Their storage is a DataBufferGLES taken from the buffer pool:
// a write never lands in a buffer the GPU may still read (used within the last 3 frames), it takes
// another pooled buffer instead. Without map-buffer-range writes go to a CPU staging copy that is
// uploaded when the write ends.

#include <cstdint>
#include <vector>

#include "Runtime/GLES/BufferPoolGLES.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"

// Buffer mode to pool usage: index buffers 0 static, anything else dynamic.
struct IndexBufferUsageMapperGLES
{
    static int32_t UsageOf(int mode) { return mode == 0 ? kBufferUsageStaticIndex : kBufferUsageDynamicIndex; }
};

// Vertex buffers: 0 static, 3 written by the GPU, anything else dynamic.
struct VertexBufferUsageMapperGLES
{
    static int32_t UsageOf(int mode)
    {
        switch (mode)
        {
            case 0: return kBufferUsageStaticVertex;
            case 3: return kBufferUsageGPUWrittenVertex;
            default: return kBufferUsageDynamicVertex;
        }
    }
};

template<class Base, class UsageMapper>
class DrawBufferGLES : public Base
{
public:
    DrawBufferGLES() : m_Usage(UsageMapper::UsageOf(0)) {}
    ~DrawBufferGLES() override;
    DrawBufferGLES(const DrawBufferGLES&) = delete;
    DrawBufferGLES& operator=(const DrawBufferGLES&) = delete;

    // The buffer itself: what a wrapping device answers with its own device-side buffer.
    DrawBufferGLES* GetRealBuffer() override { return this; }

    // Replaces the contents: size bytes from data (uninitialised storage when data is null).
    void Update(int mode, int label, int size, const void* data);
    // Memory to write [offset, offset + size) into; size 0 means up to the end of the buffer. Null when
    // the range lies outside the buffer or GL gives no mapping.
    void* BeginWrite(int offset, int size);
    // Ends the write begun last; bytesWritten counts from its offset.
    void EndWrite(int bytesWritten);
    // Makes sure the current data buffer holds size bytes and is not one the GPU may still read.
    void AcquireDataBuffer(int size);

    // The current storage (null before the first update) and its GL name (0 without storage).
    DataBufferGLES* GetDataBuffer() const { return m_Data; }
    GLuint GetName() const { return m_Data != nullptr ? m_Data->GetName() : 0; }
    int32_t GetUsage() const { return m_Usage; }
    int GetLabel() const { return m_Label; }
    // Records that a draw or dispatch reads the buffer in this frame.
    void MarkUsed() const
    {
        if (m_Data != nullptr)
            m_Data->MarkUsed();
    }
    // The staging copy (empty unless a write without mapping keeps it).
    size_t GetStagingSize() const { return m_Staging.size(); }

private:
    void ReleaseDataBuffer();

    DataBufferGLES* m_Data = nullptr;
    int32_t m_Usage;
    int m_Label = 0;
    std::vector<uint8_t, stl_allocator<uint8_t, kMemGfxDevice>> m_Staging;
    bool m_Mapped = false;
    int32_t m_WriteOffset = 0;
    int32_t m_WriteSize = 0;
    bool m_Writing = false;
};

using IndexBufferGLES = DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;
using VertexBufferGLES = DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;
extern template class DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;
extern template class DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;
