#pragma once
// A client of the game mode's tests: frames to a test game server on 127.0.0.1 and the frames that
// come back, cut and kept in order; and a game mode on a state file in a test folder of its own.

#include "Tools/TestGameServer/Game/GameMode.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/GameWire.h"
#include "Tools/TestGameServer/Game/Social.h"
#include "Tools/TestGameServer/Scenario.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GameModeTest
{
using Tools::Bytes;
using Tools::ByteWriter;

struct Frame
{
    uint8_t main = 0;
    uint8_t sub = 0;
    Bytes payload;
};

// A socket connected to 127.0.0.1:port (connected tells whether it is).
inline int ConnectLoopback(uint16_t port, bool& connected)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    return fd;
}

// A counted text (u16 count of UTF-16 units, then the units) at the reader's place, as UTF-8 for
// the Latin texts the tests use; the place moves past it.
inline std::string TextAt(const Bytes& b, size_t& at)
{
    if (at + 2 > b.size())
        return {};
    const size_t units = size_t{b[at]} | size_t{b[at + 1]} << 8;
    at += 2;
    std::string text;
    for (size_t i = 0; i < units && at + 1 < b.size(); ++i, at += 2)
        text += static_cast<char>(b[at]);
    return text;
}

// The passwords quick start showed (1,80: u8 1, the account, its password, u8), by account, as a
// person keeps what the box told: the tests log in again with them.
inline std::map<std::string, std::string>& IssuedPasswords()
{
    static std::map<std::string, std::string> passwords;
    return passwords;
}

inline std::mutex& IssuedPasswordsMutex()
{
    static std::mutex mutex;
    return mutex;
}

inline void KeepIssued(uint8_t main, uint8_t sub, const Bytes& payload)
{
    if (main != 1 || sub != 80 || payload.empty() || payload[0] != 1)
        return;
    size_t at = 1;
    const std::string account = TextAt(payload, at);
    const std::string password = TextAt(payload, at);
    std::lock_guard<std::mutex> lock(IssuedPasswordsMutex());
    IssuedPasswords()[account] = password;
}

// The password quick start last issued to the account (empty: none was seen).
inline std::string IssuedPassword(const std::string& account)
{
    std::lock_guard<std::mutex> lock(IssuedPasswordsMutex());
    const auto it = IssuedPasswords().find(account);
    return it != IssuedPasswords().end() ? it->second : std::string();
}

inline uint32_t U32At(const Bytes& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4 && at + size_t(i) < b.size(); ++i)
        v |= uint32_t{b[at + size_t(i)]} << (8 * i);
    return v;
}

// The pair the tests' servers echo (TestGameServer::SetEcho): sent after a request, its echo tells the
// client that every frame the server had for it by then has come.
constexpr uint8_t kEndMain = 255;
constexpr uint8_t kEndSub = 255;

inline void EchoEnds(Tools::TestGameServer& server) { server.SetEcho(kEndMain, kEndSub); }

class FrameClient
{
public:
    // marked: the server echoes the end marker (EchoEnds); otherwise a quiet moment ends what came.
    explicit FrameClient(uint16_t port, bool marked = true) : m_Marked(marked) { m_Fd = ConnectLoopback(port, m_Connected); }
    ~FrameClient() { ::close(m_Fd); }
    FrameClient(const FrameClient&) = delete;
    FrameClient& operator=(const FrameClient&) = delete;

    bool Connected() const { return m_Connected; }

    void Send(uint8_t main, uint8_t sub, const Bytes& payload)
    {
        const Bytes f = Tools::TestGameServer::Frame(main, sub, payload);
        ASSERT_EQ(::send(m_Fd, f.data(), f.size(), MSG_NOSIGNAL), static_cast<ssize_t>(f.size()));
    }

    // The frames that arrive until one of (main, sub) has come (main 0: none is awaited), and then
    // every frame the server had for this connection by then: up to the echo of an end marker sent
    // once the pair came (a server that echoes none: until nothing more came for quietMs). At most
    // timeoutMs in all.
    std::vector<Frame> Until(uint8_t main, uint8_t sub, int quietMs = 50, int timeoutMs = 5000)
    {
        return Collect(main, sub, false, quietMs, timeoutMs);
    }

