// Scenario files of the test game server: the byte tokens, the errors of bad lines, and a server
// playing a scenario to a raw socket client.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Scenario.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>
#include <memory>

namespace
{
using Tools::Bytes;
using Tools::Scenario;
using Tools::TestGameServer;

TEST(ScenarioTokens, WriteTheirBytesLittleEndian)
{
    struct Case
    {
        const char* tokens;
        Bytes bytes;
    };
    const Case cases[] = {
        {"u8:7 i8:-1", {7, 0xFF}},
        {"u16:0x1234 i16:-2", {0x34, 0x12, 0xFE, 0xFF}},
        {"u32:1 i32:-1", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"f32:1", {0, 0, 0x80, 0x3F}},
        {"str:ab", {2, 0, 'a', 0, 'b', 0}},
        {"str:\"a b\"", {3, 0, 'a', 0, ' ', 0, 'b', 0}},
        {"str:", {0, 0}},
        {"str:\xC3\xA9", {1, 0, 0xE9, 0}},
        {"fixed:3:x", {'x', 0, 0, 0, 0, 0}},
        {"hex:00ff10 zeros:2", {0, 0xFF, 0x10, 0, 0}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        Bytes out;
        std::string error;
        EXPECT_TRUE(Scenario::ParseBytes(c.tokens, out, error)) << c.tokens << ": " << error;
        EXPECT_EQ(out, c.bytes) << c.tokens;
    }
    Bytes profile;
    std::string error;
    ASSERT_TRUE(Scenario::ParseBytes("profile:5:Ann", profile, error));
    EXPECT_EQ(profile, TestGameServer::SampleProfile(5, "Ann"));
}

TEST(ScenarioParse, ClientLinesAreKeptInOrderForTheProbingClient)
{
    Scenario s;
    std::string error;
    ASSERT_TRUE(Scenario::Parse("client shop 26 0\nexpect 1,50 => 1,50 u16:1\nclient buy \"two words\"\n", s, error)) << error;
    ASSERT_EQ(s.clientSteps.size(), 2u);
    EXPECT_EQ(s.clientSteps[0].words, (std::vector<std::string>{"shop", "26", "0"}));
    EXPECT_EQ(s.clientSteps[1].words, (std::vector<std::string>{"buy", "two words"}));
    EXPECT_EQ(s.clientSteps[1].line, 3);
    EXPECT_EQ(s.rules.size(), 1u);
}

TEST(ScenarioParse, NamesTheLineAndWhatIsWrong)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"# fine\n\nfly 1,2", "line 3: unknown line \"fly\""},
        {"push 1 u8:1", "line 1: a frame starts with MAIN,SUB"},
        {"push 1,256", "line 1: a frame starts with MAIN,SUB"},
        {"push 1,2 u8:256", "line 1: \"u8:256\" is not a u8 value"},
        {"push 1,2 u8:-1", "line 1: \"u8:-1\" is not a u8 value"},
        {"push 1,2 q:1", "line 1: unknown kind \"q\""},
        {"push 1,2 7", "line 1: no kind in \"7\""},
        {"push 1,2 hex:abc", "line 1: \"hex:abc\" has an odd number of digits"},
        {"push 1,2 hex:zz", "line 1: \"hex:zz\" is not hexadecimal"},
        {"push 1,2 fixed:1:ab", "line 1: \"fixed:1:ab\" is longer than its count"},
        {"push 1,2 str:\"open", "line 1: a quote is not closed"},
        {"push after x 1,2", "line 1: \"after\" wants milliseconds"},
        {"expect 1,71", "line 1: expect wants \"=>\" and its answer"},
        {"expect 1 => 1,71", "line 1: expect wants MAIN,SUB"},
        {"expect 1,71 maybe => 1,71", "line 1: \"maybe\" is neither once, if, when nor starts"},
        {"expect 1,71 if => 1,71", "line 1: \"if\" wants a mark"},
        {"expect 1,71 if when u8:1 => 1,71", "line 1: \"if\" wants a mark"},
        {"expect 1,71 => set", "line 1: \"set\" wants one mark"},
        {"expect 1,71 => unset a b => 1,71", "line 1: \"unset\" wants one mark"},
        {"expect 1,71 => close 1,2", "line 1: \"close\" stands alone"},
        {"expect 1,72 => game soon 2,1", "line 1: \"game\" is followed by \"later M,S MS\" or \"drop M,S\""},
        {"expect 1,72 => game drop 2", "line 1: \"game\" is followed by \"later M,S MS\" or \"drop M,S\""},
        {"expect 1,72 => game later 2,1", "line 1: \"later\" wants a pair and milliseconds"},
        {"expect 1,71 =>", "line 1: a frame starts with MAIN,SUB"},
        {"client", "line 1: client wants a step"},
        {"purse gold", "line 1: purse wants NAME AMOUNT"},
        {"purse gold -1", "line 1: purse wants NAME AMOUNT"},
        {"purse gold 1\npurse gold 2", "line 2: a second purse \"gold\""},
        {"expect 3,10 => 4,100 pay:gold:5", "line 1: no purse \"gold\" before \"pay:gold:5\""},
        {"purse gold 1\nexpect 3,10 => 4,100 pay:gold", "line 2: \"pay:gold\" is not pay:NAME:PRICE[:COUNT]"},
        {"purse gold 1\nexpect 3,10 => 4,100 pay:gold:x", "line 2: \"pay:gold:x\" has no price"},
        {"purse gold 1\nexpect 3,10 => 4,100 purse:gold:1", "line 2: \"purse:gold:1\" is not purse:NAME"},
        {"purse gold 1\npush 4,100 purse:gold", "line 2: \"purse:gold\" stands only in an expect line's answer"},
        {"purse gold 1\nexpect 3,10 when purse:gold => 3,10", "line 2: \"purse:gold\" stands only in an expect line's answer"},
        {"purse a 1\nexpect 5,2 => 6,3 spent:a", "line 2: \"spent:a\" is not spent:NAME:PRICE"},
        {"purse a 1\nexpect 5,2 => 6,3 spent:a:1:2", "line 2: \"spent:a:1:2\" is not spent:NAME:PRICE"},
        {"purse a 1\nexpect 6,8 => 6,3 refill:a:1", "line 2: \"refill:a:1\" is not refill:NAME"},
        {"expect 6,8 => 6,3 refill:a", "line 1: no purse \"a\" before \"refill:a\""},
        {"push 8,1 echo:4", "line 1: \"echo:4\" stands only in an expect line's answer"},
        {"expect 8,1 when echo:4 => 8,1", "line 1: \"echo:4\" stands only in an expect line's answer"},
        {"expect 8,1 => 8,1 echo:1+t", "line 1: \"echo:1+t\" is not echo:PLACE (bytes or s, joined by +)"},
        {"expect 8,1 => 8,1 echo:", "line 1: \"echo:\" is not echo:PLACE (bytes or s, joined by +)"},
        {"push 8,1 copy:0:1", "line 1: \"copy:0:1\" stands only in an expect line's answer"},
        {"expect 8,1 => 8,1 copy:0", "line 1: \"copy:0\" is not copy:AT:SIZE (SIZE 1-64)"},
        {"expect 8,1 => 8,1 copy:0:0", "line 1: \"copy:0:0\" is not copy:AT:SIZE (SIZE 1-64)"},
    };
    for (const Case& c : cases)
    {
        Scenario s;
        std::string error;
        EXPECT_FALSE(Scenario::Parse(c.text, s, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    Scenario s;
    std::string error;
    EXPECT_FALSE(Scenario::Load("/nonexistent/scenario.txt", s, error));
    EXPECT_EQ(error, "cannot read /nonexistent/scenario.txt");
}

// A blocking client with a receive time-out.
class RawClient
{
public:
    explicit RawClient(uint16_t port) { m_Fd = GameModeTest::ConnectLoopback(port, m_Connected); }
    ~RawClient() { ::close(m_Fd); }
    bool Connected() const { return m_Connected; }
    void Send(const Bytes& b) { ASSERT_EQ(::send(m_Fd, b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size())); }
    // Reads until n bytes are in or the time-out passes; closed tells whether the server closed.
    Bytes Read(size_t n, int timeoutMs, bool* closed = nullptr)
    {
        Bytes out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < n)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{m_Fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                break;
            uint8_t buf[4096];
            const ssize_t r = ::recv(m_Fd, buf, std::min(sizeof(buf), n - out.size()), 0);
            if (r <= 0)
            {
                if (closed)
                    *closed = true;
                break;
            }
            out.insert(out.end(), buf, buf + r);
        }
        return out;
    }

private:
    int m_Fd = -1;
    bool m_Connected = false;
};

Bytes ScenarioBytesOf(const char* tokens)
{
    Bytes b;
    std::string error;
    EXPECT_TRUE(Scenario::ParseBytes(tokens, b, error)) << error;
    return b;
}

// A request sent for each case and the answer read back, both written in the scenario's tokens.
struct ExchangeCase
{
    const char* request;
    const char* answer;
};

void ExpectAnswers(RawClient& c, uint8_t main, uint8_t sub, std::initializer_list<ExchangeCase> cases)
{
    for (const ExchangeCase& step : cases)
    {
        const Bytes answer = TestGameServer::Frame(main, sub, ScenarioBytesOf(step.answer));
        c.Send(TestGameServer::Frame(main, sub, ScenarioBytesOf(step.request)));
        EXPECT_EQ(c.Read(answer.size(), 2000), answer) << step.request;
    }
}

TEST(ScenarioServer, AnswersPushesAndClosesAsTheFileSays)
{
    Scenario s;
    std::string error;
    ASSERT_TRUE(Scenario::Parse(R"(
name two-logins
push after 5 254,1 u8:9
expect 1,71 when str:alice => 1,71 u8:1 => after 20 4,1 u16:2
expect 1,80 once => 1,80 u8:1 str:g1 str:p1 u8:1 => after 30 1,71 u8:3
expect 1,80 => 1,80 u8:2
expect 1,71 => 1,71 u8:3
expect 1,51 => none
expect 1,9 => close
)",
                                s, error))
        << error;
    EXPECT_EQ(s.name, "two-logins");
    TestGameServer server;
    server.SetReply(1, 50, {TestGameServer::Frame(1, 50, {1, 0})});
    Tools::ApplyScenario(server, s);
    ASSERT_TRUE(server.Start(0));

    RawClient c(server.Port());
    ASSERT_TRUE(c.Connected());
    EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(254, 1, {9}));
    // The account "alice": the login reply, then the pushed record.
    c.Send(TestGameServer::Frame(1, 71, ScenarioBytesOf("i32:100 u8:1 u8:0 str:alice str:pw u8:1")));
    EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(1, 71, {1}));
    EXPECT_EQ(c.Read(8, 2000), TestGameServer::Frame(4, 1, {2, 0}));
    // Any other account: code 3.
    c.Send(TestGameServer::Frame(1, 71, ScenarioBytesOf("i32:100 u8:1 u8:0 str:bob str:pw u8:1")));
    EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(1, 71, {3}));
    // Quick start: the first answer once, then the later rule.
    c.Send(TestGameServer::Frame(1, 80, {}));
    EXPECT_EQ(c.Read(20, 2000), TestGameServer::Frame(1, 80, ScenarioBytesOf("u8:1 str:g1 str:p1 u8:1")));
    EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(1, 71, {3}));
    c.Send(TestGameServer::Frame(1, 80, {}));
    EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(1, 80, {2}));
    // Frames no rule takes fall to the reply table; "none" answers nothing.
    c.Send(TestGameServer::Frame(1, 51, {}));
    c.Send(TestGameServer::Frame(1, 50, {}));
    EXPECT_EQ(c.Read(8, 2000), TestGameServer::Frame(1, 50, {1, 0}));
    // A frame that nothing takes is only logged, and marked so.
    c.Send(TestGameServer::Frame(10, 1, {0}));
    bool closed = false;
    c.Send(TestGameServer::Frame(1, 9, {1, 2, 3, 4}));
    EXPECT_TRUE(c.Read(1, 2000, &closed).empty());
    EXPECT_TRUE(closed);
    ASSERT_TRUE(server.WaitFor(1, 9, 1, 2000));
    std::vector<Tools::ReceivedFrame> got = server.Received();
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0].main, 1);
    EXPECT_EQ(got[0].sub, 71);
    EXPECT_EQ(got[7].payload, (Bytes{1, 2, 3, 4}));
    std::vector<bool> taken;
    for (const Tools::ReceivedFrame& f : got)
        taken.push_back(f.taken);
    EXPECT_EQ(taken, (std::vector<bool>{true, true, true, true, true, true, false, true}));
}

