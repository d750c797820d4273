#include "Platform/Enlighten/KitWorker.h"

#include <algorithm>
#include <cstring>

namespace Enlighten
{
void BaseSystem::SetAlbedoData(const SystemAlbedoData* data)
{
    if (data == nullptr)
        return;
    albedo = *data;
    albedoChanged = true;
}

int32_t FindGuidIndex(const Geo::GeoGuid* guids, int32_t count, const Geo::GeoGuid& key)
{
    // A probe walk that halves its step, ending at the first GUID not below the key.
    int32_t i = count / 2;
    int32_t step = std::max(1, count / 4);
    while (i < count)
    {
        if (!(guids[i] < key))
        {
            if (i == 0 || guids[i - 1] < key)
                break;
            i = std::max(i - step, 0);
        }
        else
            i += step;
        step = std::max(1, step / 2);
    }
    return i < count && guids[i] == key ? i : -1;
}

CpuWorker::CpuWorker(bool ownThread) : m_OwnThread(ownThread)
{
    if (m_OwnThread)
        m_Thread = std::thread([this] { ThreadMain(); });
}

CpuWorker::~CpuWorker()
{
    if (m_Thread.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Quit = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }
    for (Command* command : m_Queue)
        delete command;
}

namespace
{
template<class T>
void InsertSorted(std::vector<Geo::GeoGuid>& guids, std::vector<T*>& objects, T* object)
{
    const auto at = std::lower_bound(guids.begin(), guids.end(), object->guid);
    const size_t index = size_t(at - guids.begin());
    if (at != guids.end() && *at == object->guid)
    {
        objects[index] = object;
        return;
    }
    guids.insert(at, object->guid);
    objects.insert(objects.begin() + std::ptrdiff_t(index), object);
}

template<class T>
void EraseSorted(std::vector<Geo::GeoGuid>& guids, std::vector<T*>& objects, const Geo::GeoGuid& guid)
{
    const int32_t index = FindGuidIndex(guids.data(), int32_t(guids.size()), guid);
    if (index < 0)
        return;
    guids.erase(guids.begin() + index);
    objects.erase(objects.begin() + index);
}

template<class T>
T* FindSorted(const std::vector<Geo::GeoGuid>& guids, const std::vector<T*>& objects, const Geo::GeoGuid& guid)
{
    const int32_t index = FindGuidIndex(guids.data(), int32_t(guids.size()), guid);
    return index >= 0 ? objects[size_t(index)] : nullptr;
}
} // namespace

void CpuWorker::AddSystem(BaseSystem* system)
{
    if (system != nullptr)
        InsertSorted(m_SystemGuids, m_Systems, system);
}

void CpuWorker::RemoveSystem(const Geo::GeoGuid& guid)
{
    EraseSorted(m_SystemGuids, m_Systems, guid);
}

BaseSystem* CpuWorker::FindSystem(const Geo::GeoGuid& guid) const { return FindSorted(m_SystemGuids, m_Systems, guid); }

void CpuWorker::AddProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet != nullptr)
        InsertSorted(m_ProbeSetGuids, m_ProbeSets, probeSet);
}

void CpuWorker::RemoveProbeSet(const Geo::GeoGuid& guid)
{
    EraseSorted(m_ProbeSetGuids, m_ProbeSets, guid);
}

BaseProbeSet* CpuWorker::FindProbeSet(const Geo::GeoGuid& guid) const { return FindSorted(m_ProbeSetGuids, m_ProbeSets, guid); }

void CpuWorker::IssueCommand(const Command& command)
{
    ++m_IssuedCommands;
    if (!m_OwnThread)
    {
        Command* copy = command.Clone();
        copy->Execute(*this);
        delete copy;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Queue.push_back(command.Clone());
    }
    m_Wake.notify_one();
}

void CpuWorker::Flush()
{
    if (!m_OwnThread)
        return;
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Done.wait(lock, [this] { return m_Queue.empty() && !m_Running; });
}

void CpuWorker::RunQueued()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    while (!m_Queue.empty())
    {
        Command* command = m_Queue.front();
        m_Queue.pop_front();
        m_Running = true;
        lock.unlock();
        command->Execute(*this);
        delete command;
        lock.lock();
        m_Running = false;
    }
    m_Done.notify_all();
}

void CpuWorker::ThreadMain()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(m_Lock);
            m_Wake.wait(lock, [this] { return m_Quit || !m_Queue.empty(); });
            if (m_Quit && m_Queue.empty())
                return;
        }
        RunQueued();
    }
}

void CpuWorker::CopyInputLightingBuffer(CopyInputLightingBufferInfo* info)
{
    if (info == nullptr || info->buffer == nullptr)
        return;
    *info->buffer = nullptr;
    const BaseSystem* system = FindSystem(info->system);
    if (system == nullptr || system->inputLighting.empty())
        return;
    const size_t bytes = system->inputLighting.size() * sizeof(float);
    float* copy = static_cast<float*>(Geo::GeoAlloc(bytes, 16, "input lighting copy"));
    if (copy != nullptr)
        std::memcpy(copy, system->inputLighting.data(), bytes);
    *info->buffer = copy;
}
} // namespace Enlighten
