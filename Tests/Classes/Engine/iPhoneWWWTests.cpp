#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Classes/Engine/iPhoneWWW.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/URLConnection.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/WebStream/FileStream.h"
#include "Runtime/WebStream/WebStream.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"
#include "Tests/Support/Web/WaitForWWW.h"
#include "Tools/WebStream/WebStreamWriter.h"
#include "Tests/Support/TestFolders.h"

namespace
{
std::string Pattern(size_t size, uint32_t seed)
{
    std::string out(size, '\0');
    uint32_t x = seed;
    for (size_t i = 0; i < size; ++i)
    {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<char>((x >> 16) % 11 + 'A');
    }
    return out;
}

class WebRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        InstallWebRequestPlatform();
        ios::SetURLConnectionCAFile(LoopbackHttpServer::TestCAFile());
    }
    void TearDown() override
    {
        ios::SetURLConnectionCAFile("");
        DestroyFileSystem();
    }

    static WWW* Get(const std::string& url, const HeaderTable& headers = {})
    {
        return CreateWebRequest(url.c_str(), nullptr, -1, headers, false, 0, 0, 0);
    }

    static std::string Received(WWW* request)
    {
        const uint8_t* data = request->GetReceivedData();
        return data != nullptr ? std::string(reinterpret_cast<const char*>(data), request->GetReceivedSize()) : "";
    }
};

struct RecordedRequest
{
    std::string url;
    HeaderTable headers;
};
RecordedRequest gRecorded;

WWW* RecordingFactory(const char* url, const void*, int32_t, const HeaderTable& headers, bool, uint64_t, uint64_t, uint32_t)
{
    gRecorded = {url, headers};
    return nullptr;
}
}

TEST(WebRequestHeaders, EngineVersionHeaderOnlyForHttpSchemes)
{
    struct Case
    {
        const char* url;
        bool versionHeader;
    } cases[] = {
        {"http://127.0.0.1/a", true},
        {"https://127.0.0.1/a", true},
        {"httpx", true}, // the first four bytes decide
        {"htt", false},
        {"HTTP://127.0.0.1/a", false},
        {"file:///tmp/a", false},
    };
    for (const Case& c : cases)
    {
        SetWebRequestFactory(RecordingFactory);
        HeaderTable headers = {{"X-Zorvo-Version", "caller"}, {"Accept", "x/y"}};
        CreateWebRequest(c.url, nullptr, -1, headers, false, 0, 0, 0);
        EXPECT_EQ(gRecorded.headers.at("X-Zorvo-Version"), c.versionHeader ? "5.2.5f1" : "caller") << c.url;
        EXPECT_EQ(gRecorded.headers.at("Accept"), "x/y") << c.url;
    }
    InstallWebRequestPlatform();
}

TEST_F(WebRequestTest, GetSendsHeadersAndReadsTheResponse)
{
    LoopbackHttpServer server;
    server.AddFile("/data.txt", "hello web", "text/plain; charset=utf-8", {{"X-Extra", "1"}});
    WWW* request = Get(server.URL("/data.txt?v=3"), {{"X-Custom", "abc"}});
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(WaitForWWW(request));
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_EQ(Received(request), "hello web");
    EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
    EXPECT_FLOAT_EQ(request->GetSecondsLeft(), 0.0f);
    EXPECT_EQ(request->GetWebStream(), nullptr);
    std::string headers = request->GetResponseHeaderText();
    EXPECT_EQ(headers.rfind("Status: HTTP/1.1 200 ", 0), 0u) << headers;
    EXPECT_NE(headers.find("X-Extra: 1\n"), std::string::npos) << headers;
    EXPECT_EQ(std::string(request->GetUrl()), server.URL("/data.txt?v=3"));

    ASSERT_EQ(server.RequestCount(), 1u);
    CapturedHttpRequest sent = server.Requests()[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query, "v=3");
    EXPECT_EQ(sent.Header("X-Zorvo-Version"), "5.2.5f1");
    EXPECT_EQ(sent.Header("X-Custom"), "abc");
    request->Release();
}

TEST_F(WebRequestTest, PostSendsTheBodyAndAnEmptyBodySendsGet)
{
    LoopbackHttpServer server;
    server.AddHandler("/form", [](const CapturedHttpRequest& r) {
        LoopbackHttpServer::Reply reply;
        reply.body = r.method + ":" + r.body;
        return reply;
    });
    std::string body = "name=zorvo&value=a+b";
    WWW* post = CreateWebRequest(server.URL("/form").c_str(), body.data(), static_cast<int32_t>(body.size()),
                                 {{"Content-Type", "application/x-www-form-urlencoded"}}, false, 0, 0, 0);
    WWW* empty = CreateWebRequest(server.URL("/form").c_str(), body.data(), 0, {}, false, 0, 0, 0);
    ASSERT_TRUE(WaitForWWW(post));
    ASSERT_TRUE(WaitForWWW(empty));
    EXPECT_EQ(Received(post), "POST:" + body);
    EXPECT_FLOAT_EQ(post->GetUploadProgress(), 1.0f);
    EXPECT_EQ(Received(empty), "GET:");
    post->Release();
    empty->Release();
}

