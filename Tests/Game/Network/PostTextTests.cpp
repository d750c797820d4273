// The blocking text POST against a loopback web server: the body as ASCII, the answer as UTF-8,
// and failures answered as their description.
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace
{
using Game::PacketIO;
using System::Ref;
using System::String;

std::string PostTextCall(const std::string& url, const std::u16string& text)
{
    return PacketIO::PostText(String::New(url), String::New(text))->ToUtf8();
}

TEST(PostText, SendsTheTextAsAsciiAndAnswersTheReplyText)
{
    LoopbackHttpServer server;
    server.AddHandler("/echo", [](const CapturedHttpRequest& request) {
        LoopbackHttpServer::Reply reply;
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = "got " + request.method + " " + request.body + " \xE2\x9C\x93";
        return reply;
    });
    EXPECT_EQ(PostTextCall(server.URL("/echo"), u"name=Zhao"), "got POST name=Zhao \xE2\x9C\x93");
    // Characters beyond ASCII go out as '?'; the length is the byte count.
    EXPECT_EQ(PostTextCall(server.URL("/echo"), u"a\u00E9\u4E2Db"), "got POST a??b \xE2\x9C\x93");
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(server.Requests()[1].Header("Content-Length"), "4");
    EXPECT_EQ(PostTextCall(server.URL("/echo"), u""), "got POST  \xE2\x9C\x93");
}

TEST(PostText, FailuresAnswerTheirDescription)
{
    LoopbackHttpServer server;
    server.AddStatus("/missing", 404, "gone");
    int closedPort = 0;
    {
        LoopbackHttpServer closed;
        closedPort = closed.Port();
    }
    struct Case
    {
        std::string url;
        std::string starts;
    };
    const Case cases[] = {
        {server.URL("/missing"), "The web server answered with status 404."},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "The web request failed: "},
        // Only web addresses are requested.
        {"file:///etc/hostname", "The web request failed: "},
        {"ftp://127.0.0.1/", "The web request failed: "},
    };
    for (const Case& c : cases)
    {
        const std::string answer = PostTextCall(c.url, u"x");
        EXPECT_EQ(answer.rfind(c.starts, 0), 0u) << c.url << ": " << answer;
    }
    EXPECT_THROW(PacketIO::PostText(nullptr, String::New("x")), System::ManagedException);
    EXPECT_THROW(PacketIO::PostText(String::New(server.URL("/missing")), nullptr), System::ManagedException);
}

TEST(PostText, AServerThatDoesNotAnswerTimesOut)
{
    LoopbackHttpServer server;
    server.AddTrickle("/slow", std::string(64, 'x'), 1, 500);
    const int32_t previous = PacketIO::PostTimeoutMs();
    PacketIO::SetPostTimeoutMs(200);
    const std::string answer = PostTextCall(server.URL("/slow"), u"x");
    PacketIO::SetPostTimeoutMs(previous);
    EXPECT_EQ(answer.rfind("The web request failed: ", 0), 0u) << answer;
}
TEST(PostText, AnswersOverTheLimitFail)
{
    LoopbackHttpServer server;
    server.AddFile("/sized", std::string(5000, 'a'));
    server.AddTrickle("/unsized", std::string(5000, 'b'), 1000, 0);
    server.AddFile("/fits", std::string(1000, 'c'));
    const int64_t previous = PacketIO::PostAnswerLimit();
    EXPECT_EQ(previous, int64_t(16) << 20);
    PacketIO::SetPostAnswerLimit(2000);
    const std::string text = "The web request failed: the answer is larger than the limit of 2000 bytes.";
    EXPECT_EQ(PostTextCall(server.URL("/sized"), u"x"), text);
    EXPECT_EQ(PostTextCall(server.URL("/unsized"), u"x"), text);
    EXPECT_EQ(PostTextCall(server.URL("/fits"), u"x"), std::string(1000, 'c'));
    PacketIO::SetPostAnswerLimit(previous);
}
} // namespace