    // Sends the frame and returns what comes back: every frame the server sent for it, its own answer
    // (or the pair given) among them. A server that echoes no marker: until the answer came and then
    // a quiet moment.
    std::vector<Frame> Ask(uint8_t main, uint8_t sub, const Bytes& payload, uint8_t answerMain = 0, uint8_t answerSub = 0,
                           int quietMs = 50)
    {
        Send(main, sub, payload);
        return Collect(answerMain ? answerMain : main, answerMain ? answerSub : sub, true, quietMs, 5000);
    }

private:
    // answer: the frames awaited answer a request sent just before, so that the first marker's echo
    // ends the wait even when the pair did not come (the server handles a connection's frames in
    // order: what the request brought was queued before the marker was read).
    std::vector<Frame> Collect(uint8_t main, uint8_t sub, bool answer, int quietMs, int timeoutMs)
    {
        std::vector<Frame> frames;
        bool seen = main == 0;
        bool echoed = false;
        uint32_t awaited = 0;
        if (m_Marked && (seen || answer))
            awaited = Mark();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            while (TakeFrame(frames, awaited, echoed))
                if (!seen && !frames.empty() && frames.back().main == main && frames.back().sub == sub)
                    seen = true;
            if (m_Marked)
            {
                if (echoed && (seen || answer))
                    break;
                if (seen && awaited == 0)
                    awaited = Mark();
                echoed = false;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= end)
                break;
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count());
            const int wait = seen && !m_Marked ? quietMs : left;
            pollfd p{m_Fd, POLLIN, 0};
            if (::poll(&p, 1, wait) <= 0)
            {
                if (seen && !m_Marked)
                    break;
                continue;
            }
            uint8_t buf[65536];
            const ssize_t n = ::recv(m_Fd, buf, sizeof(buf), 0);
            if (n <= 0)
                break;
            m_In.insert(m_In.end(), buf, buf + n);
        }
        return frames;
    }

    // Sends an end marker: its number, which its echo carries back.
    uint32_t Mark()
    {
        ++m_Marks;
        Send(kEndMain, kEndSub, ByteWriter().U32(m_Marks));
        return m_Marks;
    }

    // Cuts the next whole frame into frames, true when there was one; an echo of the awaited marker
    // sets echoed and clears awaited instead (an earlier marker's, of a wait that ended without it, is
    // dropped).
    bool TakeFrame(std::vector<Frame>& frames, uint32_t& awaited, bool& echoed)
    {
        if (m_In.size() < 6)
            return false;
        const size_t length = size_t{m_In[2]} | size_t{m_In[3]} << 8;
        if (length < 6 || m_In.size() < length)
            return false;
        if (m_Marked && m_In[4] == kEndMain && m_In[5] == kEndSub)
        {
            if (awaited != 0 && length == 10 && U32At(Bytes(m_In.begin() + 6, m_In.begin() + 10), 0) == awaited)
            {
                awaited = 0;
                echoed = true;
            }
        }
        else
        {
            frames.push_back({m_In[4], m_In[5], Bytes(m_In.begin() + 6, m_In.begin() + static_cast<std::ptrdiff_t>(length))});
            KeepIssued(frames.back().main, frames.back().sub, frames.back().payload);
        }
        m_In.erase(m_In.begin(), m_In.begin() + static_cast<std::ptrdiff_t>(length));
        return true;
    }

    uint32_t m_Marks = 0;
    bool m_Marked = true;
    int m_Fd = -1;
    bool m_Connected = false;
    Bytes m_In;
};

// The frames of a pair among frames.
inline std::vector<Frame> Of(const std::vector<Frame>& frames, uint8_t main, uint8_t sub)
{
    std::vector<Frame> out;
    for (const Frame& f : frames)
        if (f.main == main && f.sub == sub)
            out.push_back(f);
    return out;
}

inline std::string Pairs(const std::vector<Frame>& frames)
{
    std::string out;
    for (const Frame& f : frames)
        out += (out.empty() ? "" : " ") + std::to_string(f.main) + "," + std::to_string(f.sub);
    return out;
}

inline Bytes Text(const std::string& ascii) { return ByteWriter().Str(ascii); }

