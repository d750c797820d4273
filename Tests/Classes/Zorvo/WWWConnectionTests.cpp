#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Zorvo/WWWConnection.h"
#include "Platform/iOS/Assert.h"
#include "Platform/iOS/RunLoop.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

namespace
{
// A small HTTP/1.1 server on 127.0.0.1 that answers each connection once and closes it.
class LoopbackServer
{
public:
    struct Request
    {
        std::string line;
        std::vector<std::string> headers;
        std::string body;
        std::string Header(const std::string& name) const
        {
            for (const std::string& h : headers)
                if (strncasecmp(h.c_str(), (name + ":").c_str(), name.size() + 1) == 0)
                    return h.substr(h.find_first_not_of(' ', name.size() + 1));
            return "";
        }
    };

    LoopbackServer()
    {
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        listen(m_Listen, 16);
        m_Thread = std::thread([this] { Run(); });
    }

    ~LoopbackServer()
    {
        m_Stop = true;
        m_Thread.join();
        close(m_Listen);
    }

    std::string URL(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    int Port() const { return m_Port; }

    std::vector<Request> Requests()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }

private:
    void Run()
    {
        // Bounded: the server stops with the test, and each connection is served once.
        while (!m_Stop)
        {
            pollfd p{m_Listen, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            int client = accept(m_Listen, nullptr, nullptr);
            if (client < 0)
                continue;
            Serve(client);
            close(client);
        }
    }

    bool ReadRequest(int client, Request& request)
    {
        std::string data;
        char buffer[4096];
        size_t headerEnd;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
        {
            pollfd p{client, POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || poll(&p, 1, 50) < 0)
                return false;
            if (!(p.revents & POLLIN))
                continue;
            ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return false;
            data.append(buffer, static_cast<size_t>(n));
        }
        std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        request.line = head.substr(0, lineEnd);
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size())
        {
            size_t next = head.find("\r\n", pos);
            if (next == std::string::npos)
                next = head.size();
            request.headers.push_back(head.substr(pos, next - pos));
            pos = next + 2;
        }
        size_t contentLength = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < contentLength && std::chrono::steady_clock::now() < deadline)
        {
            ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            request.body.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    static void Send(int client, const std::string& text)
    {
        send(client, text.data(), text.size(), MSG_NOSIGNAL);
    }

    static std::string Response(int status, const std::string& reason, const std::string& body,
                                const std::string& extra = "")
    {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n" + extra + "Connection: close\r\n\r\n" + body;
    }

    void Serve(int client)
    {
        Request request;
        if (!ReadRequest(client, request))
            return;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(request);
        }
        std::string target = request.line.substr(request.line.find(' ') + 1);
        target = target.substr(0, target.find(' '));
        std::string path = target.substr(0, target.find('?'));
        if (path == "/ok")
            Send(client, Response(200, "OK", "hello world", "X-Test: yes\r\n"));
        else if (path == "/nolen")
            Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc");
        else if (path == "/missing")
            Send(client, Response(404, "Not Found", "gone"));
        else if (path == "/redirect")
            Send(client, Response(302, "Found", "", "Location: /ok\r\n"));
        else if (path == "/odd-redirect")
            Send(client, Response(382, "Found", "", "Location: /ok\r\n"));
        else if (path == "/empty-location")
            Send(client, Response(301, "Moved Permanently", "stay", "Location: \r\n"));
        else if (path == "/odd-status-line")
            Send(client, "HTTP/2381.1  Found\r\nLocation: /ok\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        else if (path == "/late-status-line")
            Send(client, "HTTP/1.1 302 Found\r\nLocation: /ok\r\nHTTP/1.1 200 OK: again\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        else if (path == "/loop")
            Send(client, "HTTP/1.1 382 Found\r\nLocation: /loop\r\nConnection: close\r\n\r\n");
        else if (path == "/post")
            Send(client, Response(200, "OK", request.body));
        else if (path == "/auth")
        {
            if (request.Header("Authorization") == "Basic dXNlcjpwQHNz") // user:p@ss
                Send(client, Response(200, "OK", "secret"));
            else
                Send(client, Response(401, "Unauthorized", "no", "WWW-Authenticate: Basic realm=\"z\"\r\n"));
        }
        else if (path == "/huge")
            Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 40000000000\r\nConnection: close\r\n\r\nabc");
        else if (path == "/endless")
        {
            // No length: the body runs until the client stops taking it (bounded for the test).
            Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            const std::string block(64 * 1024, 'x');
            for (int i = 0; i < 256 && !m_Stop; ++i)
                if (send(client, block.data(), block.size(), MSG_NOSIGNAL) < 0)
                    break;
        }
        else if (path == "/slow")
        {
            Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
            for (int i = 0; i < 100 && !m_Stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        else
            Send(client, Response(500, "Internal Server Error", ""));
    }

    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::vector<Request> m_Requests;
};

// What the engine half would receive.
struct Report
{
    std::vector<std::string> events;
    int errorStatus = 0;
    std::string errorStatusText;
    uint32_t expected = 0;
    std::string headers;
    bool headersNull = false;
    std::string failure;
    int finishes = 0;
    uint32_t lastReceived = 0;
    uint32_t uploaded = 0, uploadExpected = 0;
};

void InstallRecorder()
{
    WWWConnectionCallbacks callbacks;
    callbacks.didReceiveErrorStatus = [](void* u, int status, const char* text) {
        auto* r = static_cast<Report*>(u);
        r->events.push_back("status");
        r->errorStatus = status;
        r->errorStatusText = text;
    };
    callbacks.didReceiveResponse = [](void* u, int, uint32_t expected, const char* headers) {
        auto* r = static_cast<Report*>(u);
        r->events.push_back("response");
        r->expected = expected;
        r->headersNull = headers == nullptr;
        r->headers = headers != nullptr ? headers : "";
    };
    callbacks.didReceiveData = [](void* u, uint32_t received, uint32_t) {
        auto* r = static_cast<Report*>(u);
        if (r->events.empty() || r->events.back() != "data")
            r->events.push_back("data");
        r->lastReceived = received;
    };
    callbacks.didFail = [](void* u, const char* text) {
        auto* r = static_cast<Report*>(u);
        r->events.push_back("fail");
        r->failure = text;
    };
    callbacks.didFinish = [](void* u) {
        auto* r = static_cast<Report*>(u);
        r->events.push_back("finish");
        ++r->finishes;
    };
    callbacks.didSendBodyData = [](void* u, uint32_t written, uint32_t expected) {
        auto* r = static_cast<Report*>(u);
        r->uploaded = written;
        r->uploadExpected = expected;
    };
    SetWWWConnectionCallbacks(callbacks);
}

bool RunUntil(const std::function<bool()>& done, double seconds = 10)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ios::RunLoopRunOnce(0.01);
    }
    return true;
}

std::vector<std::string> gSystemLog;

class WWWConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecorder();
        gSystemLog.clear();
        ios::SetSystemLogHook([](const char* line) { gSystemLog.push_back(line); });
    }
    void TearDown() override
    {
        ios::SetSystemLogHook(nullptr);
        SetWWWConnectionCallbacks({});
    }
    LoopbackServer server;
};
}

