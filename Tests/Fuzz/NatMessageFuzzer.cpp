// The legacy network layer's address-translation messages: the input is a run of steps, each a
// control byte, a length byte and that many bytes. Control 0 asks the facilitator for the target
// the bytes name, 1 and 2 hand the bytes in as a message from the facilitator or from another
// sender, 3 takes the finished punches' results. Every punch stays on loopback: the address a
// message names is replaced by a socket of this program (one that listens or one that refuses, as
// the port's low bit chooses) before the client reads it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "Platform/Net/NatPunchthroughClient.h"

namespace
{
// A peer that takes every send; the client only sends its request through it.
class SendingPeer final : public NetPeer
{
public:
    bool Startup(uint16_t, uint16_t) override { return true; }
    bool IsActive() const override { return true; }
    bool Connect(const char*, uint16_t, const std::string&) override { return false; }
    void Shutdown(int, int, int) override {}
    bool Send(const uint8_t*, size_t length, int, int, int, const SystemAddress&, bool) override { return length > 0; }
    NetPacket* Receive() override { return nullptr; }
    void DeallocatePacket(NetPacket*) override {}
    void CloseConnection(const SystemAddress&, bool, int, int) override {}
    SystemAddress GetInternalID() const override { return SystemAddress(); }
    void SetIncomingPassword(const std::string&) override {}
    std::string GetIncomingPassword() const override { return {}; }
    void DisableSecurity() override {}
    void SetOccasionalPing(bool) override {}
    bool IsConnectedTo(const SystemAddress&) const override { return false; }
};

// A loopback socket bound to a free port; listening or not.
int LoopbackSocket(bool listening, uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(at);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 || (listening && ::listen(fd, 64) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) != 0)
        std::abort();
    port = ntohs(at.sin_port);
    return fd;
}