inline uint16_t U16At(const Bytes& b, size_t at)
{
    return at + 1 < b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0;
}

// A text in a fixed field of n bytes, as the game mode writes names into records.
inline Bytes Fixed(const std::string& text, int n)
{
    ByteWriter w;
    Tools::Game::WriteFixedText(w, text, n);
    return w;
}

// The double stored at `at` in the host's (little-endian) order; 0 past the end.
inline double F64At(const Bytes& b, size_t at)
{
    double v = 0;
    if (at + sizeof v <= b.size())
        std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

// A folder of the test's own, removed at the end.
class TestFolder
{
public:
    TestFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Path = std::filesystem::temp_directory_path() /
                 ("zorvo-game-mode-" + std::to_string(::getpid()) + "-" + (info ? std::string(info->name()) : std::string("test")));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~TestFolder() { std::filesystem::remove_all(m_Path); }
    std::string operator/(const std::string& name) const { return (m_Path / name).string(); }

private:
    std::filesystem::path m_Path;
};

// A game mode on the sample's rules and content, its state in the test's folder, on a server of port
// 0, with no scenario: a frame the game mode does not take is left unanswered.
class GameModeFixture : public ::testing::Test
{
protected:
    void SetUp() override { Restart(); }
    void TearDown() override
    {
        if (server)
            server->Stop();
    }

    // The server and the game mode stopped and started again on the same state file.
    void Restart()
    {
        if (server)
            server->Stop();
        server.reset();
        game = std::make_unique<Tools::Game::GameMode>();
        std::string error;
        ASSERT_TRUE(game->Open(rules, folder / "state.db", error)) << error;
        server = std::make_unique<Tools::TestGameServer>();
        EchoEnds(*server);
        game->Install(*server, nullptr, nullptr, {});
        ASSERT_TRUE(server->Start(0));
    }

    std::unique_ptr<FrameClient> Connect()
    {
        auto c = std::make_unique<FrameClient>(server->Port());
        EXPECT_TRUE(c->Connected());
        return c;
    }

    // A new account by quick start, its role of the name (the second gender and path), on the map:
    // the map entry's frames.
    static std::vector<Frame> NewPlayer(FrameClient& c, const std::string& name = "Qiao")
    {
        c.Ask(1, 80, ByteWriter().I32(100).U8(5), 1, 71);
        ByteWriter named;
        Tools::Game::WriteText(named, name);
        c.Ask(1, 72, named.U8(1).U8(1), 2, 1);
        return c.Ask(2, 2, {}, 6, 2, 100);
    }

    // The first account quick start issued logged in again and on the map: the map entry's frames.
    static std::vector<Frame> LoginAgain(FrameClient& c)
    {
        c.Ask(1, 71, ByteWriter().I32(100).U8(5).U8(0).Str("demo00007#guest").Str(IssuedPassword("demo00007#guest")).U8(1), 2, 1);
        return c.Ask(2, 2, {}, 6, 2, 100);
    }

    // The purse of the kind and the count of the item of a connection's player, each read in a
    // transaction of its session (-1 when none ran).
    int64_t AmountOf(int connection, int kind)
    {
        int64_t amount = -1;
        game->Transact(connection, [&](Tools::Game::Request& r) { amount = Tools::Game::Amount(r, kind); });
        return amount;
    }
    int64_t CountOf(int connection, uint16_t item)
    {
        int64_t n = -1;
        game->Transact(connection, [&](Tools::Game::Request& r) { n = Tools::Game::CountItem(r, item); });
        return n;
    }

    // The id of the state's player of the name (0: none).
    uint32_t IdOf(const std::string& name)
    {
        int64_t id = 0;
        game->Transact(1, [&](Tools::Game::Request& r) { id = Tools::Game::PlayerNamed(r, name); });
        return static_cast<uint32_t>(id);
    }

    TestFolder folder;
    // The rules file the game mode opens: the sample's, unless a test writes its own over them.
    std::string rules = GAME_MODE_RULES;
    std::unique_ptr<Tools::Game::GameMode> game;
    std::unique_ptr<Tools::TestGameServer> server;
};
} // namespace GameModeTest
