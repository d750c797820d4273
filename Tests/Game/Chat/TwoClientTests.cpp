// Two players on the social side: the game as alice and a second client speaking the frames
// itself as bob. A public line reaches both, a private line only its two players, and a block
// keeps the blocked player's lines away.
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Tests/Game/Chat/ChatTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tools/TestGameServer/Scenario.h"
#include "Tools/TestGameServer/SocialRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace ChatTest
{
namespace
{
using namespace Game;
using System::String;

// A client that speaks the frames itself.
class RawClient
{
public:
    ~RawClient()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    bool Connect(uint16_t port)
    {
        m_Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return m_Fd >= 0 && ::connect(m_Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    void Send(uint8_t main, uint8_t sub, const Bytes& payload)
    {
        const Bytes frame = Tools::TestGameServer::Frame(main, sub, payload);
        ASSERT_EQ(::send(m_Fd, frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
    }
    // The next frame of the pair (others are passed over), or an empty result after the wait.
    bool Next(uint8_t main, uint8_t sub, Bytes& payload, int timeoutMs = 2000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            while (m_In.size() >= 6)
            {
                const size_t length = m_In[2] | (m_In[3] << 8);
                if (m_In.size() < length)
                    break;
                const uint8_t m = m_In[4], s = m_In[5];
                Bytes body(m_In.begin() + 6, m_In.begin() + static_cast<std::ptrdiff_t>(length));
                m_In.erase(m_In.begin(), m_In.begin() + static_cast<std::ptrdiff_t>(length));
                if (m == main && s == sub)
                {
                    payload = std::move(body);
                    return true;
                }
            }
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0)
                return false;
            pollfd p{m_Fd, POLLIN, 0};
            if (::poll(&p, 1, std::min(left, 50)) > 0)
            {
                uint8_t buf[4096];
                const ssize_t n = ::recv(m_Fd, buf, sizeof buf, 0);
                if (n <= 0)
                    return false;
                m_In.insert(m_In.end(), buf, buf + n);
            }
        }
    }

private:
    int m_Fd = -1;
    Bytes m_In;
};

class TwoClientTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        Tools::Scenario scenario;
        std::string error;
        ASSERT_TRUE(Tools::Scenario::Parse("social\nplayer alice 10001 Alice\nplayer bob 10002 Bob\n"
                                            "welcome after 5 8,12 u8:1 self u8:2\n",
                                            scenario, error))
            << error;
        Tools::ApplyScenario(server, scenario);
        ASSERT_TRUE(bob.Connect(server.Port()));
        bob.Send(1, 71, Str("bob"));
        Bytes login;
        ASSERT_TRUE(bob.Next(1, 71, login));
        // Each player's welcome carries its own id.
        Bytes welcome;
        ASSERT_TRUE(bob.Next(8, 12, welcome));
        EXPECT_EQ(Hex(welcome), Hex(ByteWriter().U8(1).U32(10002).U8(2)));
        PacketIO::BeginRequest();
        PacketIO::WriteString(String::New("alice"));
        NetManager::SendRequest(1, 71, false);
        ASSERT_TRUE(PumpUntil([] { return LoggedIn() && Win105Ctrl::Instance()->FindRelation(kOwnId).Value0 != 0; }));
    }
    static bool LoggedIn() { return ConfigTables::GetServerTime().ToOADate() > 46000.6; }
    ChatCtrl* chat() { return ChatCtrl::Instance(); }

    RawClient bob;
};

TEST_F(TwoClientTest, BadSocialLinesNameTheirLine)
{
    Tools::Scenario scenario;
    std::string error;
    EXPECT_FALSE(Tools::Scenario::Parse("social\nplayer alice x Alice\n", scenario, error));
    EXPECT_EQ(error, "line 2: player wants ACCOUNT ID NAME (at most 16 units)");
    EXPECT_FALSE(Tools::Scenario::Parse("welcome self\n", scenario, error));
    EXPECT_EQ(error, "line 1: welcome wants [after MS] MAIN,SUB TOKENS");
    // The game took its welcome too: an application from itself, as the line says.
    EXPECT_EQ(Win105Ctrl::Instance()->FindRelation(kOwnId).Value0, 2);
}

TEST_F(TwoClientTest, APublicLineReachesBothPlayers)
{
    chat()->SendText(2, 0, String::New("hello all"), String::New(""));
    Bytes line;
    ASSERT_TRUE(bob.Next(8, 1, line));
    EXPECT_EQ(Hex(line), Hex(ByteWriter().U8(2).Raw(Tools::SocialRelay::Brief(10001, "Alice", true)).U8(1).Str("hello all")));
    ASSERT_TRUE(PumpUntil([this] { return chat()->GetChannelCount(2) == 1; }));
    EXPECT_EQ(chat()->GetChannelMessage(2, 0).FromId, static_cast<int32_t>(kOwnId));
    bob.Send(8, 1, ByteWriter().U8(1).Str("").U8(1).Str("hi alice"));
    ASSERT_TRUE(PumpUntil([this] { return chat()->GetChannelCount(1) == 1; }));
    EXPECT_EQ(chat()->GetChannelMessage(1, 0).Sender.Name->ToUtf8(), "Bob");
    EXPECT_TRUE(ChatCtrl::ChannelNew[0]);
}

TEST_F(TwoClientTest, APrivateLineGoesToItsTwoPlayersAndIntoAConversation)
{
    bob.Send(8, 1, ByteWriter().U8(4).Str("Alice").U8(1).Str("psst"));
    ASSERT_TRUE(PumpUntil([this] { return chat()->GetChannelCount(5) == 1; }));
    EXPECT_EQ(chat()->CountConversations(), 1);
    EXPECT_EQ(chat()->FindConversation(10002), 0);
    EXPECT_EQ(chat()->PartnerId, 10002u);
    Bytes echo;
    ASSERT_TRUE(bob.Next(8, 1, echo)) << "the sender hears its own line";
    // The answer goes to the partner by name; the same conversation takes it.
    chat()->SendText(5, 10002, String::New("ok"), String::New("Bob"));
    Bytes reply;
    ASSERT_TRUE(bob.Next(8, 1, reply));
    EXPECT_EQ(Hex(reply), Hex(ByteWriter().U8(4).Raw(Tools::SocialRelay::Brief(10001, "Alice", true))
                                  .Raw(Tools::SocialRelay::Brief(10002, "Bob", true)).U8(1).Str("ok")));
    ASSERT_TRUE(PumpUntil([this] { return chat()->GetConversationCount(0) == 2; }));
    EXPECT_EQ(chat()->CountConversations(), 1);
}

TEST_F(TwoClientTest, ABlockKeepsTheBlockedPlayersLinesAway)
{
    UseTexts({220068});
    ChatCtrl::PendingBlockKind = 1;
    chat()->BlockTargetId = 10002;
    chat()->SendBlockRequest(1, {10002});
    ASSERT_TRUE(PumpUntil([this] { return chat()->IsBlocked(10002); }));
    bob.Send(8, 1, ByteWriter().U8(2).Str("").U8(1).Str("can you hear me"));
    Bytes own;
    ASSERT_TRUE(bob.Next(8, 1, own)) << "bob still hears himself";
    chat()->SendText(2, 0, String::New("after"), String::New(""));
    ASSERT_TRUE(PumpUntil([this] { return chat()->GetChannelCount(2) == 1; }));
    EXPECT_EQ(chat()->GetChannelMessage(2, 0).Text->ToUtf8(), "after") << "nothing of bob arrived in between";
    // A private line to a player who blocks the sender is not delivered either.
    bob.Send(8, 1, ByteWriter().U8(4).Str("Alice").U8(1).Str("psst"));
    ASSERT_TRUE(bob.Next(8, 1, own));
    chat()->SendText(2, 0, String::New("later"), String::New(""));
    ASSERT_TRUE(PumpUntil([this] { return chat()->GetChannelCount(2) == 2; }));
    EXPECT_EQ(chat()->GetChannelCount(5), 0);
}
} // namespace
} // namespace ChatTest
