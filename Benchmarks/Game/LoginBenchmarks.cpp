// A whole login over loopback: the connection to the test game server, the folder-list check
// against its content server and the account login (1,71) with its reply, played by the login
// controller on the game's frames; beside it the same three exchanges made by hand with libcurl and
// a raw socket.

#include "Classes/Engine/iPhoneWWW.h"
#include "Game/Assets/GameSettings.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Loading/EngineAssetSource.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/Folders.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/WebRequest/WWW.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tools/TestGameServer/ContentServer.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace
{
constexpr const char* kLoginBenchEdition = "CN";
constexpr const char* kLoginBenchFolder = "cn";

Tools::Bytes LoginBenchReply()
{
    Tools::ByteWriter w;
    w.U8(1).U16(1).I32(-1).Raw(Tools::TestGameServer::SampleProfile(10001, "Alice"));
    w.U16(0).U8(0).F64(46000.5).U16(2).U16(3);
    return Tools::TestGameServer::Frame(1, 71, w);
}

// The game server answering the login, its content folder served over HTTP, and a home folder for
// the player's settings; made once per program. The home lies in memory (/dev/shm when there is one):
// the login remembers the account with a synced write, and a disk's sync would be measured instead
// of the exchanges (ZORVO_LOGIN_BENCH_HOME names another parent folder).
struct LoginBenchServers
{
    Tools::TestGameServer game;
    Tools::ContentServer content;
    std::string root;
    bool ready = false;

    LoginBenchServers()
    {
        const char* parent = std::getenv("ZORVO_LOGIN_BENCH_HOME");
        std::string pattern = std::string(parent ? parent : std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
                              "/zorvo-login-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        root = pattern;
        game.SetReply(1, 71, {LoginBenchReply()});
        if (!game.Start(0))
            return;
        std::ostringstream errors;
        if (!Tools::WriteContentFolder(root + "/Content", kLoginBenchEdition, kLoginBenchFolder,
                                       {"127.0.0.1:" + std::to_string(game.Port())}, 1, errors) ||
            !content.Start(root + "/Content"))
            return;
        ready = true;
    }
    ~LoginBenchServers()
    {
        content.Stop();
        game.Stop();
        std::filesystem::remove_all(root);
    }
};

LoginBenchServers& LoginBench()
{
    // Kept to the end of the program; only its folder is removed then.
    static LoginBenchServers* servers = [] {
        auto* made = new LoginBenchServers();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(LoginBench().root, ignored);
        });
        return made;
    }();
    return *servers;
}

// One game frame of dt seconds: the platform's run loop and the web streams, the routines, then the
// network.
void LoginBenchFrame(double dt)
{
    ios::RunLoopRunOnce(0);
    if (GetPlayerLoopCallbacks().webStreamsUpdate)
        GetPlayerLoopCallbacks().webStreamsUpdate();
    BehaviourTest::Frame(dt);
    Game::NetManager::PumpReceive();
    if (Game::NetManager::Queue())
        Game::PacketIO::DispatchQueued(*Game::NetManager::Queue());
    Game::RequestWaitCtrl::Instance()->Tick(static_cast<float>(dt));
}

// Back to the state before a login: no connection, a fresh controller and waiting list.
void LoginBenchFreshClient()
{
    Game::NetManager::ResetForTests();
    Game::LoginCtrl::Release();
    Game::RequestWaitCtrl::Release();
    Game::NetManager::RegisterHandlers();
    Game::LoginCtrl::SetClientVersion("123");
    Game::LoginCtrl::SetClientCode(5);
}

