#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Services/CloudWebServices.h"
#include "Platform/iOS/Folders.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Threads/JobQueue.h"
#include "Tests/Support/TestFolders.h"

// The folder-name hash of the session text "session-1".
static const char kSessionOneHash[] = "08906cba";

namespace
{
class FakeRequest : public CloudWebRequest
{
public:
    bool done = false;
    std::string error, headers, data;
    bool IsDone() override { return done; }
    std::string GetError() override { return error; }
    std::string GetResponseHeaders() override { return headers; }
    const uint8_t* GetData() override { return reinterpret_cast<const uint8_t*>(data.data()); }
    size_t GetSize() override { return data.size(); }
};

struct Started
{
    std::string url;
    std::map<std::string, std::string> headers;
    FakeRequest* request;
};
std::vector<Started> gStarted;
std::vector<std::string> gResults;

class RecordingHandler : public CloudRequestHandler
{
public:
    std::string received;
    std::vector<bool> finished;
    void OnData(const uint8_t* data, size_t size) override { received.assign(reinterpret_cast<const char*>(data), size); }
    void OnFinished(bool ok) override { finished.push_back(ok); }
};

CloudDataDispatcher MakeDispatcher()
{
    CloudDataDispatcher dispatcher([](const std::string& url, const std::vector<uint8_t>&,
                                      const std::map<std::string, std::string>& headers) {
        auto request = std::make_unique<FakeRequest>();
        gStarted.push_back({url, headers, request.get()});
        return std::unique_ptr<CloudWebRequest>(std::move(request));
    });
    dispatcher.resultCallback = [](const std::string& id, const std::string& etag, bool changed, int status) {
        gResults.push_back(id + "|" + etag + "|" + (changed ? "1" : "0") + "|" + std::to_string(status));
    };
    return dispatcher;
}

std::unique_ptr<CloudRequest> MakeRequest(const std::string& id, RecordingHandler* handler,
                                          std::map<std::string, std::string> headers = {})
{
    auto request = std::make_unique<CloudRequest>();
    request->url = "http://127.0.0.1/" + id;
    request->identifier = id;
    request->handler = handler;
    request->requestHeaders = std::move(headers);
    return request;
}

class FakeCloudSession : public CloudServiceSession
{
public:
    explicit FakeCloudSession(std::vector<std::string>& log) : m_Log(log) {}
    ~FakeCloudSession() override { m_Log.push_back("freed"); }
    int State() const override { return state; }
    void Shutdown() override
    {
        state = 2;
        m_Log.push_back("shutdown");
    }
    int state = 1;

private:
    std::vector<std::string>& m_Log;
};
}

TEST(CloudWebServices, ResponseHeaderParsing)
{
    struct Case
    {
        std::string headers, error;
        int status;
    } cases[] = {
        {"", "", 200},
        {"Content-Type: text/plain\n", "", 200},
        {"HTTP/1.1 304 Not Modified\nETag: abc\n", "", 304},
        {"HTTP/1.1 200 OK\nX: 1\n", "404: Not Found", 404},
        {"HTTP/1.1 500 Oops\nX: 1\nHTTP/1.1 200 OK\n", "", 500}, // a later status line after headers is not one
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCloudResponseHeaders(c.headers, c.error).status, c.status) << c.headers << c.error;

    CloudResponse r = ParseCloudResponseHeaders("HTTP/1.1 200 OK\r\nEtag: \"v1\"\r\nEtag: \"v2\"\r\nx\nshort: \n", "");
    EXPECT_EQ(r.headers["ETAG"], "\"v2\"");
    EXPECT_EQ(r.headers.count("X"), 0u);
    EXPECT_EQ(r.headers["SHORT"], "");
}

