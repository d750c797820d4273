#pragma once
// Small network utilities of the legacy networking layer: the device's own IPv4 address, the
// interface address list, host resolution, the Internet checksum and one ICMP echo measurement.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

struct SystemAddress;

// The address GetLocalIP connects a UDP socket to (port 80) to learn the route's local address; no
// packet is sent. A setting: tests and the sample use 127.0.0.1.
void SetLocalAddressProbeTarget(const std::string& dottedAddress);
const std::string& GetLocalAddressProbeTarget();

std::string GetLocalIP();
// Whole seconds of the wall clock, which the address-translation and connection-test waits count in.
// Tests set another source (null: the system clock).
int64_t NetworkWallClockSeconds();
void SetNetworkWallClock(int64_t (*source)());
// Up to 10 dotted addresses of the interfaces that are up, IPv4 and not the loopback, in slots of 16
// characters; answers how many were stored.
int GetInterfaceAddresses(char (&slots)[10][16]);
// Fills the address from the host name once (only while its IPv4 word is 0); logs the error text
// (when there is one) when the name cannot be resolved.
void ResolveHostAddress(SystemAddress& address, const char* hostName, const char* errorText);
// RFC 1071.
uint16_t InternetChecksum(const uint8_t* bytes, size_t length);

// One ICMP echo measurement, shared between the ping thread and its owner.
class PingTime
{
public:
    explicit PingTime(const std::string& address) : m_Address(address) {}
    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();
    std::string GetAddress();
    int GetTime();
    bool IsDone();
    void SetTime(int time);
    void SetDone(bool done);

private:
    ~PingTime() = default;
    std::mutex m_Mutex;
    int m_Time = -1;
    bool m_Done = false;
    std::string m_Address;
    std::atomic<int> m_ReferenceCount{1};
};

// The ping thread's body: one echo to the record's address, time-out 1 second; consumes one
// reference of the record.
void* RunPing(void* pingTime);