// The controller's login as the login window starts it, frames back to back until the player is in
// the game.
void BM_LoopbackLogin(benchmark::State& state)
{
    LoginBenchServers& servers = LoginBench();
    if (!servers.ready)
    {
        state.SkipWithError("the test servers did not start");
        return;
    }
    BehaviourTest::StartEngine();
    InstallWebRequestPlatform();
    ios::SetApplicationHome(servers.root + "/home");
    Game::ConfigTables::ResetForTests();
    Game::PlayerData::Release();
    Game::SettingsStore::Release();
    RecordingGameUi ui;
    Game::AssetSource::Install(&Game::EngineAssetSource::Shared());
    Game::PathUtil::SetFolders(servers.root + "/packaged", servers.root + "/persistent", servers.content.Url());
    Game::PathUtil::SetFolder(kLoginBenchFolder);
    Game::GameSettings::editionKey = kLoginBenchEdition;
    Game::ConfigTables::SetServerList({{1, "S1", "127.0.0.1:" + std::to_string(servers.game.Port())}});
    Game::PlayerData::Instance()->SetServerId(1);
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        LoginBenchFreshClient();
        state.ResumeTiming();
        Game::LoginCtrl::Instance()->LoginWithAccount("alice", "secret1");
        // Frames back to back, each as long as it really took.
        auto last = std::chrono::steady_clock::now();
        const auto end = last + std::chrono::seconds(5);
        while (!Game::LoginCtrl::Instance()->GetLoginState() && last < end)
        {
            std::this_thread::yield();
            const auto now = std::chrono::steady_clock::now();
            LoginBenchFrame(std::chrono::duration<double>(now - last).count());
            last = now;
            ++frames;
        }
        if (!Game::LoginCtrl::Instance()->GetLoginState())
        {
            state.SkipWithError("the login did not finish");
            break;
        }
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    LoginBenchFreshClient();
    Game::AssetSource::Install(nullptr);
    SetWebRequestFactory(nullptr);
    GetPlayerLoopCallbacks().webStreamsUpdate = nullptr;
}
BENCHMARK(BM_LoopbackLogin)->Unit(benchmark::kMicrosecond)->UseRealTime();

size_t LoginBenchKeep(char* data, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

bool LoginBenchReadAll(int fd, uint8_t* to, size_t n)
{
    while (n > 0)
    {
        const ssize_t got = ::recv(fd, to, n, 0);
        if (got <= 0)
            return false;
        to += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

// The same exchanges by hand: a blocking connect, the folder list by libcurl's easy interface (a new
// handle each time, accepting the same encodings), the login frame written and its reply frame read
// on the raw socket.
void BM_LoopbackLoginByHand(benchmark::State& state)
{
    LoginBenchServers& servers = LoginBench();
    if (!servers.ready)
    {
        state.SkipWithError("the test servers did not start");
        return;
    }
    Tools::ByteWriter login;
    login.I32(123).U8(5).U8(0).Str("alice").Str("secret1").U8(1);
    const Tools::Bytes request = Tools::TestGameServer::Frame(1, 71, login);
    const std::string url = servers.content.Url() + "folders.json?t=1";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(servers.game.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string body;
    std::vector<uint8_t> reply;
    for (auto _ : state)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        {
            state.SkipWithError("no connection");
            ::close(fd);
            break;
        }
        body.clear();
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, LoginBenchKeep);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        // The encodings the game's requests accept, so the server answers both alike.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        const CURLcode got = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (got != CURLE_OK || body.find(kLoginBenchFolder) == std::string::npos)
        {
            state.SkipWithError("no folder list");
            ::close(fd);
            break;
        }
        uint8_t header[6];
        bool ok = ::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size()) &&
                  LoginBenchReadAll(fd, header, sizeof header);
        const size_t length = static_cast<size_t>(header[2] | (header[3] << 8));
        if (ok && length >= 6)
        {
            reply.resize(length - 6);
            ok = LoginBenchReadAll(fd, reply.data(), reply.size()) && header[4] == 1 && header[5] == 71 && reply[0] == 1;
        }
        ::close(fd);
        if (!ok)
        {
            state.SkipWithError("no login reply");
            break;
        }
    }
}
BENCHMARK(BM_LoopbackLoginByHand)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
