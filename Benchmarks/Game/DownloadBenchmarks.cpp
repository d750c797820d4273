// Downloading 64 MiB over loopback into a file: libcurl's easy interface writing the file itself,
// the file transfers' worker thread, and the whole downloader (a bundle: temporary file, finishing
// step on the main thread's frames, the file moved into place).

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Assets/PathUtil.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/EngineAssetSource.h"
#include "Game/Loading/FileTransfer.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace
{
namespace fs = std::filesystem;
constexpr size_t kSize = size_t(64) << 20;

struct Setup
{
    LoopbackHttpServer web;
    fs::path folder;
    Setup()
    {
        std::string body(kSize, '\0');
        uint32_t x = 88172645u;
        for (char& c : body)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x);
        }
        web.AddFile("/res/big.bundle", std::move(body));
        folder = fs::temp_directory_path() / ("zorvo-download-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
};

Setup& TheSetup()
{
    static Setup* setup = new Setup();
    return *setup;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, 1, size * count, static_cast<std::FILE*>(file));
}

void BM_PlainCurlToFile(benchmark::State& state)
{
    const std::string url = TheSetup().web.URL("/res/big.bundle");
    const std::string path = (TheSetup().folder / "plain").string();
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        std::fclose(file);
        if (fs::file_size(path) != kSize)
            state.SkipWithError("short download");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_PlainCurlToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileTransferToFile(benchmark::State& state)
{
    const std::string url = TheSetup().web.URL("/res/big.bundle");
    const std::string path = (TheSetup().folder / "transfer").string();
    for (auto _ : state)
    {
        std::shared_ptr<Game::FileTransfer> transfer = Game::FileTransfer::Start(url, path);
        while (!transfer->IsDone())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (transfer->GetState() != Game::FileTransfer::State::Done || fs::file_size(path) != kSize)
            state.SkipWithError("short download");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_FileTransferToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The downloader as a pass drives it: a poll each frame (frames a millisecond apart).
void BM_DownloaderBundle(benchmark::State& state)
{
    BehaviourTest::StartEngine();
    const fs::path persistent = TheSetup().folder / "persistent";
    fs::create_directories(persistent);
    Game::PathUtil::SetFolders((TheSetup().folder / "packaged").string(), persistent.string(), TheSetup().web.URL("/res/"));
    Game::AssetSource::Install(&Game::EngineAssetSource::Shared());
    Game::HttpDownloader& downloader = Game::HttpDownloader::Instance();
    for (auto _ : state)
    {
        bool arrived = false;
        downloader.Enqueue(int32_t(Game::DownloadKind::Bundle), "big", "big",
                           [&](const std::string&, const std::string&, bool) { arrived = true; });
        while (!downloader.Poll())
        {
            BehaviourTest::Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!arrived || fs::file_size(persistent / "big.bundle") != kSize)
            state.SkipWithError("short download");
    }
    Game::AssetSource::Install(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_DownloaderBundle)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

ZORVO_BENCHMARK_MAIN()