TEST_F(WWWConnectionTest, GetDeliversResponseHeadersDataAndFinish)
{
    Report report;
    WWWConnectionHandle handle = WWWConnectionStartGet(&report, {{"X-Zorvo-Version", "5.2.5f1"}}, server.URL("/ok?q=1").c_str());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(WWWConnectionGetData(handle), nullptr);
    ASSERT_TRUE(RunUntil([&] { return report.finishes > 0; }));
    EXPECT_EQ(report.events, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(report.expected, 11u);
    EXPECT_EQ(report.headers.rfind("Status: HTTP/1.1 200 no error\n", 0), 0u) << report.headers;
    EXPECT_NE(report.headers.find("X-Test: yes\n"), std::string::npos);
    ASSERT_EQ(WWWConnectionGetDataLength(handle), 11u);
    EXPECT_EQ(std::string(static_cast<const char*>(WWWConnectionGetData(handle)), 11), "hello world");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line, "GET /ok?q=1 HTTP/1.1");
    EXPECT_EQ(requests[0].Header("X-Zorvo-Version"), "5.2.5f1");
    ASSERT_EQ(gSystemLog.size(), 1u);
    EXPECT_EQ(gSystemLog[0].rfind("You are using download over http.", 0), 0u);
    WWWConnectionDestroy(handle);
}