TEST(ScenarioServer, OnceRulesHoldPerConnectionAndTheServerListensAgainOnItsPort)
{
    Scenario s;
    std::string error;
    ASSERT_TRUE(Scenario::Parse("expect 1,71 once => 1,71 u8:3\nexpect 1,71 => 1,71 u8:1\n", s, error)) << error;
    auto first = std::make_unique<TestGameServer>();
    Tools::ApplyScenario(*first, s);
    ASSERT_TRUE(first->Start(0));
    const uint16_t port = first->Port();
    {
        // Each login on a new connection plays the sequence from its start.
        for (int connection = 0; connection < 2; ++connection)
        {
            RawClient c(port);
            ASSERT_TRUE(c.Connected());
            c.Send(TestGameServer::Frame(1, 71, {}));
            EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(1, 71, {3})) << "connection " << connection;
            c.Send(TestGameServer::Frame(1, 71, {}));
            EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(1, 71, {1})) << "connection " << connection;
        }
    }
    // A client still holds its connection when the server stops: a new server takes the same port.
    RawClient held(port);
    ASSERT_TRUE(held.Connected());
    ASSERT_TRUE(first->WaitForConnections(3, 2000));
    first.reset();
    TestGameServer again;
    Tools::ApplyScenario(again, s);
    ASSERT_TRUE(again.Start(port));
    RawClient c(port);
    ASSERT_TRUE(c.Connected());
    c.Send(TestGameServer::Frame(1, 71, {}));
    EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(1, 71, {3}));
}

