// The game's own web clients over any answer of a web server on 127.0.0.1: the first byte picks the
// client (even: the text POST of the packet helpers, odd: a file transfer) and the answer limit of
// the POST; the rest is the server's whole answer. The POST hands back the body within its limit or
// a failure text; a transfer ends (done, failed with its reason) within its stall time, and a done
// transfer's file holds what it counted.
#include "Game/Loading/FileTransfer.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Fuzz/Shell/AnswerServer.h"
#include "Tests/Support/TestFolders.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

namespace
{
[[noreturn]] void Broken(const char* what, long long value)
{
    std::fprintf(stderr, "GameHttpFuzzer: %s (%lld)\n", what, value);
    std::abort();
}

void PostOnce(const std::string& url, uint8_t pick)
{
    static const int64_t kLimits[] = {16, 1000, 1 << 20};
    const int64_t limit = kLimits[(pick >> 1) % 3];
    Game::PacketIO::SetPostAnswerLimit(limit);
    Game::PacketIO::SetPostTimeoutMs(2000);
    System::Ref<System::String> answer =
        Game::PacketIO::PostText(System::String::New(url), System::String::New("fuzz=1&text=abc"));
    if (answer.Get() == nullptr)
        Broken("the POST handed back no text", 0);
    // The body, or one of the failure texts (none longer than 200 units).
    if (answer->Length() > limit && answer->Length() > 200)
        Broken("the POST's answer passed its limit", answer->Length());
}

void TransferOnce(const std::string& url, const std::string& folder)
{
    const std::string path = folder + "/answer.download";
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::shared_ptr<Game::FileTransfer> transfer = Game::FileTransfer::Start(url, path);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (!transfer->IsDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!transfer->IsDone())
        Broken("a transfer outlived its stall time", transfer->ReceivedBytes());
    if (transfer->GetState() == Game::FileTransfer::State::Failed && transfer->Error().empty())
        Broken("a transfer failed without a reason", 0);
    if (transfer->GetState() == Game::FileTransfer::State::Done)
    {
        const auto onDisk = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
        if (static_cast<int64_t>(onDisk) != transfer->ReceivedBytes())
            Broken("a done transfer's file differs from its count", static_cast<long long>(onDisk));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint16_t port = 0;
    static const int listener = FuzzWeb::Listener(port);
    static const std::string folder = [] {
        std::string pattern = TestFolderPattern("zorvo-game-http-fuzz");
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        Game::FileTransfer::SetStallTimeoutSeconds(2);
        return pattern;
    }();
    if (size < 1)
        return 0;
    std::atomic<bool> stop{false};
    std::thread server(FuzzWeb::Serve, listener, std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                       std::cref(stop));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/fuzz";
    try
    {
        if (data[0] & 1)
            TransferOnce(url, folder);
        else
            PostOnce(url, data[0]);
    }
    catch (const System::ManagedException&)
    {
        // A managed error is the POST's refusal of an argument; none is passed here.
        Broken("the POST raised", 0);
    }
    stop = true;
    server.join();
    return 0;
}

#ifdef GAME_HTTP_SEEDS
// The seed writer: answers of the shapes the game's servers give, for each client.
#include <fstream>

int main(int argc, char** argv)
{
    const std::string folder = SeedFiles::FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    const std::pair<const char*, std::string> answers[] = {
        {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nContent-Type: text/plain\r\n\r\nresult=1&ok"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nresult\r\n3\r\n=ok\r\n0\r\n\r\n"},
        {"unsized", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nan answer without a length"},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: /fuzz\r\nContent-Length: 0\r\n\r\n"},
        {"missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"},
        {"short", "HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n\r\ncut short"},
        {"huge", "HTTP/1.1 200 OK\r\nContent-Length: 40000000000\r\n\r\nabc"},
        {"scheme", "HTTP/1.1 301 Moved\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n"},
    };
    bool ok = true;
    for (const auto& [name, answer] : answers)
        for (const char pick : {'\x00', '\x01', '\x04'})
        {
            std::ofstream out(folder + "/" + name + "-" + std::to_string(int(pick)), std::ios::binary);
            out.put(pick);
            out << answer;
            ok = ok && out.good();
        }
    return ok ? 0 : 1;
}
#endif