TEST_F(WWWConnectionTest, UnknownLengthRedirectAndErrorStatus)
{
    Report noLength, redirected, missing;
    auto a = WWWConnectionStartGet(&noLength, {}, server.URL("/nolen").c_str());
    auto b = WWWConnectionStartGet(&redirected, {}, server.URL("/redirect").c_str());
    auto c = WWWConnectionStartGet(&missing, {}, server.URL("/missing").c_str());
    ASSERT_TRUE(RunUntil([&] { return noLength.finishes && redirected.finishes && missing.finishes; }));
    EXPECT_EQ(noLength.expected, 0u);
    EXPECT_EQ(noLength.lastReceived, 3u);
    // Redirects are followed; the reported URL stays the requested one.
    EXPECT_EQ(redirected.lastReceived, 11u);
    EXPECT_EQ(std::string(WWWConnectionGetURL(b)), server.URL("/redirect"));
    // An error status is reported before the body, which still arrives.
    EXPECT_EQ(missing.events, (std::vector<std::string>{"status", "response", "data", "finish"}));
    EXPECT_EQ(missing.errorStatus, 404);
    EXPECT_EQ(missing.errorStatusText, "not found");
    for (auto h : {a, b, c})
        WWWConnectionDestroy(h);
}

// A connection has one response: every hop the loader follows (any 3xx with a Location, known
// status or not) stays hidden, and a 3xx it does not follow is that response.
TEST_F(WWWConnectionTest, FollowedHopsAreNoResponseAndAnUnfollowedRedirectIs)
{
    Report odd, oddLine, lateLine, empty, loop;
    auto a = WWWConnectionStartGet(&odd, {}, server.URL("/odd-redirect").c_str());
    auto b = WWWConnectionStartGet(&empty, {}, server.URL("/empty-location").c_str());
    auto c = WWWConnectionStartGet(&loop, {}, server.URL("/loop").c_str());
    // A status line the loader reads as a 3xx though it is no plain "HTTP/1.1 NNN" is a hop too, and
    // so is a redirect with a later field that looks like a status line (to the loader, a field).
    auto d = WWWConnectionStartGet(&oddLine, {}, server.URL("/odd-status-line").c_str());
    auto e = WWWConnectionStartGet(&lateLine, {}, server.URL("/late-status-line").c_str());
    ASSERT_TRUE(RunUntil([&] { return odd.finishes && oddLine.finishes && lateLine.finishes && empty.finishes && loop.finishes; }));
    for (const Report* followed : {&odd, &oddLine, &lateLine})
    {
        EXPECT_EQ(followed->events, (std::vector<std::string>{"response", "data", "finish"}));
        EXPECT_EQ(followed->headers.rfind("Status: HTTP/1.1 200 no error\n", 0), 0u) << followed->headers;
        EXPECT_EQ(followed->lastReceived, 11u);
    }
    EXPECT_EQ(empty.events, (std::vector<std::string>{"status", "response", "data", "finish"}));
    EXPECT_EQ(empty.errorStatus, 301);
    EXPECT_EQ(std::string(static_cast<const char*>(WWWConnectionGetData(b)), WWWConnectionGetDataLength(b)), "stay");
    // A redirect loop ends in the loader's hop limit, a failure and nothing else.
    EXPECT_EQ(loop.events, (std::vector<std::string>{"fail", "finish"}));
    EXPECT_NE(loop.failure.find("redirects"), std::string::npos) << loop.failure;
    for (auto h : {a, b, c, d, e})
        WWWConnectionDestroy(h);
}