// A mark given by one answer picks the rules of later frames on that connection only, until an answer
// takes it away; a new connection starts without marks.
TEST(ScenarioServer, MarksPickTheRulesOfTheirConnectionUntilTakenAway)
{
    Scenario s;
    std::string error;
    ASSERT_TRUE(Scenario::Parse("expect 10,3 => set joined => 10,3 u8:7\n"
                                "expect 10,8 => unset joined => 10,8 u8:1\n"
                                "expect 10,11 if joined => 10,11 u8:1 u16:18\n"
                                "expect 10,11 => 10,11 u8:1 u16:12\n",
                                s, error))
        << error;
    TestGameServer server;
    Tools::ApplyScenario(server, s);
    ASSERT_TRUE(server.Start(0));
    const Bytes tigers = TestGameServer::Frame(10, 11, {1, 12, 0});
    const Bytes hawks = TestGameServer::Frame(10, 11, {1, 18, 0});
    RawClient a(server.Port());
    RawClient b(server.Port());
    ASSERT_TRUE(a.Connected() && b.Connected());
    a.Send(TestGameServer::Frame(10, 11, {}));
    EXPECT_EQ(a.Read(tigers.size(), 2000), tigers);
    a.Send(TestGameServer::Frame(10, 3, {18, 0}));
    EXPECT_EQ(a.Read(7, 2000), TestGameServer::Frame(10, 3, {7}));
    a.Send(TestGameServer::Frame(10, 11, {}));
    EXPECT_EQ(a.Read(hawks.size(), 2000), hawks);
    b.Send(TestGameServer::Frame(10, 11, {}));
    EXPECT_EQ(b.Read(tigers.size(), 2000), tigers) << "the other connection holds no mark";
    a.Send(TestGameServer::Frame(10, 8, {}));
    EXPECT_EQ(a.Read(7, 2000), TestGameServer::Frame(10, 8, {1}));
    a.Send(TestGameServer::Frame(10, 11, {}));
    EXPECT_EQ(a.Read(tigers.size(), 2000), tigers);
}

