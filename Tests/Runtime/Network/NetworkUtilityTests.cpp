#include <gtest/gtest.h>

#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "Platform/Net/NetPeer.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Tests/Support/LogCapture.h"

// The probe only picks the route; towards the loopback the local address is the loopback's.
TEST(NetworkUtility, LocalAddressFollowsTheProbeRoute)
{
    const std::string saved = GetLocalAddressProbeTarget();
    SetLocalAddressProbeTarget("127.0.0.1");
    EXPECT_EQ(GetLocalIP(), "127.0.0.1");
    SetLocalAddressProbeTarget(saved);

    char slots[10][16];
    const int count = GetInterfaceAddresses(slots);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, 10);
    for (int i = 0; i < count; ++i)
        EXPECT_STRNE(slots[i], "127.0.0.1");
}

TEST(NetworkUtility, InternetChecksumMakesTheSumComplete)
{
    for (size_t length : {size_t(0), size_t(1), size_t(7), size_t(64)})
    {
        std::vector<uint8_t> bytes(length + 2, 0);
        for (size_t i = 2; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 37 + 5);
        const uint16_t checksum = InternetChecksum(bytes.data(), bytes.size());
        std::memcpy(bytes.data(), &checksum, 2);
        // With its checksum in place, a block sums to all ones: its checksum is 0.
        EXPECT_EQ(InternetChecksum(bytes.data(), bytes.size()), 0) << length;
    }
    const uint8_t odd[] = {0x01};
    EXPECT_EQ(InternetChecksum(odd, 1), uint16_t(~0x0001));
}

TEST(NetworkUtility, HostResolutionOnlyFillsAnEmptyAddress)
{
    SystemAddress address;
    address.binaryAddress = 0;
    ResolveHostAddress(address, "localhost", "cannot resolve");
    EXPECT_EQ(address.ToString().substr(0, 9), "127.0.0.1");
    SystemAddress kept = SystemAddress::FromText("127.0.0.2", 1);
    ResolveHostAddress(kept, "127.0.0.3", "cannot resolve");
    EXPECT_EQ(kept.ToString(), "127.0.0.2:1");
}

// One echo to the loopback, where the system lets unprivileged programs ping.
TEST(NetworkUtility, PingTheLoopback)
{
    {
        LogCapture log;
        PingTime* empty = new PingTime("");
        empty->Retain();
        RunPing(empty);
        EXPECT_TRUE(log.Contains("No IP present in PingTime structure."));
        EXPECT_FALSE(empty->IsDone());
        empty->Release();
    }
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (probe < 0)
        GTEST_SKIP() << "the system refuses ICMP datagram sockets";
    close(probe);
    PingTime* ping = new PingTime("127.0.0.1");
    ping->Retain();
    RunPing(ping);
    EXPECT_TRUE(ping->IsDone());
    EXPECT_GE(ping->GetTime(), 0);
    ping->Release();
}