TEST_F(WWWConnectionTest, BodiesOverTheLimitFailTheRequest)
{
    const int64_t saved = GetWWWConnectionBodyLimit(kWWWRequestGet);
    SetWWWConnectionBodyLimit(kWWWRequestGet, 100000);
    Report announced, unsized, small;
    auto a = WWWConnectionStartGet(&announced, {}, server.URL("/huge").c_str());
    auto b = WWWConnectionStartGet(&unsized, {}, server.URL("/endless").c_str());
    auto c = WWWConnectionStartGet(&small, {}, server.URL("/ok").c_str());
    ASSERT_TRUE(RunUntil([&] { return announced.finishes && unsized.finishes && small.finishes; }));
    SetWWWConnectionBodyLimit(kWWWRequestGet, saved);
    const std::string text = "The response body is larger than the limit of 100000 bytes.";
    // An announced length over the limit fails before anything is reserved or received.
    EXPECT_EQ(announced.events, (std::vector<std::string>{"fail", "finish"}));
    EXPECT_EQ(announced.failure, text);
    // A body without a length fails once it passes the limit.
    EXPECT_EQ(unsized.events, (std::vector<std::string>{"response", "data", "fail", "finish"}));
    EXPECT_EQ(unsized.failure, text);
    EXPECT_LE(unsized.lastReceived, 100000u);
    EXPECT_EQ(small.events, (std::vector<std::string>{"response", "data", "finish"}));
    for (auto h : {a, b, c})
        WWWConnectionDestroy(h);
    EXPECT_EQ(GetWWWConnectionBodyLimit(kWWWRequestGet), int64_t(1) << 30);
    EXPECT_EQ(GetWWWConnectionBodyLimit(kWWWRequestPost), int64_t(64) << 20);
}

TEST_F(WWWConnectionTest, PostSendsTheBodyAndReplacesContentLength)
{
    Report report;
    const std::string body = "name=value&x=1";
    auto handle = WWWConnectionStartPost(&report, {{"Content-Length", "999"}, {"Content-Type", "text/plain"}},
                                         server.URL("/post").c_str(), body.data(), static_cast<uint32_t>(body.size()));
    ASSERT_TRUE(RunUntil([&] { return report.finishes > 0; }));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line, "POST /post HTTP/1.1");
    EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(report.uploaded, body.size());
    EXPECT_EQ(WWWConnectionGetDataLength(handle), body.size());
    WWWConnectionDestroy(handle);
}

TEST_F(WWWConnectionTest, CredentialsLeaveTheUrlKeepTheQueryAndAreOfferedOnce)
{
    auto delegate = ZorvoWWWConnectionDelegate::NewDelegateWithURL(
        "http://user:p%40ss@example.invalid:8080/a/b.txt?x=1&y=2#frag", nullptr);
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->url(), "http://example.invalid:8080/a/b.txt?x=1&y=2#frag");
    EXPECT_EQ(delegate->user(), "user");
    EXPECT_EQ(delegate->password(), "p@ss");
    auto plain = ZorvoWWWConnectionDelegate::NewDelegateWithURL("https://example.invalid/x?y", nullptr);
    EXPECT_EQ(plain->url(), "https://example.invalid/x?y");
    EXPECT_EQ(gSystemLog.size(), 1u); // only the http one

    std::string withUser = server.URL("/auth?k=v");
    withUser.insert(7, "user:p%40ss@");
    Report good, wrong, none;
    auto a = WWWConnectionStartGet(&good, {}, withUser.c_str());
    std::string wrongUser = server.URL("/auth");
    wrongUser.insert(7, "user:bad@");
    auto b = WWWConnectionStartGet(&wrong, {}, wrongUser.c_str());
    auto c = WWWConnectionStartGet(&none, {}, server.URL("/auth").c_str());
    ASSERT_TRUE(RunUntil([&] { return good.finishes && wrong.finishes && none.finishes; }));
    EXPECT_EQ(good.events, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(std::string(static_cast<const char*>(WWWConnectionGetData(a)), WWWConnectionGetDataLength(a)), "secret");
    // A second challenge, or none to answer with, cancels: the request fails.
    EXPECT_EQ(wrong.events, (std::vector<std::string>{"fail", "finish"}));
    EXPECT_EQ(none.events, (std::vector<std::string>{"fail", "finish"}));
    EXPECT_EQ(static_cast<ZorvoWWWConnectionDelegate*>(b)->retryCount(), 2);
    int authRequests = 0;
    for (auto& r : server.Requests())
        if (r.line.find("/auth") != std::string::npos && !r.Header("Authorization").empty())
        {
            ++authRequests;
            EXPECT_EQ(r.line.find("k=v") != std::string::npos, r.Header("Authorization") == "Basic dXNlcjpwQHNz");
        }
    EXPECT_EQ(authRequests, 2); // one credentialed retry each for the two URLs with a user
    for (auto h : {a, b, c})
        WWWConnectionDestroy(h);
}

