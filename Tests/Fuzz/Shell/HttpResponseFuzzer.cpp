// Serves any bytes as the whole answer of a web server on 127.0.0.1 (status line, header fields,
// a body with or without a length, chunked or not) to a URL connection, which parses it with its
// limits: the first input byte picks the body limit, the second how the request is made.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/URLConnection.h"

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

int Listener(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    ::listen(fd, 4);
    return fd;
}

// Answers every connection with the bytes until told to stop (a redirect comes back to the same
// server): reads each request head first, as a server does.
void Serve(int listener, std::string answer, const std::atomic<bool>& stop)
{
    while (!stop.load())
    {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        std::string head;
        char buffer[1024];
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (head.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end && !stop.load())
        {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 10) <= 0)
                continue;
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            head.append(buffer, size_t(n));
        }
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint16_t port = 0;
    static const int listener = Listener(port);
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
    std::thread server(Serve, listener, std::string(reinterpret_cast<const char*>(data + 2), size - 2), std::cref(stop));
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
