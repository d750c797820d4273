#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Services/CloudWebServices.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/PlayerLoop.h"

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

class FakeSession : public CloudServiceSession
{
public:
    explicit FakeSession(std::vector<std::string>& log) : m_Log(log) {}
    ~FakeSession() override { m_Log.push_back("freed"); }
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
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvo-cloud-XXXXXX").string();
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
    ASSERT_TRUE(again.WriteToStorage());
    EXPECT_EQ(again.folderName, buffer.folderName);
    EXPECT_EQ(read(folder + "/e"), "(3)abc\ndef\n"); // written from the start, not truncated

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
    FakeSession* session = new FakeSession(log);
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
