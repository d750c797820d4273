#pragma once
// The engine's web-services manager: it hosts service sessions and their data dispatchers, drives
// the dispatchers once per frame and shuts the sessions down with the engine. A dispatcher sends its
// queued HTTP requests one at a time, recognises unchanged content by ETag and reports every result;
// collected events are written in batches to files under a folder of the application's data.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/Threads/JobQueue.h"

// A service session, reference counted; state 2 is "shut down".
class CloudServiceSession
{
public:
    virtual ~CloudServiceSession() = default;
    virtual int State() const = 0;
    virtual void Shutdown() = 0;
    void Retain() { m_RefCount.fetch_add(1); }
    // Shuts the session down and frees it when the last reference goes.
    void Release();

private:
    std::atomic<int> m_RefCount{1};
};

// The web request a dispatcher runs (the engine's web request object).
class CloudWebRequest
{
public:
    virtual ~CloudWebRequest() = default;
    virtual bool IsDone() = 0;
    virtual std::string GetError() = 0;           // empty when none
    virtual std::string GetResponseHeaders() = 0; // the raw header text
    virtual const uint8_t* GetData() = 0;
    virtual size_t GetSize() = 0;
};
typedef std::function<std::unique_ptr<CloudWebRequest>(const std::string& url, const std::vector<uint8_t>& body,
                                                       const std::map<std::string, std::string>& headers)>
    CloudWebRequestFactory;

class CloudRequestHandler
{
public:
    virtual ~CloudRequestHandler() = default;
    virtual void OnData(const uint8_t* data, size_t size) {}
    virtual void OnFinished(bool succeeded) {}
};

// Status and upper-cased header names of a response; the error text's leading number wins over the
// status line, and no status at all means 200.
struct CloudResponse
{
    int status = 0;
    std::map<std::string, std::string> headers;
};
CloudResponse ParseCloudResponseHeaders(const std::string& headerText, const std::string& errorText);

struct CloudRequest
{
    std::string url;
    std::vector<uint8_t> body;
    std::map<std::string, std::string> requestHeaders;
    std::unique_ptr<CloudWebRequest> www;
    bool parsed = false;
    int status = 0;
    int state = 0; // 0 pending, 1 succeeded, 2 failed
    std::map<std::string, std::string> responseHeaders;
    CloudRequestHandler* handler = nullptr;
    std::string identifier;
    std::string etag;
    bool changed = true;
    // The script target's method (called with identifier, ETag, changed flag and status).
    std::function<void(const std::string&, const std::string&, bool, int)> scriptTarget;
};

// One batch of collected events and the session text they belong to.
struct CloudDataBuffer
{
    std::string baseFolder;
    std::string folderName;
    std::string sessionText;
    struct Event
    {
        std::shared_ptr<const std::string> text;
        uint32_t repeatCount = 0;
    };
    std::vector<Event> events;
    uint64_t identifier = 0;
    int64_t creationTime = 0;
    uint16_t counter = 0;
    bool dirty = false;
    bool keepAfterFlush = false;
    bool flushRequested = false;
    bool flushAllowed = false;

    // Writes the events to "e" and the session to "s" in the buffer's folder; false (still dirty)
    // when neither could be written.
    bool WriteToStorage();
    void Reset();
};

enum { kCloudDataBufferCount = 5, kCloudNoActiveBuffer = 4 };

// The service that owns a dispatcher's collected data: its state word (1 running, 2 stopping), the
// pending-flush counter and batch token the flush timer watches (the token's low 16 bits name the
// buffer), the active-buffer word, its buffers, and the job queue its flush and timed jobs run on.
class CloudDataOwner
{
public:
    virtual ~CloudDataOwner();
    std::atomic<int> state{0};
    std::atomic<uint32_t> pendingFlush{0};
    std::atomic<uint32_t> batchToken{0};
    std::atomic<uint32_t> activeBuffer{kCloudNoActiveBuffer};
    uint32_t flushInterval = 0; // seconds
    CloudDataBuffer buffers[kCloudDataBufferCount];

    // Runs the job on the engine's job queue, or at once when there is none.
    virtual void ScheduleJob(std::function<void()> job);
    // Waits for every job scheduled so far. A derived owner calls it before it goes, since the
    // jobs call back into it.
    void CompleteJobs();

    virtual bool HasReadyWork() { return false; }
    virtual void RunReadyWork() {}
    virtual void RunTimedAction() {}
    // The listener told of every flushed buffer.
    virtual bool HasListener() const { return false; }
    virtual void OnBufferFlushed(CloudDataBuffer& buffer) {}

private:
    std::mutex m_FencesLock;
    std::vector<JobFence> m_Fences;
};

// The job that flushes buffer `index` of the owner: writes it when dirty, tells the listener and
// resets it unless it is kept after flushing.
void RunCloudFlushJob(CloudDataOwner& owner, int index);

typedef void (*CloudResultCallback)(const std::string& identifier, const std::string& etag, bool changed, int status);

class CloudDataDispatcher
{
public:
    explicit CloudDataDispatcher(CloudWebRequestFactory factory) : m_Factory(std::move(factory)) {}
    bool enabled = true;
    CloudResultCallback resultCallback = nullptr;

    // Queues a request; the first one starts at once.
    void Enqueue(std::unique_ptr<CloudRequest> request);
    size_t QueuedCount() const { return m_Queue.size(); }
    // One frame: answers true when finished (disabled).
    bool Update();

    // The owner whose buffers the flush timer flushes and whose work the one-shot timer runs.
    void SetOwner(CloudDataOwner* owner) { m_Owner = owner; }
    // Seconds on a steady clock; tests drive the timers with their own.
    void SetClock(std::function<double()> clock) { m_Clock = std::move(clock); }
    // Schedules the owner's timed action once the delay (whole seconds, 0 none) has passed.
    void StartOneShot(uint32_t delaySeconds);

private:
    void ProcessRequestQueue();
    void RunFlushTimer();
    void RunOneShotTimer();
    double Now() const;
    CloudDataOwner* m_Owner = nullptr;
    std::function<double()> m_Clock;
    double m_FlushStart = 0;
    uint32_t m_FlushToken = 0;
    bool m_FlushTokenSeen = false;
    double m_OneShotStart = 0;
    uint32_t m_OneShotDelay = 0;
    void Start(CloudRequest& request);
    CloudWebRequestFactory m_Factory;
    std::deque<std::unique_ptr<CloudRequest>> m_Queue;
};

class CloudWebServicesManager : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(CloudWebServicesManager, GlobalGameManager, ClassID_CloudWebServicesManager)
    ~CloudWebServicesManager() override;

    // The manager takes a reference to the session.
    void AddSession(int key, CloudServiceSession* session);
    void AddDispatcher(std::shared_ptr<CloudDataDispatcher> dispatcher);
    size_t DispatcherCount() const { return m_Dispatchers.size(); }

    // The player loop's web-services hook.
    void Update();
    // Every session that is not shut down is told to shut down.
    void ShutdownSessions();

private:
    std::map<int, CloudServiceSession*> m_Sessions;
    std::list<std::shared_ptr<CloudDataDispatcher>> m_Dispatchers;
};

// The manager in slot 19, or null.
CloudWebServicesManager* GetCloudWebServicesManagerPtr();
void RegisterCloudWebServicesClassImplementation();