TEST_F(WWWConnectionTest, AbortTakesEffectAtOnceAndDestroyBeforeStartStartsNothing)
{
    Report slow;
    auto handle = WWWConnectionStartGet(&slow, {}, server.URL("/slow").c_str());
    ASSERT_TRUE(RunUntil([&] { return slow.lastReceived >= 10; }));
    auto started = std::chrono::steady_clock::now();
    WWWConnectionAbort(handle);
    EXPECT_EQ(slow.finishes, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    ios::RunLoopRunOnce(0.05);
    EXPECT_EQ(slow.finishes, 1);
    EXPECT_EQ(ios::URLConnection::RunningCount(), 0);
    WWWConnectionDestroy(handle);

    // Aborted before the start block ran: finished without any request.
    Report early;
    auto second = WWWConnectionStartGet(&early, {}, server.URL("/ok").c_str());
    WWWConnectionAbort(second);
    EXPECT_EQ(early.finishes, 0);
    ios::MainQueue::Drain();
    EXPECT_EQ(early.events, (std::vector<std::string>{"finish"}));
    WWWConnectionDestroy(second);

    Report destroyed;
    auto third = WWWConnectionStartGet(&destroyed, {}, server.URL("/ok").c_str());
    WWWConnectionDestroy(third);
    RunUntil([] { return false; }, 0.2);
    EXPECT_TRUE(destroyed.events.empty());
    size_t okRequests = 0;
    for (auto& r : server.Requests())
        okRequests += r.line.find("/ok") != std::string::npos;
    EXPECT_EQ(okRequests, 0u);
}

TEST_F(WWWConnectionTest, ConnectionFailureAndNonHttpResponses)
{
    // A port nobody listens on: bind one, close it, ask it.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    Report refused;
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";
    auto a = WWWConnectionStartGet(&refused, {}, url.c_str());
    ASSERT_TRUE(RunUntil([&] { return refused.finishes > 0; }));
    EXPECT_EQ(refused.events, (std::vector<std::string>{"fail", "finish"}));
    EXPECT_FALSE(refused.failure.empty());
    WWWConnectionDestroy(a);

    std::string pathText = TestFolderPattern("zorvo-www");
    char* path = pathText.data();
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "file bytes", 10), 10);
    close(fd);
    Report file;
    auto b = WWWConnectionStartGet(&file, {}, (std::string("file://") + path).c_str());
    ASSERT_TRUE(RunUntil([&] { return file.finishes > 0; }));
    EXPECT_EQ(file.events, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_TRUE(file.headersNull);
    EXPECT_EQ(static_cast<ZorvoWWWConnectionDelegate*>(b)->status(), 200);
    EXPECT_EQ(WWWConnectionGetDataLength(b), 10u);
    WWWConnectionDestroy(b);
    unlink(path);
}

TEST_F(WWWConnectionTest, MisconfiguredClassNamesAreAssertionFailures)
{
    LogCapture capture;
    SetWWWConnectionDelegateClassName("NoSuchDelegate");
    EXPECT_EQ(WWWConnectionStartGet(nullptr, {}, "https://example.invalid/"), nullptr);
    SetWWWConnectionDelegateClassName("ZorvoWWWConnectionDelegate");
    SetWWWRequestProviderClassName("NoSuchProvider");
    EXPECT_EQ(WWWConnectionStartGet(nullptr, {}, "https://example.invalid/"), nullptr);
    SetWWWRequestProviderClassName("ZorvoWWWRequestDefaultProvider");
    ios::MainQueue::Drain();
    auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "You MUST subclass ZorvoWWWConnectionDelegate");
    EXPECT_EQ(entries[1].message, "You MUST implement ZorvoWWWRequestProvider protocol");
}