// An answer marked first goes out once in the server's life: the second login's answer leaves it out
// and keeps the rest.
TEST(ScenarioServer, AFirstAnswerGoesOutOnceAcrossConnections)
{
    Scenario s;
    std::string error;
    ASSERT_TRUE(Scenario::Parse("expect 2,2 => 2,2 u8:1 => after 5 first 8,53 u8:7\n", s, error)) << error;
    EXPECT_FALSE(s.rules[0].replies[0].first);
    ASSERT_TRUE(s.rules[0].replies[1].first);
    EXPECT_EQ(s.rules[0].replies[1].afterMs, 5);
    TestGameServer server;
    Tools::ApplyScenario(server, s);
    ASSERT_TRUE(server.Start(0));
    {
        RawClient c(server.Port());
        ASSERT_TRUE(c.Connected());
        c.Send(TestGameServer::Frame(2, 2, {}));
        EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(2, 2, {1}));
        EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(8, 53, {7}));
        // The same connection asking again is answered without it too.
        c.Send(TestGameServer::Frame(2, 2, {}));
        EXPECT_EQ(c.Read(7, 2000), TestGameServer::Frame(2, 2, {1}));
    }
    RawClient again(server.Port());
    ASSERT_TRUE(again.Connected());
    again.Send(TestGameServer::Frame(2, 2, {}));
    EXPECT_EQ(again.Read(7, 2000), TestGameServer::Frame(2, 2, {1}));
}

