#include "Classes/Services/CloudWebServices.h"

#include "Classes/Services/Folders.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyV2.h"

void CloudServiceSession::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
    {
        Shutdown();
        delete this;
    }
}

// ---- responses ----

CloudResponse ParseCloudResponseHeaders(const std::string& headerText, const std::string& errorText)
{
    CloudResponse response;
    bool headerSinceStatus = false;
    size_t start = 0;
    while (start <= headerText.size())
    {
        size_t end = headerText.find('\n', start);
        if (end == std::string::npos)
            end = headerText.size();
        std::string line = headerText.substr(start, end - start);
        start = end + 1;
        if (line.compare(0, 4, "HTTP") == 0 && !headerSinceStatus)
        {
            // Blank-separated parts; the second is the status.
            size_t first = line.find_first_of(" \t");
            if (first != std::string::npos)
            {
                size_t second = line.find_first_not_of(" \t", first);
                if (second != std::string::npos)
                    response.status = std::atoi(line.c_str() + second);
            }
            continue;
        }
        size_t colon = line.find(": ");
        if (line.size() >= 2 && colon != std::string::npos)
        {
            std::string name = line.substr(0, colon);
            for (char& c : name)
                c = (char)std::toupper((unsigned char)c);
            std::string value = line.substr(colon + 2);
            if (!value.empty() && value.back() == '\r')
                value.pop_back();
            response.headers[name] = value;
            headerSinceStatus = true;
        }
        if (end == headerText.size())
            break;
    }
    if (!errorText.empty())
        response.status = std::atoi(errorText.c_str());
    else if (response.status == 0)
        response.status = 200;
    return response;
}

// ---- dispatcher ----

void CloudDataDispatcher::Start(CloudRequest& request)
{
    if (m_Factory)
        request.www = m_Factory(request.url, request.body, request.requestHeaders);
}

void CloudDataDispatcher::Enqueue(std::unique_ptr<CloudRequest> request)
{
    m_Queue.push_back(std::move(request));
    if (m_Queue.size() == 1)
        Start(*m_Queue.front());
}

bool CloudDataDispatcher::Update()
{
    if (!enabled)
        return true;
    ProcessRequestQueue();
    RunFlushTimer();
    RunOneShotTimer();
    return false;
}

double CloudDataDispatcher::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void CloudDataDispatcher::RunFlushTimer()
{
    CloudDataOwner* owner = m_Owner;
    if (owner == nullptr || owner->state.load() != 1 || owner->pendingFlush.load() == 0)
        return;
    double now = Now();
    uint32_t token = owner->batchToken.load();
    if (!m_FlushTokenSeen || token != m_FlushToken)
    {
        m_FlushStart = now;
        m_FlushToken = token;
        m_FlushTokenSeen = true;
    }
    if ((int64_t)(now - m_FlushStart) < (int64_t)owner->flushInterval)
        return;
    uint32_t pending = owner->pendingFlush.load();
    while (!owner->pendingFlush.compare_exchange_weak(pending, 0))
    {
    }
    int index = (int)(m_FlushToken & 0xFFFFu);
    if (index < kCloudDataBufferCount)
    {
        owner->buffers[index].flushRequested = true;
        owner->ScheduleJob([owner, index] { RunCloudFlushJob(*owner, index); });
    }
}

void CloudDataDispatcher::StartOneShot(uint32_t delaySeconds)
{
    m_OneShotDelay = delaySeconds;
    m_OneShotStart = Now();
}

void CloudDataDispatcher::RunOneShotTimer()
{
    CloudDataOwner* owner = m_Owner;
    if (owner == nullptr || owner->state.load() != 1)
        return;
    if (owner->HasReadyWork())
        owner->RunReadyWork();
    if (m_OneShotDelay == 0 || (int64_t)(Now() - m_OneShotStart) < (int64_t)m_OneShotDelay)
        return;
    m_OneShotDelay = 0;
    owner->ScheduleJob([owner] { owner->RunTimedAction(); });
}

