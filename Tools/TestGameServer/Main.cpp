// test-game-server: game servers on 127.0.0.1 for trying the client by hand, each playing a
// scenario file (docs/test-game-server.md), and an HTTP content folder that lists them.
// Without a scenario one server answers the probe, the account login (with a sample account), the
// role creation and the keep-alive echo. With --game the first server plays the game from a state
// file of its own (the game mode, Tools/TestGameServer/Game): the rules of --over first, then the
// game mode, then its scenario's. Every received frame is printed.

#include "Tools/TestGameServer/ContentServer.h"
#include "Tools/TestGameServer/Game/GameMode.h"
#include "Tools/TestGameServer/Scenario.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

Tools::Bytes LoginSuccess()
{
    Tools::ByteWriter w;
    w.U8(1).U16(7).I32(0);
    // The account record.
    w.I32(10001).U8(0).Fixed("Guest", 16).U8(1).U8(2);
    w.U32(500).U32(500).U32(30).U32(0).U32(0);
    w.U8(1).U32(0).U32(0).U8(0).U32(0).U32(0).U32(0).U32(0);
    w.U16(0).U8(1).U32(0).U32(0).U32(0).U32(0).U16(0);
    w.Fixed("", 64).Fixed("", 4);
    w.U16(0);     // flag bytes
    w.U8(0);      // counters
    w.F64(46000); // server time
    w.U16(1).U16(0);
    return Tools::TestGameServer::Frame(1, 71, w);
}

void DefaultReplies(Tools::TestGameServer& server)
{
    server.SetReply(1, 50, {Tools::TestGameServer::Frame(1, 50, Tools::ByteWriter().U16(1))});
    server.SetReply(1, 71, {LoginSuccess()});
    server.SetReply(1, 72, {Tools::TestGameServer::Frame(1, 72, Tools::ByteWriter().U8(1))});
    server.SetReply(1, 86, {LoginSuccess()});
    server.SetReply(1, 51, [](const Tools::ReceivedFrame&) { return std::vector<Tools::Bytes>{}; });
}

int Usage()
{
    std::fprintf(stderr, "usage: test-game-server [--port N] [--scenario FILE]... [--game RULES --state FILE [--over FILE] [--clock-ahead SECONDS]]\n"
                         "                        [--content DIR [--http-port N] [--edition KEY] [--folder NAME] [--rows N]\n"
                         "                        [--notice TEXT]...] [--seconds N]\n");
    return 2;
}