// A purse is kept for each connection: answers tell it and pay from it, a price counted by a byte
// of the request when the answer says which, never below nothing; a new connection starts full.
TEST(ScenarioServer, PursesArePaidFromAndToldConnectionByConnection)
{
    Scenario s;
    std::string error;
    ASSERT_TRUE(Scenario::Parse(R"(
purse gold 100
expect 1,1 => 4,100 purse:gold u32:0
expect 3,10 when u8:1 u16:12 => 4,100 pay:gold:30:3 u32:0 => 3,10 u8:1
expect 3,10 => 4,100 pay:gold:40 u32:0 => 3,10 u8:1
)",
                                s, error))
        << error;
    // The file's bytes alone hold what a first payment leaves.
    EXPECT_EQ(s.rules[1].replies[0].payload, ScenarioBytesOf("u32:70 u32:0"));
    TestGameServer server;
    Tools::ApplyScenario(server, s);
    ASSERT_TRUE(server.Start(0));
    const Bytes bought = TestGameServer::Frame(3, 10, {1});
    const auto amount = [](uint32_t gold) { return TestGameServer::Frame(4, 100, ScenarioBytesOf(("u32:" + std::to_string(gold) + " u32:0").c_str())); };
    for (int connection = 0; connection < 2; ++connection)
    {
        SCOPED_TRACE(connection);
        RawClient c(server.Port());
        ASSERT_TRUE(c.Connected());
        c.Send(TestGameServer::Frame(1, 1, {}));
        EXPECT_EQ(c.Read(amount(100).size(), 2000), amount(100));
        struct Case
        {
            const char* request;
            uint32_t after;
        };
        // Two of goods 12 at 30, one more, then other goods at 40 with 10 left.
        for (const Case& step : {Case{"u8:1 u16:12 u8:2", 40}, Case{"u8:1 u16:12 u8:1", 10}, Case{"u8:1 u16:13 u8:1", 0}})
        {
            c.Send(TestGameServer::Frame(3, 10, ScenarioBytesOf(step.request)));
            EXPECT_EQ(c.Read(amount(step.after).size(), 2000), amount(step.after)) << step.request;
            EXPECT_EQ(c.Read(bought.size(), 2000), bought) << step.request;
        }
    }
}

