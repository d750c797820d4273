#pragma once
// The client side of address-translation punch-through. Both ends keep a connection to a
// facilitator; a client asks it to open a path to a target peer named by its GUID, and the
// facilitator answers with the target's outside address (or says the target is not connected to
// it). The client turns those answers into the result packets its owner acts on: 74 (succeeded,
// sent by the target's address, byte 1 the initiator flag) and 73 (failed, first payload bit the
// initiator flag); 69 from the facilitator passes through unchanged.
//
// Wire form of the exchange with the facilitator:
//   request (client to facilitator):  64, target GUID (64 bits big-endian)
//   open at (facilitator to client):  65, target GUID (64 bits big-endian), target address (wire form)

#include <cstdint>

#include "Platform/Net/NetPeer.h"

enum NatPunchthroughMessageID : uint8_t
{
    kNetNatPunchthroughRequest = 64,
    kNetNatOpenAt = 65,
    kNetNatTargetNotConnected = 69,
    kNetNatPunchthroughFailed = 73,
    kNetNatPunchthroughSucceeded = 74,
};

class NatPunchthroughClient
{
public:
    // Sends the request for the target to the facilitator; false when it could not be sent.
    bool OpenNat(NetPeer& peer, uint64_t targetGuid, const SystemAddress& facilitator);
    // Rewrites a facilitator's answer to a pending request into its result packet. Answers from any
    // other sender, or about a target not asked for, are left as they are. True when rewritten.
    bool TranslateAnswer(NetPacket& packet);
    bool IsPending() const { return m_Pending; }
    void Reset() { m_Pending = false; }

private:
    bool m_Pending = false;
    uint64_t m_Target = 0;
    SystemAddress m_Facilitator;
};
