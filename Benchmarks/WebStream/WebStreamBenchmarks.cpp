// Loading a bundle-sized LZMA web stream from memory through the engine's stream (thread, buffers,
// writers into memory files) against liblzma decoding the same stream alone; and a download from the
// loopback server through the engine's web request against a plain libcurl transfer to memory.
#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <lzma.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Engine/iPhoneWWW.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/WebStream/WebStream.h"
#include "Runtime/WebStream/WebStreamFormat.h"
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

// Serves one file on 127.0.0.1 to every connection, one connection at a time.
class FileServer
{
public:
    explicit FileServer(std::string body) : m_Body(std::move(body))
    {
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        listen(m_Listen, 8);
        m_Thread = std::thread([this] { Run(); });
        m_Thread.detach();
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/big"; }

private:
    void Run()
    {
        for (;;)
        {
            int client = accept(m_Listen, nullptr, nullptr);
            if (client < 0)
                return;
            // Read the request head up to its blank line.
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos)
            {
                ssize_t n = recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                head.append(buffer, static_cast<size_t>(n));
            }
            std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                   std::to_string(m_Body.size()) + "\r\nConnection: close\r\n\r\n";
            send(client, response.data(), response.size(), MSG_NOSIGNAL);
            size_t sent = 0;
            while (sent < m_Body.size())
            {
                ssize_t n = send(client, m_Body.data() + sent, m_Body.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            close(client);
        }
    }

    std::string m_Body;
    int m_Listen = -1;
    int m_Port = 0;
    std::thread m_Thread;
};

FileServer& Server()
{
    static FileServer* server = new FileServer(Pattern(100u << 20, 9));
    return *server;
}

size_t AppendToString(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_PlainCurlDownload(benchmark::State& state)
{
    std::string url = Server().URL();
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
    std::string url = Server().URL();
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

ZORVO_BENCHMARK_MAIN()