// A daily limit's count: what has been spent of it, one more at each answer until none is left, from
// nothing again once it is bought back (refill), and from nothing on a new connection.
TEST(ScenarioServer, SpentTellsWhatAConnectionHasPaidFromAPurse)
{
    Scenario s;
    std::string error;
    ASSERT_TRUE(Scenario::Parse("purse attempts 2\nexpect 5,2 => 6,3 u16:0 spent:attempts:1 u8:9\n"
                                "expect 6,8 => 6,3 u16:0 refill:attempts => 6,8 u8:1\n",
                                s, error))
        << error;
    EXPECT_EQ(s.rules[0].replies[0].payload, ScenarioBytesOf("u16:0 u8:1 u8:9"));
    EXPECT_EQ(s.rules[1].replies[0].payload, ScenarioBytesOf("u16:0 u8:0"));
    TestGameServer server;
    Tools::ApplyScenario(server, s);
    ASSERT_TRUE(server.Start(0));
    for (int connection = 0; connection < 2; ++connection)
    {
        SCOPED_TRACE(connection);
        RawClient c(server.Port());
        ASSERT_TRUE(c.Connected());
        // A battle won (5,2) or the day's attempts bought back (6,8), and the count told after it.
        struct Step
        {
            bool reset;
            uint8_t count;
        };
        for (const Step& step : {Step{false, 1}, Step{false, 2}, Step{false, 2}, Step{true, 0}, Step{false, 1},
                                 Step{false, 2}, Step{true, 0}})
        {
            const Bytes answer = TestGameServer::Frame(6, 3, step.reset ? Bytes{0, 0, 0} : Bytes{0, 0, step.count, 9});
            c.Send(step.reset ? TestGameServer::Frame(6, 8, {}) : TestGameServer::Frame(5, 2, {}));
            EXPECT_EQ(c.Read(answer.size(), 2000), answer) << step.reset << " " << int(step.count);
            if (step.reset)
            {
                const Bytes done = TestGameServer::Frame(6, 8, Bytes{1});
                EXPECT_EQ(c.Read(done.size(), 2000), done);
            }
        }
    }
}

TEST(ScenarioServer, EchoesCopyTheTextAtTheirPlaceOfTheFrameAnswered)
{
    Scenario s;
    std::string error;
    // A chat line: channel, receiver's name, kind, text; the answer tells the text back between a
    // byte and a purse, which is told at its own place whatever the text's length.
    ASSERT_TRUE(Scenario::Parse(R"(
purse gold 100
expect 8,1 => 8,1 u8:2 echo:1+s+1 pay:gold:10
)",
                                s, error))
        << error;
    EXPECT_EQ(s.rules[0].replies[0].payload, ScenarioBytesOf("u8:2 u16:0 u32:90"));
    TestGameServer server;
    Tools::ApplyScenario(server, s);
    ASSERT_TRUE(server.Start(0));
    RawClient c(server.Port());
    ASSERT_TRUE(c.Connected());
    ExpectAnswers(c, 8, 1,
                  {
                      {"u8:1 str:\"\" u8:1 str:hello", "u8:2 str:hello u32:90"},
                      {"u8:4 str:Bob u8:1 str:\"Hold on 😀\"", "u8:2 str:\"Hold on 😀\" u32:80"},
                      // A text whose count runs past the payload, and a payload too short for the place.
                      {"u8:1 str:\"\" u8:1 u16:9 u16:65", "u8:2 u16:0 u32:70"},
                      {"u8:1", "u8:2 u16:0 u32:60"},
                  });
}

// A copy tells bytes of the frame answered back as they are: a save's formation index, say.
TEST(ScenarioServer, CopiesTellTheBytesAtTheirPlaceOfTheFrameAnswered)
{
    Scenario s;
    std::string error;
    ASSERT_TRUE(Scenario::Parse("expect 4,9 => 4,9 u8:1 copy:0:1 copy:2:2\n", s, error)) << error;
    EXPECT_EQ(s.rules[0].replies[0].payload, ScenarioBytesOf("u8:1 u8:0 u8:0 u8:0"));
    TestGameServer server;
    Tools::ApplyScenario(server, s);
    ASSERT_TRUE(server.Start(0));
    RawClient c(server.Port());
    ASSERT_TRUE(c.Connected());
    ExpectAnswers(c, 4, 9,
                  {
                      {"u8:2 u8:9 u16:513", "u8:1 u8:2 u16:513"},
                      // Bytes beyond the payload are told as zeros.
                      {"u8:1 u8:7 u8:5", "u8:1 u8:1 u8:5 u8:0"},
                      {"u8:0", "u8:1 u8:0 u16:0"},
                  });
}