bool Number(const char* text, long lo, long hi, long& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || end == text || v < lo || v > hi)
        return false;
    out = v;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    long port = 15800;
    long httpPort = 0;
    long rows = 20;
    long seconds = 0;
    std::vector<std::string> scenarioFiles;
    std::string content;
    std::string edition = "CN";
    std::string folder = "cn";
    std::vector<std::string> notices;
    std::string gameRules;
    std::string statePath;
    std::string overFile;
    long clockAhead = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue && Number(argv[i + 1], 0, 65535, port))
            ++i;
        else if (arg == "--http-port" && hasValue && Number(argv[i + 1], 0, 65535, httpPort))
            ++i;
        else if (arg == "--rows" && hasValue && Number(argv[i + 1], 0, 100000, rows))
            ++i;
        else if (arg == "--seconds" && hasValue && Number(argv[i + 1], 0, 86400, seconds))
            ++i;
        else if (arg == "--scenario" && hasValue)
            scenarioFiles.push_back(argv[++i]);
        else if (arg == "--content" && hasValue)
            content = argv[++i];
        else if (arg == "--edition" && hasValue)
            edition = argv[++i];
        else if (arg == "--folder" && hasValue)
            folder = argv[++i];
        else if (arg == "--notice" && hasValue)
            notices.push_back(argv[++i]);
        else if (arg == "--game" && hasValue)
            gameRules = argv[++i];
        else if (arg == "--state" && hasValue)
            statePath = argv[++i];
        else if (arg == "--over" && hasValue)
            overFile = argv[++i];
        else if (arg == "--clock-ahead" && hasValue && Number(argv[i + 1], 0, 366L * 86400, clockAhead))
            ++i;
        else
            return Usage();
    }
    if (gameRules.empty() != statePath.empty() || ((!overFile.empty() || clockAhead != 0) && gameRules.empty()))
        return Usage();

    // The game mode plays on the first server, its scenario (if any) as the fallback.
    Tools::Game::GameMode game;
    Tools::Scenario over;
    if (!gameRules.empty())
    {
        std::string error;
        if (!game.Open(gameRules, statePath, error))
        {
            std::fprintf(stderr, "test-game-server: %s\n", error.c_str());
            return 1;
        }
        if (!overFile.empty() && !Tools::Scenario::Load(overFile, over, error))
        {
            std::fprintf(stderr, "test-game-server: %s: %s\n", overFile.c_str(), error.c_str());
            return 1;
        }
        // The state's clock moved on as if the server had been down so long (a test's hours in a moment).
        if (clockAhead != 0)
            game.AdvanceClock(static_cast<double>(clockAhead));
        std::printf("game mode: %s, state in %s\n", gameRules.c_str(), statePath.c_str());
    }

    // One server per scenario; the first listens on --port, the others on any free port.
    // A social scenario's voice store lives in the content folder, which the HTTP side serves: its
    // scenario is put on the server once that side listens.
    std::vector<std::unique_ptr<Tools::TestGameServer>> servers;
    std::vector<Tools::Scenario> scenarios;
    const size_t count = scenarioFiles.empty() ? 1 : scenarioFiles.size();
    for (size_t i = 0; i < count; ++i)
    {
        auto server = std::make_unique<Tools::TestGameServer>();
        if (scenarioFiles.empty() && gameRules.empty())
            DefaultReplies(*server);
        else if (scenarioFiles.empty())
        {
            game.RefuseUnmodelled(true);
            game.Install(*server, overFile.empty() ? nullptr : &over, nullptr, {});
        }
        else
        {
            Tools::Scenario scenario;
            std::string error;
            if (!Tools::Scenario::Load(scenarioFiles[i], scenario, error))
            {
                std::fprintf(stderr, "test-game-server: %s: %s\n", scenarioFiles[i].c_str(), error.c_str());
                return 1;
            }
            if (i == 0 && !gameRules.empty())
                game.Install(*server, overFile.empty() ? nullptr : &over, &scenario, {});
            else if (!scenario.social || content.empty())
                Tools::ApplyScenario(*server, scenario);
            scenarios.push_back(std::move(scenario));
        }
        const uint16_t want = i == 0 ? static_cast<uint16_t>(port) : 0;
        if (!server->Start(want))
        {
            std::fprintf(stderr, "test-game-server: cannot listen on 127.0.0.1:%u\n", want);
            return 1;
        }
        std::printf("server %zu listening on 127.0.0.1:%u\n", i + 1, server->Port());
        servers.push_back(std::move(server));
    }

    Tools::ContentServer http;
    if (!content.empty())
    {
        std::vector<std::string> hosts;
        for (const auto& s : servers)
            hosts.push_back("127.0.0.1:" + std::to_string(s->Port()));
        if (!Tools::WriteContentFolder(content, edition, folder, hosts, static_cast<int>(rows), std::cerr, notices))
            return 1;
        if (!http.Start(content, static_cast<uint16_t>(httpPort)))
        {
            std::fprintf(stderr, "test-game-server: cannot serve %s on 127.0.0.1\n", content.c_str());
            return 1;
        }
        std::printf("content at %s\n", http.Url().c_str());
        // The game mode's players fetch each other's voice clips from this side.
        if (!gameRules.empty())
            game.ServeVoices(http);
        Tools::SocialOptions social;
        social.voiceFolder = content;
        social.voiceHost = "127.0.0.1:" + std::to_string(http.Port());
        for (size_t i = 0; i < scenarios.size(); ++i)
            if (scenarios[i].social && (i != 0 || gameRules.empty()))
                Tools::ApplyScenario(*servers[i], scenarios[i], social);
    }
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::vector<size_t> shown(servers.size(), 0);
    const auto started = std::chrono::steady_clock::now();
    while (!gStop)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (size_t s = 0; s < servers.size(); ++s)
        {
            const auto frames = servers[s]->Received();
            for (; shown[s] < frames.size(); ++shown[s])
                std::printf("server %zu connection %d: (%u,%u) %zu bytes%s\n", s + 1, frames[shown[s]].connection,
                            frames[shown[s]].main, frames[shown[s]].sub, frames[shown[s]].payload.size(),
                            frames[shown[s]].taken ? "" : ", which no rule answers");
        }
        for (const std::string& line : game.TakeLog())
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (seconds > 0 && std::chrono::steady_clock::now() - started >= std::chrono::seconds(seconds))
            break;
    }
    http.Stop();
    for (auto& s : servers)
        s->Stop();
    game.Close();
    return 0;
}
