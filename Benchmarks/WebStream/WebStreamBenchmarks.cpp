// Loading a bundle-sized LZMA web stream from memory through the engine's stream (thread, buffers,
// writers into memory files) against liblzma decoding the same stream alone; and a download from the
// loopback server through the engine's web request against a plain libcurl transfer to memory.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <lzma.h>

#include <string>
#include <vector>

#include "Classes/Engine/iPhoneWWW.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/WebStream/WebStream.h"
#include "Runtime/WebStream/WebStreamFormat.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"
#include "Tools/WebStream/WebStreamWriter.h"

namespace
{
std::string Pattern(size_t size, uint32_t seed)
{
    std::string out(size, '\0');
    uint32_t x = seed;
    for (size_t i = 0; i < size; ++i)
    {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<char>((x >> 16) % 23 + 'a');
    }
    return out;
}

// 64 MB of decoded payload in four entries.
const std::string& BundleFile()
{
    static std::string file = [] {
        std::vector<WebStreamEntry> entries;
        for (int i = 0; i < 4; ++i)
            entries.push_back({i == 0 ? "CAB-bench" : "part" + std::to_string(i), Pattern(16u << 20, i + 1)});
        WebStreamOptions options;
        options.preset = 1;
        options.dictionarySize = 8u << 20;
        return BuildWebStream(entries, options);
    }();
    return file;
}

void EnsureFileSystem()
{
    if (GetFileSystemPointer() == nullptr)
        CreateFileSystem();
}

void BM_LzmaDecodeAlone(benchmark::State& state)
{
    const std::string& file = BundleFile();
    WebStreamHeader header;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data());
    ParseWebStreamHeader(header, data, data + file.size());
    const uint8_t* lzma = data + header.headerSize;
    size_t length = file.size() - header.headerSize;
    std::vector<uint8_t> out(262144);
    for (auto _ : state)
    {
        lzma_options_lzma options{};
        options.lc = 3;
        options.lp = 0;
        options.pb = 2;
        options.dict_size = 8u << 20;
        options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        uint64_t size = lzma[5] | (uint64_t(lzma[6]) << 8) | (uint64_t(lzma[7]) << 16) | (uint64_t(lzma[8]) << 24);
        lzma_set_ext_size(options, size);
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&stream, filters) != LZMA_OK)
        {
            state.SkipWithError("decoder");
            break;
        }
        stream.next_in = lzma + 13;
        stream.avail_in = length - 13;
        uint64_t total = 0;
        lzma_ret ret = LZMA_OK;
        while (ret == LZMA_OK)
        {
            stream.next_out = out.data();
            stream.avail_out = out.size();
            ret = lzma_code(&stream, LZMA_RUN);
            total += out.size() - stream.avail_out;
        }
        lzma_end(&stream);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * (64ll << 20));
}
BENCHMARK(BM_LzmaDecodeAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WebStreamLoadFromMemory(benchmark::State& state)
{
    EnsureFileSystem();
    const std::string& file = BundleFile();
    for (auto _ : state)
    {
        WebStream* stream = new WebStream(nullptr, 0, 0, 0);
        stream->Retain();
        const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data());
        // As a download delivers it: 64 KiB per data callback.
        for (size_t offset = 0; offset < file.size(); offset += 65536)
        {
            size_t n = std::min<size_t>(65536, file.size() - offset);
            stream->Feed(data + offset, static_cast<uint32_t>(n), offset + n == file.size());
        }
        stream->WaitUntilProcessed();
        if (stream->HasFailed())
            state.SkipWithError(stream->GetError().c_str());
        stream->Release();
    }
    state.SetBytesProcessed(state.iterations() * (64ll << 20));
}
BENCHMARK(BM_WebStreamLoadFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

LoopbackHttpServer& Server()
{
    static LoopbackHttpServer* server = [] {
        LoopbackHttpServer* s = new LoopbackHttpServer;
        s->AddFile("/big", Pattern(100u << 20, 9));
        return s;
    }();
    return *server;
}

size_t AppendToString(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_PlainCurlDownload(benchmark::State& state)
{
    std::string url = Server().URL("/big");
    for (auto _ : state)
    {
        std::string body;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendToString);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (body.size() != (100u << 20))
            state.SkipWithError("short download");
    }
    state.SetBytesProcessed(state.iterations() * (100ll << 20));
}
BENCHMARK(BM_PlainCurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WebRequestDownload(benchmark::State& state)
{
    InstallWebRequestPlatform();
    std::string url = Server().URL("/big");
    for (auto _ : state)
    {
        WWW* request = CreateWebRequest(url.c_str(), nullptr, -1, {}, false, 0, 0, 0);
        while (!request->IsDone())
            ios::RunLoopRunOnce(0.01);
        if (request->GetReceivedSize() != (100u << 20))
            state.SkipWithError("short download");
        request->Release();
    }
    state.SetBytesProcessed(state.iterations() * (100ll << 20));
}
BENCHMARK(BM_WebRequestDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