TEST(ScenarioServer, ASilentServerAcceptsAndNeverAnswers)
{
    Scenario s;
    std::string error;
    ASSERT_TRUE(Scenario::Parse("silent\nexpect 1,50 => 1,50 u16:1\n", s, error)) << error;
    TestGameServer server;
    Tools::ApplyScenario(server, s);
    ASSERT_TRUE(server.Start(0));
    RawClient c(server.Port());
    ASSERT_TRUE(c.Connected());
    ASSERT_TRUE(server.WaitForConnections(1, 2000));
    c.Send(TestGameServer::Frame(1, 50, ScenarioBytesOf("str:alice")));
    EXPECT_TRUE(c.Read(1, 300).empty());
    EXPECT_EQ(server.CountReceived(1, 50), 0);
}

// The game sample's scenario on the server, started on a free port.
void StartGameSampleServer(TestGameServer& server)
{
    Scenario s;
    std::string error;
    ASSERT_TRUE(Scenario::Load(GAME_SAMPLE_SCENARIO, s, error)) << error;
    Tools::ApplyScenario(server, s);
    ASSERT_TRUE(server.Start(0));
}
} // namespace

// The game sample's scenario prices the rename and answers it: the new name, then the use's
// success; a name it does not take is answered with the taken-name code.
TEST(ScenarioServer, TheGameSampleAnswersTheRenamesPriceAndTheRename)
{
    TestGameServer server;
    ASSERT_NO_FATAL_FAILURE(StartGameSampleServer(server));
    RawClient c(server.Port());
    ASSERT_TRUE(c.Connected());

    c.Send(TestGameServer::Frame(3, 30, ScenarioBytesOf("u8:1 u8:81 u16:0")));
    const Bytes price = TestGameServer::Frame(3, 30, ScenarioBytesOf("u8:1 u8:81 u16:0 u8:1 u32:100 zeros:7 f64:0 u32:0"));
    EXPECT_EQ(c.Read(price.size(), 2000), price);

    c.Send(TestGameServer::Frame(3, 31, ScenarioBytesOf("u8:81 u16:0 str:LiuBei")));
    const Bytes name = TestGameServer::Frame(4, 134, ScenarioBytesOf("str:LiuBei"));
    EXPECT_EQ(c.Read(name.size(), 2000), name);
    const Bytes used = TestGameServer::Frame(3, 31, ScenarioBytesOf("u8:1 u8:81 u16:0 u8:1 u32:100"));
    EXPECT_EQ(c.Read(used.size(), 2000), used);

    c.Send(TestGameServer::Frame(3, 31, ScenarioBytesOf("u8:81 u16:0 str:Cao")));
    const Bytes taken = TestGameServer::Frame(3, 31, ScenarioBytesOf("u8:14"));
    EXPECT_EQ(c.Read(taken.size(), 2000), taken);
}

// The frames the client reads until one of (main, sub) has come (its payload; empty when none came).
Bytes ReadUntil(RawClient& c, uint8_t main, uint8_t sub)
{
    for (int frames = 0; frames < 200; ++frames)
    {
        const Bytes head = c.Read(6, 2000);
        if (head.size() < 6)
            return {};
        const Bytes payload = c.Read(size_t(head[2] | head[3] << 8) - 6, 2000);
        if (head[4] == main && head[5] == sub)
            return payload;
    }
    return {};
}

// The game sample's shops take what they sell from the account's gold and tell what is left before
// each answer, whatever is bought in what order and how many at once; the map entry's report tells
// the gold the account starts with.
TEST(ScenarioServer, TheGameSampleShopsPayFromTheAccountsGold)
{
    TestGameServer server;
    ASSERT_NO_FATAL_FAILURE(StartGameSampleServer(server));
    RawClient c(server.Port());
    ASSERT_TRUE(c.Connected());
    c.Send(TestGameServer::Frame(2, 2, Bytes{}));
    EXPECT_EQ(ReadUntil(c, 4, 100), ScenarioBytesOf("u32:12000 u32:0"));
    struct Case
    {
        const char* purchase;
        const char* gold;
    };
    // A steel sword (800), five tonics (50 each), two of the day tasks' tonics (120 each), the healing
    // potion (100).
    for (const Case& step : {Case{"u8:1 u16:21 u8:1", "u32:11200 u32:0"}, Case{"u8:1 u16:13 u8:5", "u32:10950 u32:0"},
                             Case{"u8:1 u16:2101 u8:2", "u32:10710 u32:0"}, Case{"u8:1 u16:11 u8:1", "u32:10610 u32:0"}})
    {
        c.Send(TestGameServer::Frame(3, 10, ScenarioBytesOf(step.purchase)));
        EXPECT_EQ(ReadUntil(c, 4, 100), ScenarioBytesOf(step.gold)) << step.purchase;
        EXPECT_EQ(ReadUntil(c, 3, 10), Bytes{1}) << step.purchase;
    }
}

