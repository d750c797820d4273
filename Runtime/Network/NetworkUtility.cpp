#include "Runtime/Network/NetworkUtility.h"

#include <ctime>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "Platform/Net/NetPeer.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// A public documentation-range address: it selects the default route, nothing is sent to it.
std::string& ProbeTarget()
{
    static std::string target = "198.51.100.1";
    return target;
}

std::string FirstInterfaceAddressOr(const char* fallback)
{
    char slots[10][16];
    if (GetInterfaceAddresses(slots) > 0)
        return slots[0];
    return fallback;
}

int64_t ClockMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

void SetLocalAddressProbeTarget(const std::string& dottedAddress) { ProbeTarget() = dottedAddress; }
const std::string& GetLocalAddressProbeTarget() { return ProbeTarget(); }

std::string GetLocalIP()
{
    std::string result = "0.0.0.0";
    const int socketFD = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    // Descriptor 0 is a valid descriptor; only a negative one means failure.
    if (socketFD < 0)
    {
        perror("GetLocalIP: Error setting socket");
        return result;
    }
    sockaddr_in probe = {};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    inet_pton(AF_INET, ProbeTarget().c_str(), &probe.sin_addr);
    if (connect(socketFD, reinterpret_cast<sockaddr*>(&probe), sizeof(probe)) != 0)
    {
        perror("GetLocalIP: Error during connect");
        close(socketFD);
        return FirstInterfaceAddressOr(result.c_str());
    }
    sockaddr_in local = {};
    socklen_t length = sizeof(local);
    if (getsockname(socketFD, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        perror("GetLocalIP: Error using getsockname");
        close(socketFD);
        return FirstInterfaceAddressOr(result.c_str());
    }
    close(socketFD);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text));
    return text;
}

int GetInterfaceAddresses(char (&slots)[10][16])
{
    std::memset(slots, 0, sizeof(slots));
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        perror("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = list; entry != nullptr && count < 10; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, slots[count], sizeof(slots[count])) == nullptr)
        {
            ConsolePrintf("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        if (std::strcmp(slots[count], "127.0.0.1") == 0)
        {
            std::memset(slots[count], 0, sizeof(slots[count]));
            continue;
        }
        ++count;
    }
    freeifaddrs(list);
    return count;
}

void ResolveHostAddress(SystemAddress& address, const char* hostName, const char* errorText)
{
    if (address.binaryAddress != 0)
        return;
    if (hostName != nullptr && address.SetBinaryAddress(hostName))
        return;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (hostName != nullptr && getaddrinfo(hostName, nullptr, &hints, &found) == 0 && found != nullptr)
    {
        address.binaryAddress = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(found);
        return;
    }
    if (errorText != nullptr)
        ErrorString(errorText);
}

uint16_t InternetChecksum(const uint8_t* bytes, size_t length)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
    {
        uint16_t word;
        std::memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (i < length)
        sum += bytes[i];
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

// ---- PingTime ---------------------------------------------------------------------------------------------

void PingTime::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

std::string PingTime::GetAddress()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Address;
}
int PingTime::GetTime()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Time;
}
bool PingTime::IsDone()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Done;
}
void PingTime::SetTime(int time)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Time = time;
}
void PingTime::SetDone(bool done)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Done = done;
}

void* RunPing(void* userData)
{
    PingTime* ping = static_cast<PingTime*>(userData);
    ping->SetTime(-1);
    ping->SetDone(false);
    const std::string address = ping->GetAddress();
    auto finish = [ping]() -> void* {
        ping->Release();
        return nullptr;
    };
    if (address.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        return finish();
    }
    const int socketFD = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (socketFD < 0)
    {
        perror("Ping: Error creating socket");
        return finish();
    }
    timeval timeout = {1, 0};
    if (setsockopt(socketFD, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        perror("Ping: Error setting socket options");
        close(socketFD);
        return finish();
    }
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    if (connect(socketFD, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0)
    {
        perror("Ping: Error during connect");
        close(socketFD);
        return finish();
    }
    uint8_t packet[64] = {};
    packet[0] = 8;
    std::memset(packet + 8, 'X', 55);
    const uint16_t checksum = InternetChecksum(packet, sizeof(packet));
    std::memcpy(packet + 2, &checksum, 2);
    const int64_t start = ClockMilliseconds();
    if (send(socketFD, packet, sizeof(packet), 0) != ssize_t(sizeof(packet)))
    {
        perror("Ping: Error sending ICMP packet");
        close(socketFD);
        return finish();
    }
    uint8_t reply[64];
    const ssize_t received = recv(socketFD, reply, sizeof(reply), 0);
    int elapsed = -1;
    if (received < 0)
        perror("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
    {
        ConsolePrintf("Ping: Nothing to receive\n");
        close(socketFD);
        return finish();
    }
    else
        elapsed = int(ClockMilliseconds() - start);
    if (close(socketFD) != 0)
        perror("Ping: Error closing socket");
    ping->SetTime(elapsed);
    ping->SetDone(true);
    return finish();
}

namespace
{
int64_t (*gNetworkWallClock)() = nullptr;
} // namespace

int64_t NetworkWallClockSeconds() { return gNetworkWallClock != nullptr ? gNetworkWallClock() : int64_t(std::time(nullptr)); }

void SetNetworkWallClock(int64_t (*source)()) { gNetworkWallClock = source; }