void CheckResult(const NetPacket& result)
{
    if (result.data.size() != 2 ||
        (result.data[0] != kNetNatPunchthroughSucceeded && result.data[0] != kNetNatPunchthroughFailed))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint16_t openPort = 0, closedPort = 0;
    static const int listening = LoopbackSocket(true, openPort);
    static const int refusing = LoopbackSocket(false, closedPort);
    (void)refusing;
    static SendingPeer peer;
    SystemAddress facilitator;
    facilitator.binaryAddress = htonl(INADDR_LOOPBACK);
    facilitator.port = 61000;
    SystemAddress other = facilitator;
    other.port = 61001;

    NatPunchthroughClient client;
    NetPacket result;
    size_t at = 0;
    while (at + 2 <= size)
    {
        const uint8_t control = data[at] & 3;
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        NetPacket packet;
        packet.data.assign(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        if (control == 0)
        {
            uint64_t target = 0;
            for (size_t i = 0; i < std::min<size_t>(length, 8); ++i)
                target = target << 8 | packet.data[i];
            client.OpenNat(peer, target, facilitator);
            continue;
        }
        if (control == 3)
        {
            while (client.PollResult(result))
                CheckResult(result);
            continue;
        }
        // The address follows the message byte and the 64-bit GUID: four complemented address bytes
        // and the port, big-endian.
        if (packet.data.size() >= 15)
        {
            const uint32_t loopback = ~htonl(INADDR_LOOPBACK);
            std::copy_n(reinterpret_cast<const uint8_t*>(&loopback), 4, packet.data.begin() + 9);
            const uint16_t port = (packet.data[14] & 1) != 0 ? openPort : closedPort;
            packet.data[13] = uint8_t(port >> 8);
            packet.data[14] = uint8_t(port);
        }
        packet.systemAddress = control == 1 ? facilitator : other;
        client.TakeFacilitatorMessage(packet, facilitator);
    }
    // Loopback punches end within moments; none is left running into the next input.
    for (int i = 0; i < 200 && client.IsPunching(); ++i)
    {
        while (client.PollResult(result))
            CheckResult(result);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    while (client.PollResult(result))
        CheckResult(result);
    client.Reset();
    // Connections the listening socket took are closed again.
    for (int fd; (fd = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
        ::close(fd);
    return 0;
}

#ifdef NAT_MESSAGE_SEEDS
// The seed writer: the facilitator's side of the exchange written with the network layer's own
// stream and address writers (as the client's request is), in the harness's steps: a request
// answered with an address that listens and one that refuses, an announcement of a client punching
// in, the target not connected, an answer about another target, an answer not asked for, one from
// another sender and answers cut inside the GUID and the address.
#include "Platform/Net/BitStream.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <arpa/inet.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr uint64_t kTarget = 0x0102030405060708ull;

std::vector<uint8_t> Message(uint8_t id, uint64_t guid, uint16_t port, bool withAddress = true)
{
    BitStream stream;
    stream.Write(id);
    stream.WriteBigEndian64(guid);
    if (withAddress)
    {
        SystemAddress address;
        address.binaryAddress = htonl(INADDR_LOOPBACK);
        address.port = port;
        WriteSystemAddress(stream, address);
    }
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// A step: control 0 asks for a target, 1 a message from the facilitator, 2 one from another sender,
// 3 takes the results.
void Step(std::vector<uint8_t>& out, uint8_t control, const std::vector<uint8_t>& bytes)
{
    out.push_back(control);
    out.push_back(static_cast<uint8_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> Ask(uint64_t target)
{
    std::vector<uint8_t> bytes;
    for (int i = 7; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(target >> (8 * i)));
    return bytes;
}

bool WriteSeeds(const std::string& folder)
{
    // Odd ports stand for a listening address, even ones for a refusing one (the harness's choice).
    const std::vector<uint8_t> open = Message(kNetNatOpenAt, kTarget, 61003);
    const std::vector<uint8_t> cutAddress(open.begin(), open.begin() + 12);
    const std::vector<uint8_t> cutGuid(open.begin(), open.begin() + 5);
    struct Seed
    {
        const char* name;
        std::vector<std::pair<uint8_t, std::vector<uint8_t>>> steps;
    };
    const Seed seeds[] = {
        {"answered-open", {{0, Ask(kTarget)}, {1, open}, {3, {}}}},
        {"answered-refused", {{0, Ask(kTarget)}, {1, Message(kNetNatOpenAt, kTarget, 61002)}, {3, {}}}},
        {"incoming", {{1, Message(kNetNatIncomingAttempt, 0x99, 61005)}, {3, {}}}},
        {"incoming-and-answer", {{0, Ask(kTarget)}, {1, Message(kNetNatIncomingAttempt, 0x42, 61004)}, {1, open}, {3, {}}}},
        {"not-connected", {{0, Ask(kTarget)}, {1, Message(kNetNatTargetNotConnected, kTarget, 0, false)}, {3, {}}}},
        {"other-target", {{0, Ask(kTarget)}, {1, Message(kNetNatOpenAt, kTarget + 1, 61003)}, {1, open}}},
        {"not-asked", {{1, open}, {3, {}}}},
        {"other-sender", {{0, Ask(kTarget)}, {2, open}, {2, Message(kNetNatIncomingAttempt, 7, 61003)}, {3, {}}}},
        {"cut", {{0, Ask(kTarget)}, {1, cutGuid}, {1, cutAddress}, {3, {}}, {0, Ask(kTarget)}, {1, open}}},
        {"asked-twice", {{0, Ask(kTarget)}, {0, Ask(kTarget + 1)}, {1, open}, {1, Message(kNetNatOpenAt, kTarget + 1, 61002)}, {3, {}}}},
    };
    for (const Seed& seed : seeds)
    {
        std::vector<uint8_t> bytes;
        for (const auto& [control, message] : seed.steps)
            Step(bytes, control, message);
        if (!SeedFiles::Write(folder, seed.name, bytes))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    return SeedFiles::Main(argc, argv, &WriteSeeds);
}
#endif