// A chat line the player sends comes back in the player's own words, not the scenario's.
TEST(ScenarioServer, TheGameSampleTellsAChatLineBackInItsSendersWords)
{
    TestGameServer server;
    ASSERT_NO_FATAL_FAILURE(StartGameSampleServer(server));
    RawClient c(server.Port());
    ASSERT_TRUE(c.Connected());
    for (const char* text : {"hello", "你好"})
    {
        c.Send(TestGameServer::Frame(8, 1, ScenarioBytesOf((std::string("u8:0 str:\"\" u8:1 str:") + text).c_str())));
        const Bytes reply = ReadUntil(c, 8, 1);
        const Bytes words = ScenarioBytesOf((std::string("u8:1 str:") + text).c_str());
        ASSERT_GE(reply.size(), words.size()) << text;
        EXPECT_EQ(Bytes(reply.end() - static_cast<std::ptrdiff_t>(words.size()), reply.end()), words) << text;
    }
}

// A private line (wire channel 4) to a player the sample shows comes back in its private form, to
// anyone else it is refused as a name that no player has (code 6); a line on another channel whose
// bytes hold a 4 further on is no private line.
TEST(ScenarioServer, TheGameSampleAnswersPrivateLinesToItsPlayersAndRefusesOthers)
{
    TestGameServer server;
    ASSERT_NO_FATAL_FAILURE(StartGameSampleServer(server));
    RawClient c(server.Port());
    ASSERT_TRUE(c.Connected());
    c.Send(TestGameServer::Frame(8, 1, ScenarioBytesOf("u8:4 str:Guan u8:1 str:hi")));
    Bytes reply = ReadUntil(c, 8, 1);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply[0], 4) << "the private form";
    const Bytes words = ScenarioBytesOf("u8:1 str:hi");
    ASSERT_GE(reply.size(), words.size());
    EXPECT_EQ(Bytes(reply.end() - static_cast<std::ptrdiff_t>(words.size()), reply.end()), words);
    for (const char* nobody : {"u8:4 str:\"\" u8:1 str:hi", "u8:4 str:Nobody u8:1 str:hi"})
    {
        c.Send(TestGameServer::Frame(8, 1, ScenarioBytesOf(nobody)));
        EXPECT_EQ(ReadUntil(c, 8, 1), (Bytes{255, 6})) << nobody;
    }
    c.Send(TestGameServer::Frame(8, 1, ScenarioBytesOf("u8:2 str:\"\" u8:1 str:abcd")));
    reply = ReadUntil(c, 8, 1);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply[0], 2) << "a kingdom line stays on its channel";
}

TEST(ScenarioServer, TheGameSampleTakesARetreatAndEndsTheBattleLost)
{
    TestGameServer server;
    ASSERT_NO_FATAL_FAILURE(StartGameSampleServer(server));
    RawClient c(server.Port());
    ASSERT_TRUE(c.Connected());

    // The retreat has no payload; it is taken, then the verdict says the battle is over and lost.
    c.Send(TestGameServer::Frame(5, 6, Bytes{}));
    Bytes expected = TestGameServer::Frame(5, 6, ScenarioBytesOf("u8:1"));
    const Bytes verdict = TestGameServer::Frame(5, 2, ScenarioBytesOf("u8:1 u8:0"));
    expected.insert(expected.end(), verdict.begin(), verdict.end());
    EXPECT_EQ(c.Read(expected.size(), 2000), expected);
}