TEST(CloudWebServices, RequestsRunOneAtATimeAndReportETags)
{
    gStarted.clear();
    gResults.clear();
    CloudDataDispatcher dispatcher = MakeDispatcher();
    RecordingHandler a, b, c;
    dispatcher.Enqueue(MakeRequest("a", &a, {{"If-None-Match", "v1"}}));
    dispatcher.Enqueue(MakeRequest("b", &b, {{"If-None-Match", "v1"}}));
    dispatcher.Enqueue(MakeRequest("c", &c));
    ASSERT_EQ(gStarted.size(), 1u);
    EXPECT_EQ(gStarted[0].url, "http://127.0.0.1/a");

    EXPECT_FALSE(dispatcher.Update()); // not done yet
    EXPECT_TRUE(gResults.empty());

    gStarted[0].request->done = true;
    gStarted[0].request->headers = "HTTP/1.1 200 OK\nETag: v1\n";
    gStarted[0].request->data = "payload";
    dispatcher.Update();
    EXPECT_EQ(a.received, "payload");
    EXPECT_EQ(a.finished, std::vector<bool>{true});
    ASSERT_EQ(gStarted.size(), 2u);

    gStarted[1].request->error = "404: Not Found";
    gStarted[1].request->headers = "HTTP/1.1 200 OK\nETag: v2\n";
    dispatcher.Update();
    EXPECT_EQ(b.received, "");
    EXPECT_EQ(b.finished, std::vector<bool>{false});

    gStarted[2].request->done = true;
    gStarted[2].request->headers = "ETag: v1\n";
    dispatcher.Update();
    EXPECT_EQ(gResults, (std::vector<std::string>{"a|v1|0|200", "b|v2|1|404", "c|v1|1|200"}));
    EXPECT_EQ(dispatcher.QueuedCount(), 0u);

    dispatcher.enabled = false;
    EXPECT_TRUE(dispatcher.Update());
}

TEST(CloudWebServices, BuffersWriteEventAndSessionFiles)
{
    std::string pattern = TestFolderPattern("zorvo-cloud");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    CreateFileSystem();

    CloudDataBuffer buffer;
    buffer.baseFolder = pattern;
    buffer.sessionText = "session-1";
    buffer.events.push_back({std::make_shared<std::string>("abc"), 3});
    buffer.events.push_back({std::make_shared<std::string>("def"), 0});
    buffer.dirty = true;
    ASSERT_TRUE(buffer.WriteToStorage());
    EXPECT_FALSE(buffer.dirty);
    EXPECT_EQ(buffer.identifier, (uint64_t)buffer.creationTime * 100000u + buffer.counter);
    EXPECT_EQ(buffer.folderName.substr(0, buffer.folderName.find('.')), std::to_string(buffer.identifier));
    EXPECT_EQ(buffer.folderName.size() - buffer.folderName.find('.') - 1, 8u);

    auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    std::string folder = pattern + "/" + buffer.folderName;
    EXPECT_EQ(read(folder + "/e"), "(3)abc\ndef\n");
    EXPECT_EQ(read(folder + "/s"), "session-1");

    // The same session text names the same folder for the same identifier.
    CloudDataBuffer again;
    again.baseFolder = pattern;
    again.sessionText = "session-1";
    again.identifier = buffer.identifier;
    again.events.push_back({std::make_shared<std::string>("xy"), 0});
    ASSERT_TRUE(again.WriteToStorage());
    EXPECT_EQ(again.folderName, buffer.folderName);
    // Rewritten shorter: nothing of the longer text is left behind.
    EXPECT_EQ(read(folder + "/e"), "xy\n");
    again.events.clear();
    ASSERT_TRUE(again.WriteToStorage());
    EXPECT_EQ(read(folder + "/e"), "");
    EXPECT_EQ(read(folder + "/s"), "session-1");

    CloudDataBuffer blocked;
    std::ofstream(pattern + "/file") << "x";
    blocked.baseFolder = pattern + "/file";
    blocked.dirty = true;
    EXPECT_FALSE(blocked.WriteToStorage());
    EXPECT_TRUE(blocked.dirty);

    buffer.keepAfterFlush = true;
    buffer.Reset();
    EXPECT_EQ(buffer.baseFolder, pattern);
    EXPECT_TRUE(buffer.folderName.empty());
    EXPECT_TRUE(buffer.events.empty());
    EXPECT_EQ(buffer.identifier, 0u);
    EXPECT_FALSE(buffer.keepAfterFlush);

    DestroyFileSystem();
    std::filesystem::remove_all(pattern);
}

TEST(CloudWebServices, ManagerDrivesDispatchersAndShutsSessionsDown)
{
    auto* manager = static_cast<CloudWebServicesManager*>(CreateGameManagerFromCode(ClassID_CloudWebServicesManager));
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(manager->GetName(), "CloudWebServicesManager");
    ASSERT_NE(GetPlayerLoopCallbacks().webServicesUpdate, nullptr);

    auto running = std::make_shared<CloudDataDispatcher>(MakeDispatcher());
    auto disabled = std::make_shared<CloudDataDispatcher>(MakeDispatcher());
    disabled->enabled = false;
    manager->AddDispatcher(running);
    manager->AddDispatcher(disabled);
    GetPlayerLoopCallbacks().webServicesUpdate();
    EXPECT_EQ(manager->DispatcherCount(), 1u);

    std::vector<std::string> log;
    FakeCloudSession* session = new FakeCloudSession(log);
    manager->AddSession(1, session);
    session->Release(); // the manager's reference remains
    EXPECT_TRUE(log.empty());
    manager->ShutdownSessions();
    EXPECT_EQ(log, std::vector<std::string>{"shutdown"});
    session->state = 1;
    DeleteObject(manager);
    EXPECT_EQ(log, (std::vector<std::string>{"shutdown", "shutdown", "shutdown", "freed"}));
    EXPECT_EQ(GetPlayerLoopCallbacks().webServicesUpdate, nullptr);
}