void CloudDataDispatcher::ProcessRequestQueue()
{
    if (m_Queue.empty())
        return;
    CloudRequest& request = *m_Queue.front();
    if (request.www && request.handler != nullptr)
    {
        std::string error = request.www->GetError();
        bool done = request.www->IsDone() || !error.empty();
        if (done && !request.parsed)
        {
            CloudResponse response = ParseCloudResponseHeaders(request.www->GetResponseHeaders(), error);
            request.parsed = true;
            request.status = response.status;
            request.responseHeaders = std::move(response.headers);
            request.state = request.status == 200 ? 1 : 2;
            if (request.state == 1)
                request.handler->OnData(request.www->GetData(), request.www->GetSize());
            request.www.reset();
            request.handler->OnFinished(request.state == 1);
        }
    }
    if (request.state == 0)
        return;

    // Unchanged content: the response's ETag equals the request's If-None-Match.
    request.changed = true;
    auto etag = request.responseHeaders.find("ETAG");
    if (etag != request.responseHeaders.end())
    {
        request.etag = etag->second;
        auto match = request.requestHeaders.find("If-None-Match");
        if (match != request.requestHeaders.end())
            request.changed = match->second != request.etag;
    }
    if (request.scriptTarget)
        request.scriptTarget(request.identifier, request.etag, request.changed, request.status);
    if (resultCallback != nullptr)
        resultCallback(request.identifier, request.etag, request.changed, request.status);

    m_Queue.pop_front();
    if (!m_Queue.empty())
        Start(*m_Queue.front());
}

// ---- data buffers ----

namespace
{
std::atomic<uint16_t> s_BufferCounter{0};

bool WriteFileFromStart(const std::string& path, const std::string& text)
{
    if (!CreateFileIfMissing(path))
        return false;
    SetFileFlags(path, kFileFlagTemporary | kFileFlagDontIndex, kFileFlagTemporary | kFileFlagDontIndex);
    // The flags include the no-backup attribute; it is set here whatever the platform's flag hook
    // makes of them.
    SetFileExcludedFromBackup(path.c_str(), true);
    EngineFile file;
    if (!file.OpenPath(path, kFileOpenReadWrite, 0))
        return false;
    bool written = text.empty() || file.WriteAt(0, text.data(), text.size());
    // Written from the start over what an earlier write left: a shorter text must not keep the
    // tail of the longer one.
    if (written && file.m_Accessor != nullptr)
    {
        FileSystemEntry& open = file.m_Accessor->Entry();
        written = open.AccessorHandler() != nullptr && open.AccessorHandler()->SetLength(open, text.size());
    }
    file.Close();
    return written;
}
}

bool CloudDataBuffer::WriteToStorage()
{
    if (folderName.empty())
    {
        if (identifier == 0)
        {
            creationTime = (int64_t)std::time(nullptr);
            counter = s_BufferCounter.fetch_add(1) + 1;
            identifier = (uint64_t)creationTime * 100000u + counter;
        }
        uint64_t h1 = 0x12345678, h2 = 0x12345678;
        SpookyHash::Hash128(sessionText.data(), sessionText.size(), &h1, &h2);
        char name[64];
        std::snprintf(name, sizeof(name), "%llu.%08x", (unsigned long long)identifier, (unsigned)(h1 & 0xFFFFFFFFu));
        folderName = name;
    }
    std::string folder = AppendPathName(baseFolder, folderName);
    if (!CreateDirectoryIfMissing(folder) || !EngineDirectoryExists(folder))
        return false;

    std::string eventText;
    for (const Event& e : this->events)
    {
        const std::string text = e.text ? *e.text : std::string();
        if (e.repeatCount != 0)
        {
            char prefix[16];
            std::snprintf(prefix, sizeof(prefix), "(%u)", e.repeatCount);
            eventText += prefix;
        }
        eventText += text;
        eventText += '\n';
    }
    bool wroteEvents = WriteFileFromStart(AppendPathName(folder, "e"), eventText);
    bool wroteSession = WriteFileFromStart(AppendPathName(folder, "s"), sessionText);
    if (!wroteEvents && !wroteSession)
        return false;
    dirty = false;
    return true;
}

void CloudDataBuffer::Reset()
{
    folderName.clear();
    sessionText.clear();
    events.clear();
    dirty = keepAfterFlush = flushRequested = flushAllowed = false;
    identifier = 0;
    creationTime = 0;
    counter = 0;
}

// ---- owners and flush jobs ----

namespace
{
void RunScheduledFunction(void* userData)
{
    std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(userData));
    (*job)();
}
}

CloudDataOwner::~CloudDataOwner()
{
    CompleteJobs();
}

void CloudDataOwner::ScheduleJob(std::function<void()> job)
{
    if (!JobQueueExists())
    {
        job();
        return;
    }
    auto* heapJob = new std::function<void()>(std::move(job));
    std::lock_guard<std::mutex> lock(m_FencesLock);
    // Finished jobs need no waiting for.
    for (size_t i = m_Fences.size(); i-- > 0;)
        if (IsFenceDone(m_Fences[i]))
            m_Fences.erase(m_Fences.begin() + (ptrdiff_t)i);
    JobFence fence;
    ScheduleJobNoExplicitDependency(fence, &RunScheduledFunction, heapJob);
    m_Fences.push_back(fence);
}

