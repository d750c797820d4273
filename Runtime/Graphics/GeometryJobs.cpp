#include "Runtime/Graphics/GeometryJobs.h"

#include <algorithm>

#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"

uint32_t GeometryJobTable::Allocate()
{
    uint32_t slot;
    if (!m_FreeSlots.empty())
    {
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        if (m_Generations.empty())
        {
            m_Generations.push_back(0);
            m_Live.push_back(false);
        }
        slot = uint32_t(m_Generations.size());
        m_Generations.push_back(0);
        m_Live.push_back(false);
    }
    m_Live[slot] = true;
    return slot | (uint32_t(m_Generations[slot]) << 24);
}

bool GeometryJobTable::IsValid(uint32_t handle) const
{
    const uint32_t slot = handle & 0xFFFFFFu;
    return slot != 0 && slot < m_Generations.size() && m_Live[slot] && m_Generations[slot] == (handle >> 24);
}

void GeometryJobTable::Free(uint32_t handle)
{
    if (!IsValid(handle))
        return;
    const uint32_t slot = handle & 0xFFFFFFu;
    m_Live[slot] = false;
    ++m_Generations[slot];
    m_FreeSlots.push_back(slot);
}

void GeometryJobTable::FreeAll()
{
    for (uint32_t slot = 1; slot < m_Generations.size(); ++slot)
        if (m_Live[slot])
            Free(slot | (uint32_t(m_Generations[slot]) << 24));
}

GeometryJobTable::Entry& GeometryJobTable::At(uint32_t slot)
{
    if (slot >= m_Entries.size())
        m_Entries.resize(std::max<size_t>(slot + 1, 128));
    return m_Entries[slot];
}

int64_t LayoutDynamicGeometryJobs(const GeometryJobData* jobs, int count, std::vector<int64_t>& offsets,
                                  uint32_t& totalIndices)
{
    offsets.resize(size_t(count));
    int64_t total = 0;
    totalIndices = 0;
    for (int i = 0; i < count; ++i)
    {
        const int64_t stride = jobs[i].vertexStride;
        if (stride != 0)
            total = (total + stride - 1) / stride * stride;
        offsets[size_t(i)] = total;
        total += stride * int64_t(jobs[i].vertexCount);
        totalIndices += jobs[i].indexCount;
    }
    return total;
}

namespace
{
struct JobCall
{
    GeometryJobFunc func;
    GeometryJobOutput* output;
    void* userData;
};

void RunGeometryJob(void* data)
{
    JobCall* call = static_cast<JobCall*>(data);
    call->func(call->output, call->userData);
    ZORVO_DELETE(call, kMemGfxDevice);
}

struct JobGroupCall
{
    GeometryJobFunc func;
    std::vector<std::pair<GeometryJobOutput*, void*>> jobs;
};

void RunGeometryJobGroup(void* data)
{
    JobGroupCall* call = static_cast<JobGroupCall*>(data);
    for (auto& job : call->jobs)
        call->func(job.first, job.second);
    ZORVO_DELETE(call, kMemGfxDevice);
}

void CompleteEntry(GfxDevice& device, GeometryJobTable& table, GeometryJobTable::Entry& entry)
{
    if (entry.vertexBuffer != nullptr || entry.indexBuffer != nullptr)
    {
        CompleteJob(entry.fence);
        if (entry.vertexBuffer != nullptr)
            device.EndVertexBufferWrite(entry.vertexBuffer, entry.vertexBytes);
        if (entry.indexBuffer != nullptr)
            device.EndIndexBufferWrite(entry.indexBuffer, entry.indexBytes);
        entry.vertexBuffer = nullptr;
        entry.indexBuffer = nullptr;
    }
    else
    {
        CompleteJob(entry.fence);
        if (entry.chunkVertices != 0 || entry.chunkIndices != 0)
        {
            if (table.hasChunk)
            {
                device.GetDynamicVBO().ReleaseChunk(table.chunk, entry.chunkVertices, entry.chunkIndices);
                table.hasChunk = false;
            }
            entry.chunkVertices = entry.chunkIndices = 0;
        }
    }
}

void Schedule(JobFence& fence, JobFunc func, void* data)
{
    CompleteJob(fence);
    if (JobQueueExists())
        ScheduleJobNoExplicitDependency(fence, func, data);
    else
        func(data); // no workers: the job runs here, before the caller waits for it
}
}

uint32_t GfxDevice::AllocateGeometryJobHandle() { return m_GeometryJobs->Allocate(); }