namespace
{
class FakeOwner : public CloudDataOwner
{
public:
    ~FakeOwner() override { CompleteJobs(); }
    bool HasReadyWork() override { return readyWork; }
    void RunReadyWork() override
    {
        readyWork = false;
        log.push_back("ready");
    }
    void RunTimedAction() override { log.push_back("timed"); }
    bool HasListener() const override { return listening; }
    void OnBufferFlushed(CloudDataBuffer& buffer) override
    {
        log.push_back("flushed " + buffer.folderName + " dirty=" + (buffer.dirty ? "1" : "0"));
    }
    bool readyWork = false;
    bool listening = true;
    std::vector<std::string> log;
};

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct TempFolder
{
    TempFolder()
    {
        path = TestFolderPattern("zorvo-cloud");
        if (mkdtemp(path.data()) == nullptr)
            path.clear();
        CreateFileSystem();
    }
    ~TempFolder()
    {
        DestroyFileSystem();
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    std::string path;
};

void FillBuffer(CloudDataBuffer& buffer, const std::string& base)
{
    buffer.baseFolder = base;
    buffer.sessionText = "session-1";
    buffer.identifier = 170000000000007ull;
    buffer.events = {{std::make_shared<std::string>("abc"), 3}, {std::make_shared<std::string>("def"), 0}};
    buffer.dirty = true;
    buffer.flushAllowed = true;
}
}

TEST(CloudWebServices, BufferFolderNameIsTheIdentifierAndTheSessionHash)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    CloudDataBuffer buffer;
    FillBuffer(buffer, temp.path);
    ASSERT_TRUE(buffer.WriteToStorage());
    // SpookyHash V2, 128 bits, both seeds 0x12345678: the low half of the first word.
    EXPECT_EQ(buffer.folderName, "170000000000007." + std::string(kSessionOneHash));
    EXPECT_EQ(ReadWholeFile(temp.path + "/" + buffer.folderName + "/e"), "(3)abc\ndef\n");
    EXPECT_EQ(ReadWholeFile(temp.path + "/" + buffer.folderName + "/s"), "session-1");

    // Both files are left out of the device's backup (where the file system keeps the attribute).
    std::string probe = temp.path + "/probe";
    std::ofstream(probe) << "x";
    if (ios::SetExcludedFromBackup(probe, true))
    {
        EXPECT_TRUE(ios::IsExcludedFromBackup(temp.path + "/" + buffer.folderName + "/e"));
        EXPECT_TRUE(ios::IsExcludedFromBackup(temp.path + "/" + buffer.folderName + "/s"));
    }
}

TEST(CloudWebServices, FlushTimerFlushesTheTokensBufferAfterTheInterval)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    FakeOwner owner;
    owner.state = 1;
    owner.flushInterval = 10;
    owner.batchToken = 0x00050002; // buffer 2
    owner.activeBuffer = 2;
    FillBuffer(owner.buffers[2], temp.path);

    double now = 1000;
    CloudDataDispatcher dispatcher = MakeDispatcher();
    dispatcher.SetOwner(&owner);
    dispatcher.SetClock([&now] { return now; });

    dispatcher.Update(); // nothing pending: the timer does not start
    now = 1020;
    owner.pendingFlush = 3;
    dispatcher.Update(); // starts at 1020
    now = 1029.9;
    dispatcher.Update();
    EXPECT_EQ(owner.pendingFlush.load(), 3u);
    EXPECT_TRUE(owner.log.empty());

    now = 1030;
    dispatcher.Update();
    EXPECT_EQ(owner.pendingFlush.load(), 0u);
    std::string folder = "170000000000007." + std::string(kSessionOneHash);
    EXPECT_EQ(owner.log, std::vector<std::string>{"flushed " + folder + " dirty=0"});
    EXPECT_EQ(owner.activeBuffer.load(), 4u);
    EXPECT_EQ(ReadWholeFile(temp.path + "/" + folder + "/e"), "(3)abc\ndef\n");
    EXPECT_EQ(ReadWholeFile(temp.path + "/" + folder + "/s"), "session-1");
    // Reset for the next batch; the base folder stays.
    const CloudDataBuffer& flushed = owner.buffers[2];
    EXPECT_EQ(flushed.baseFolder, temp.path);
    EXPECT_TRUE(flushed.folderName.empty() && flushed.sessionText.empty() && flushed.events.empty());
    EXPECT_EQ(flushed.identifier, 0u);
    EXPECT_FALSE(flushed.flushAllowed || flushed.flushRequested || flushed.dirty);

    // A new token restarts the interval; a token naming no buffer only clears the counter.
    owner.pendingFlush = 1;
    owner.batchToken = 0x00060007;
    now = 1031;
    dispatcher.Update();
    now = 1041;
    dispatcher.Update();
    EXPECT_EQ(owner.pendingFlush.load(), 0u);
    EXPECT_EQ(owner.log.size(), 1u);
}