void CloudDataOwner::CompleteJobs()
{
    std::vector<JobFence> fences;
    {
        std::lock_guard<std::mutex> lock(m_FencesLock);
        fences.swap(m_Fences);
    }
    for (JobFence& fence : fences)
        CompleteJob(fence);
}

void RunCloudFlushJob(CloudDataOwner& owner, int index)
{
    if (index < 0 || index >= kCloudDataBufferCount)
        return;
    CloudDataBuffer& buffer = owner.buffers[index];
    int state = owner.state.load();
    if (!buffer.flushRequested || !buffer.flushAllowed || (state != 1 && state != 2))
        return;
    uint32_t expected = (uint32_t)index;
    owner.activeBuffer.compare_exchange_strong(expected, kCloudNoActiveBuffer);
    buffer.flushRequested = false;
    buffer.flushAllowed = false;
    if (buffer.dirty)
        buffer.WriteToStorage();
    state = owner.state.load();
    if (owner.HasListener() && (state == 1 || state == 2))
        owner.OnBufferFlushed(buffer);
    // A buffer that could not be written stays as it is for a later flush.
    if (!buffer.keepAfterFlush && !buffer.dirty)
        buffer.Reset();
}

// ---- the manager ----

IMPLEMENT_OBJECT_CLASS(CloudWebServicesManager)

template<class TransferFunction>
void CloudWebServicesManager::Transfer(TransferFunction& transfer)
{
    TRANSFER_GLOBAL_GAME_MANAGER_BASE(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(CloudWebServicesManager)
INSTANTIATE_PLAYER_TRANSFER(CloudWebServicesManager)

namespace
{
void ShutdownSessionsOfManager()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->ShutdownSessions();
}

CloudWebServicesManager* s_HookedManager = nullptr;

void WebServicesFrameHook()
{
    if (s_HookedManager != nullptr)
        s_HookedManager->Update();
}
}

CloudWebServicesManager::CloudWebServicesManager(int memLabel) : GlobalGameManager(memLabel)
{
    GetGlobalCallbacks()[20].Register(&ShutdownSessionsOfManager);
    GetGlobalCallbacks()[1].Register(&ShutdownSessionsOfManager);
    s_HookedManager = this;
    GetPlayerLoopCallbacks().webServicesUpdate = &WebServicesFrameHook;
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    GetGlobalCallbacks()[20].Unregister(&ShutdownSessionsOfManager);
    GetGlobalCallbacks()[1].Unregister(&ShutdownSessionsOfManager);
    if (s_HookedManager == this)
    {
        s_HookedManager = nullptr;
        GetPlayerLoopCallbacks().webServicesUpdate = nullptr;
    }
    std::set<CloudServiceSession*> sessions;
    for (auto& entry : m_Sessions)
        sessions.insert(entry.second);
    m_Sessions.clear();
    for (CloudServiceSession* session : sessions)
    {
        session->Shutdown();
        session->Release();
    }
}

void CloudWebServicesManager::AddSession(int key, CloudServiceSession* session)
{
    session->Retain();
    auto it = m_Sessions.find(key);
    if (it != m_Sessions.end())
        it->second->Release();
    m_Sessions[key] = session;
}

void CloudWebServicesManager::AddDispatcher(std::shared_ptr<CloudDataDispatcher> dispatcher)
{
    m_Dispatchers.push_back(std::move(dispatcher));
}

void CloudWebServicesManager::Update()
{
    for (auto it = m_Dispatchers.begin(); it != m_Dispatchers.end();)
    {
        if ((*it)->Update())
            it = m_Dispatchers.erase(it);
        else
            ++it;
    }
}

void CloudWebServicesManager::ShutdownSessions()
{
    for (auto& entry : m_Sessions)
        if (entry.second->State() != 2)
            entry.second->Shutdown();
}

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    return static_cast<CloudWebServicesManager*>(GetManagerPtrFromSlot(kCloudWebServicesManager));
}

void RegisterCloudWebServicesClassImplementation()
{
    SetClassImplementation(CloudWebServicesManager::kClassID, &CloudWebServicesManager::ProduceInstance,
                           int(sizeof(CloudWebServicesManager)));
}
