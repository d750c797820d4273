#include "Platform/Net/NatPunchthroughClient.h"

#include "Platform/Net/BitStream.h"

namespace
{
constexpr int kNatHighPriority = 1;
constexpr int kNatReliableOrdered = 3;
} // namespace

bool NatPunchthroughClient::OpenNat(NetPeer& peer, uint64_t targetGuid, const SystemAddress& facilitator)
{
    BitStream request;
    request.Write(uint8_t(kNetNatPunchthroughRequest));
    request.WriteBigEndian64(targetGuid);
    if (!peer.Send(request.GetData(), request.GetNumberOfBytesUsed(), kNatHighPriority, kNatReliableOrdered, 0, facilitator,
                   false))
        return false;
    m_Pending = true;
    m_Target = targetGuid;
    m_Facilitator = facilitator;
    return true;
}

bool NatPunchthroughClient::TranslateAnswer(NetPacket& packet)
{
    if (!m_Pending || packet.systemAddress != m_Facilitator || packet.data.empty() || packet.data[0] != kNetNatOpenAt)
        return false;
    BitStream stream(packet.data.data(), packet.data.size());
    stream.IgnoreBits(8);
    uint64_t target = 0;
    if (!stream.ReadBigEndian64(target) || target != m_Target)
        return false;
    m_Pending = false;
    SystemAddress address;
    packet.guid = target;
    if (!ReadSystemAddress(stream, address) || !address.IsAssigned())
    {
        // An answer without a usable address: the attempt this peer started failed.
        packet.data = {uint8_t(kNetNatPunchthroughFailed), 0x80};
        return true;
    }
    packet.systemAddress = address;
    packet.data = {uint8_t(kNetNatPunchthroughSucceeded), 1};
    return true;
}
