#pragma once
// Address-translation punch-through over TCP. Both ends keep a connection to a facilitator; a
// client asks it to open a path to a target peer named by its GUID. The facilitator answers the
// client with the target's outside address and announces the client (with its outside address) to
// the target. Each side then punches: it opens a TCP connection towards the other's address, which
// opens the mapping of its own router for that address, and closes it again once it is established
// (the real connection follows). The outcome becomes the result packet the owner acts on:
//   74 (succeeded): from the other side's address, byte 1 the initiator flag;
//   73 (failed): the first payload bit the initiator flag, the other side's GUID on the packet.
// 69 from the facilitator (the target is not connected to it) passes through unchanged.
//
// Wire form of the exchange with the facilitator:
//   request (client to facilitator):     64, target GUID (64 bits big-endian)
//   open at (facilitator to client):     65, target GUID (64 bits big-endian), target address (wire form)
//   incoming (facilitator to target):    66, client GUID (64 bits big-endian), client address (wire form)

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "Platform/Net/NetPeer.h"

enum NatPunchthroughMessageID : uint8_t
{
    kNetNatPunchthroughRequest = 64,
    kNetNatOpenAt = 65,
    kNetNatIncomingAttempt = 66,
    kNetNatTargetNotConnected = 69,
    kNetNatPunchthroughFailed = 73,
    kNetNatPunchthroughSucceeded = 74,
};

class NatPunchthroughClient
{
public:
    NatPunchthroughClient() = default;
    ~NatPunchthroughClient();
    NatPunchthroughClient(const NatPunchthroughClient&) = delete;
    NatPunchthroughClient& operator=(const NatPunchthroughClient&) = delete;

    // Sends the request for the target to the facilitator; false when it could not be sent.
    bool OpenNat(NetPeer& peer, uint64_t targetGuid, const SystemAddress& facilitator);
    // Takes the facilitator's answer to the pending request (65) or its announcement of a client
    // punching towards this peer (66), and starts the punch. Messages from any other sender, and
    // answers about a target not asked for, are left alone. True when the packet was taken.
    bool TakeFacilitatorMessage(const NetPacket& packet, const SystemAddress& facilitator);
    // Advances the punches; true with the next finished punch's result packet.
    bool PollResult(NetPacket& result);
    bool IsPending() const { return m_Pending; }
    bool IsPunching() const { return !m_Punches.empty(); }
    // Forgets the request, the running punches and the results not yet taken.
    void Reset();

    // How long a punch may take before it counts as failed.
    static constexpr std::chrono::milliseconds kPunchTimeout{5000};

private:
    struct Punch
    {
        int fd = -1;
        SystemAddress target;
        uint64_t guid = 0;
        bool initiator = false;
        std::chrono::steady_clock::time_point deadline;
    };
    void StartPunch(const SystemAddress& target, uint64_t guid, bool initiator);
    void Finish(const Punch& punch, bool reached);

    bool m_Pending = false;
    uint64_t m_Target = 0;
    SystemAddress m_Facilitator;
    NetVector<Punch> m_Punches;
    NetDeque<NetPacket> m_Results;
};
