// Serves any bytes as the whole answer of a web server on 127.0.0.1 (status line, header fields,
// a body with or without a length, chunked or not) to a URL connection, which parses it with its
// limits: the first input byte picks the body limit, the second how the request is made.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/URLConnection.h"
#include "Tests/Fuzz/Shell/AnswerServer.h"

namespace
{
struct Collector : ios::URLConnectionDelegate
{
    bool done = false;
    size_t received = 0;
    void DidReceiveResponse(ios::URLConnection&, const ios::URLResponse& r) override
    {
        for (const auto& h : r.headers)
            received += h.first.size() + h.second.size();
    }
    void DidReceiveData(ios::URLConnection&, const uint8_t*, size_t length) override { received += length; }
    void DidFail(ios::URLConnection&, const std::string&) override { done = true; }
    void DidFinishLoading(ios::URLConnection&) override { done = true; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint16_t port = 0;
    static const int listener = FuzzWeb::Listener(port);
    if (size < 2)
        return 0;
    static const int64_t kLimits[] = {-1, 0, 16, 1000, 1 << 20};
    ios::URLRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/fuzz";
    request.maxBodyLength = kLimits[data[0] % 5];
    request.method = (data[1] & 1) ? "POST" : (data[1] & 2) ? "HEAD" : "GET";
    if (request.method == "POST")
        request.body.assign(4, 'x');
    std::atomic<bool> stop{false};
    std::thread server(FuzzWeb::Serve, listener, std::string(reinterpret_cast<const char*>(data + 2), size - 2), std::cref(stop));
    auto collector = std::make_shared<Collector>();
    auto connection = ios::URLConnection::Start(request, collector);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!collector->done && std::chrono::steady_clock::now() < end)
        ios::RunLoopRunOnce(0.01);
    connection->Cancel();
    stop = true;
    server.join();
    if (request.maxBodyLength >= 0 && collector->received > size_t(request.maxBodyLength) + size)
        __builtin_trap(); // far more arrived than the limit lets through
    return 0;
}