void GfxDevice::ScheduleGeometryJobs(GeometryJobFunc func, GeometryJobData* jobs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        GeometryJobData& job = jobs[i];
        GeometryJobTable::Entry& entry = m_GeometryJobs->At(job.handle & 0xFFFFFFu);
        GeometryJobOutput& out = *job.output;
        out = GeometryJobOutput();
        if (job.vertexBuffer != nullptr)
        {
            out.vertices = BeginVertexBufferWrite(job.vertexBuffer, job.vertexOffset, job.vertexSize);
            out.vertexBytes = job.vertexSize;
            if (out.vertices != nullptr)
            {
                entry.vertexBuffer = job.vertexBuffer;
                entry.vertexBytes = job.vertexSize;
            }
        }
        if (job.indexBuffer != nullptr)
        {
            out.indices = BeginIndexBufferWrite(job.indexBuffer, job.indexOffset, job.indexSize);
            out.indexBytes = job.indexSize;
            if (out.indices != nullptr)
            {
                entry.indexBuffer = job.indexBuffer;
                entry.indexBytes = job.indexSize;
            }
        }
        Schedule(entry.fence, RunGeometryJob, ZORVO_NEW(JobCall, kMemGfxDevice)(JobCall{func, job.output, job.userData}));
    }
}

namespace
{
thread_local DynamicVBOChunkRecord* tNextDynamicGeometryJobRecord = nullptr;
}

void SetNextDynamicGeometryJobRecord(DynamicVBOChunkRecord* record)
{
    tNextDynamicGeometryJobRecord = record;
}

void GfxDevice::ScheduleDynamicGeometryJobs(GeometryJobFunc func, GeometryJobData* jobs, int count,
                                            GfxPrimitiveType topology, DynamicVBOChunk* outChunk)
{
    if (count <= 0)
        return;
    // Sorted first so that the layout and the output pointers agree.
    if (count <= 127)
        std::sort(jobs, jobs + count, [](const GeometryJobData& a, const GeometryJobData& b) {
            return a.output->vertexBytes > b.output->vertexBytes;
        });
    std::vector<int64_t> offsets;
    uint32_t totalIndices = 0;
    const int64_t totalBytes = LayoutDynamicGeometryJobs(jobs, count, offsets, totalIndices);
    const uint32_t s0 = jobs[0].vertexStride;
    const uint32_t chunkVertices = s0 != 0 ? uint32_t((totalBytes + s0 - 1) / s0) : 0;
    GeometryJobTable::Entry& first = m_GeometryJobs->At(jobs[0].handle & 0xFFFFFFu);
    DynamicVBOChunk chunk;
    chunk.record = tNextDynamicGeometryJobRecord;
    tNextDynamicGeometryJobRecord = nullptr;
    if (chunkVertices == 0 && totalIndices == 0)
    {
        GenericDynamicVBO::SetRecordPending(chunk.record, false);
        return;
    }
    if (!GetDynamicVBO().GetChunk(s0, chunkVertices, totalIndices, topology, &chunk))
        return;
    m_GeometryJobs->chunk = chunk;
    m_GeometryJobs->hasChunk = true;
    first.chunkVertices = chunkVertices;
    first.chunkIndices = totalIndices;
    if (outChunk != nullptr)
        *outChunk = chunk;
    JobGroupCall* group = ZORVO_NEW(JobGroupCall, kMemGfxDevice)();
    group->func = func;
    uint32_t indexBase = 0;
    for (int i = 0; i < count; ++i)
    {
        GeometryJobOutput& out = *jobs[i].output;
        out.vertices = jobs[i].vertexCount != 0 ? static_cast<uint8_t*>(chunk.vertices) + offsets[size_t(i)] : nullptr;
        out.indices = jobs[i].indexCount != 0 ? chunk.indices + indexBase : nullptr;
        out.vertexBytes = jobs[i].vertexCount;
        out.indexBytes = jobs[i].indexCount;
        indexBase += jobs[i].indexCount;
        group->jobs.emplace_back(jobs[i].output, jobs[i].userData);
    }
    Schedule(first.fence, RunGeometryJobGroup, group);
}

void GfxDevice::WaitOnGeometryJob(uint32_t handle)
{
    if (!m_GeometryJobs->IsValid(handle))
        return;
    m_GeometryJobs->Free(handle);
    CompleteEntry(*this, *m_GeometryJobs, m_GeometryJobs->At(handle & 0xFFFFFFu));
}

void GfxDevice::SyncAllGeometryJobs()
{
    if (m_GeometryJobs == nullptr)
        return;
    for (uint32_t slot = 0; slot < m_GeometryJobs->Size(); ++slot)
        CompleteEntry(*this, *m_GeometryJobs, m_GeometryJobs->At(slot));
    m_GeometryJobs->FreeAll();
}

// Billboard batches need the billboard writer of the renderer code; until it exists the batch stays
// as it is and callers draw billboards on their own.