TEST_F(WebRequestTest, StatusErrorsRedirectsAndDroppedConnections)
{
    LoopbackHttpServer server;
    server.AddStatus("/missing", 404, "nothing here");
    server.AddFile("/final", "landed");
    server.AddRedirect("/moved", "/final", 302);
    server.AddDisconnect("/cut", Pattern(200000, 1), 50000);

    WWW* missing = Get(server.URL("/missing"));
    WWW* moved = Get(server.URL("/moved"));
    WWW* cut = Get(server.URL("/cut"));
    ASSERT_TRUE(WaitForWWW(missing));
    ASSERT_TRUE(WaitForWWW(moved));
    ASSERT_TRUE(WaitForWWW(cut));

    ASSERT_NE(missing->GetError(), nullptr);
    EXPECT_EQ(std::string(missing->GetError()), "404: not found");

    EXPECT_EQ(moved->GetError(), nullptr) << moved->GetError();
    EXPECT_EQ(Received(moved), "landed");

    EXPECT_NE(cut->GetError(), nullptr);
    EXPECT_LE(Received(cut).size(), 50000u);
    missing->Release();
    moved->Release();
    cut->Release();
}

TEST_F(WebRequestTest, HttpsVerifiesTheServerCertificate)
{
    LoopbackHttpServer server(LoopbackHttpServer::kHttps);
    server.AddFile("/secure", "over tls");
    WWW* trusted = Get(server.URL("/secure"));
    ASSERT_TRUE(WaitForWWW(trusted));
    EXPECT_EQ(trusted->GetError(), nullptr);
    EXPECT_EQ(Received(trusted), "over tls");
    EXPECT_EQ(server.Requests().at(0).Header("X-Zorvo-Version"), "5.2.5f1");
    trusted->Release();

    // Without the test CA the system's store does not know the server: the transfer fails.
    ios::SetURLConnectionCAFile("/nonexistent/ca.pem");
    WWW* untrusted = Get(server.URL("/secure"));
    ASSERT_TRUE(WaitForWWW(untrusted));
    EXPECT_NE(untrusted->GetError(), nullptr);
    EXPECT_EQ(Received(untrusted), "");
    untrusted->Release();
}

TEST_F(WebRequestTest, FileUrlsAndAbort)
{
    std::string pathText = TestFolderPattern("zorvo-www");
    char* path = pathText.data();
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "local bytes", 11), 11);
    close(fd);
    WWW* local = Get(std::string("file://") + path);
    ASSERT_TRUE(WaitForWWW(local));
    EXPECT_EQ(local->GetError(), nullptr);
    EXPECT_EQ(Received(local), "local bytes");
    local->Release();
    unlink(path);

    LoopbackHttpServer server;
    server.AddTrickle("/slow", Pattern(100000, 2), 1000, 20);
    WWW* slow = Get(server.URL("/slow"));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (slow->GetReceivedSize() == 0 && std::chrono::steady_clock::now() < until)
        ios::RunLoopRunOnce(0.01);
    EXPECT_FALSE(slow->IsDone());
    slow->Abort();
    ASSERT_TRUE(WaitForWWW(slow, 2));
    EXPECT_LT(slow->GetReceivedSize(), 100000u);
    slow->Release();
}

TEST_F(WebRequestTest, WebStreamFilesAreDecodedWhileTheyDownload)
{
    std::vector<WebStreamEntry> entries = {{"CAB-download", Pattern(400000, 3)}, {"extra.bin", Pattern(1000, 4)}};
    WebStreamOptions rawOptions;
    rawOptions.compressed = false;
    std::string compressed = BuildWebStream(entries);
    std::string raw = BuildWebStream(entries, rawOptions);

    LoopbackHttpServer server;
    server.AddFile("/bundle.lzma", compressed);
    server.AddFile("/bundle.raw", raw);
    // Small chunks: the header arrives over several data callbacks.
    server.AddTrickle("/bundle.trickle", compressed, 7, 0);
    server.AddFile("/bundle.cut", compressed.substr(0, compressed.size() - 10));

    for (const char* path : {"/bundle.lzma", "/bundle.raw", "/bundle.trickle"})
    {
        WWW* request = Get(server.URL(path));
        ASSERT_TRUE(WaitForWWW(request)) << path;
        request->WaitForWebStream();
        EXPECT_EQ(request->GetError(), nullptr) << path << ": " << request->GetError();
        WebStream* stream = request->GetWebStream();
        ASSERT_NE(stream, nullptr) << path;
        ASSERT_NE(stream->GetFileStream(), nullptr);
        const std::vector<WebStreamDirectoryEntry>& written = stream->GetFileStream()->GetEntries();
        ASSERT_EQ(written.size(), 2u);
        std::string text;
        ASSERT_TRUE(ReadStringFromFile(&text, written[0].path));
        EXPECT_EQ(text, entries[0].bytes) << path;
        request->Release();
    }

    WWW* cut = Get(server.URL("/bundle.cut"));
    ASSERT_TRUE(WaitForWWW(cut));
    ASSERT_NE(cut->GetError(), nullptr);
    EXPECT_EQ(std::string(cut->GetError()), "Bad file length. URL: " + server.URL("/bundle.cut"));
    cut->Release();
}
