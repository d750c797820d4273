#pragma once
// A web server on 127.0.0.1 for the harnesses of web clients: it answers every connection with the
// same bytes, whatever they are, after reading the request's head (a redirect comes back to it).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace FuzzWeb
{
// A listening socket on a free loopback port.
inline int Listener(uint16_t& port)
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

// Answers every connection with the bytes until told to stop.
inline void Serve(int listener, std::string answer, const std::atomic<bool>& stop)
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
} // namespace FuzzWeb