TEST(CloudWebServices, FlushJobConditionsAndKeptBuffers)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    std::string folder = "170000000000007." + std::string(kSessionOneHash);
    struct Case
    {
        const char* name;
        int state;
        bool requested, allowed, keep, blocked;
        bool flushed;        // listener told
        bool written;        // files written
        bool reset;          // buffer emptied afterwards
    } cases[] = {
        {"running", 1, true, true, false, false, true, true, true},
        {"stopping", 2, true, true, false, false, true, true, true},
        {"idle owner", 0, true, true, false, false, false, false, false},
        {"not requested", 1, false, true, false, false, false, false, false},
        {"not allowed", 1, true, false, false, false, false, false, false},
        {"kept", 1, true, true, true, false, true, true, false},
        {"unwritable folder stays dirty", 1, true, true, false, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(temp.path + "/" + folder);
        FakeOwner owner;
        owner.state = c.state;
        owner.activeBuffer = 1;
        CloudDataBuffer& buffer = owner.buffers[1];
        FillBuffer(buffer, temp.path);
        if (c.blocked)
        {
            std::ofstream(temp.path + "/blocker") << "x";
            buffer.baseFolder = temp.path + "/blocker";
        }
        buffer.flushRequested = c.requested;
        buffer.flushAllowed = c.allowed;
        buffer.keepAfterFlush = c.keep;
        RunCloudFlushJob(owner, 1);
        EXPECT_EQ(owner.log.size(), c.flushed ? 1u : 0u);
        EXPECT_EQ(owner.activeBuffer.load(), c.flushed ? 4u : 1u);
        EXPECT_EQ(std::filesystem::exists(temp.path + "/" + folder + "/e"), c.written);
        EXPECT_EQ(buffer.events.empty(), c.reset);
        if (c.flushed)
        {
            EXPECT_FALSE(buffer.flushRequested || buffer.flushAllowed);
        }
        if (c.blocked)
        {
            EXPECT_TRUE(buffer.dirty);
        }
        if (c.keep)
        {
            EXPECT_EQ(buffer.folderName, folder);
        }
    }
}

TEST(CloudWebServices, OneShotTimerRunsReadyWorkAndTheTimedActionOnce)
{
    FakeOwner owner;
    double now = 50;
    CloudDataDispatcher dispatcher = MakeDispatcher();
    dispatcher.SetOwner(&owner);
    dispatcher.SetClock([&now] { return now; });
    dispatcher.StartOneShot(5);
    owner.readyWork = true;
    now = 60;
    dispatcher.Update(); // the owner is not running
    EXPECT_TRUE(owner.log.empty());

    owner.state = 1;
    dispatcher.StartOneShot(5);
    now = 64.5;
    dispatcher.Update();
    EXPECT_EQ(owner.log, std::vector<std::string>{"ready"});
    now = 65;
    dispatcher.Update();
    now = 100;
    dispatcher.Update();
    EXPECT_EQ(owner.log, (std::vector<std::string>{"ready", "timed"}));
}

TEST(CloudWebServices, OwnerJobsRunOnTheJobQueue)
{
    CreateJobQueue();
    {
        FakeOwner owner;
        std::atomic<int> ran{0};
        for (int i = 0; i < 20; ++i)
            owner.ScheduleJob([&ran] { ran.fetch_add(1); });
        owner.CompleteJobs();
        EXPECT_EQ(ran.load(), 20);
    }
    DestroyJobQueue();
}
