#include "Platform/Net/NatPunchthroughClient.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/Net/BitStream.h"

namespace
{
constexpr int kNatHighPriority = 1;
constexpr int kNatReliableOrdered = 3;

bool NatPunchNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}
} // namespace

NatPunchthroughClient::~NatPunchthroughClient() { Reset(); }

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

bool NatPunchthroughClient::TakeFacilitatorMessage(const NetPacket& packet, const SystemAddress& facilitator)
{
    if (packet.data.empty() || (packet.data[0] != kNetNatOpenAt && packet.data[0] != kNetNatIncomingAttempt))
        return false;
    const bool answer = packet.data[0] == kNetNatOpenAt;
    // An answer only from the facilitator asked, while asked; an announcement only from ours.
    if (answer ? (!m_Pending || packet.systemAddress != m_Facilitator) : packet.systemAddress != facilitator)
        return false;
    BitStream stream(packet.data.data(), packet.data.size());
    stream.IgnoreBits(8);
    uint64_t guid = 0;
    if (!stream.ReadBigEndian64(guid) || (answer && guid != m_Target))
        return false;
    if (answer)
        m_Pending = false;
    SystemAddress address;
    if (!ReadSystemAddress(stream, address) || !address.IsAssigned())
    {
        // Nowhere to punch to: the attempt failed.
        Finish(Punch{-1, SystemAddress(), guid, answer, {}}, false);
        return true;
    }
    StartPunch(address, guid, answer);
    return true;
}

void NatPunchthroughClient::StartPunch(const SystemAddress& target, uint64_t guid, bool initiator)
{
    Punch punch;
    punch.target = target;
    punch.guid = guid;
    punch.initiator = initiator;
    punch.deadline = std::chrono::steady_clock::now() + kPunchTimeout;
    punch.fd = socket(AF_INET, SOCK_STREAM, 0);
    if (punch.fd < 0 || !NatPunchNonBlocking(punch.fd))
    {
        Finish(punch, false);
        return;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = target.binaryAddress;
    address.sin_port = htons(target.port);
    const int status = connect(punch.fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    if (status == 0)
        Finish(punch, true);
    else if (errno == EINPROGRESS)
        m_Punches.push_back(punch);
    else
        Finish(punch, false);
}

void NatPunchthroughClient::Finish(const Punch& punch, bool reached)
{
    if (punch.fd >= 0)
        close(punch.fd);
    NetPacket result;
    result.guid = punch.guid;
    if (reached)
    {
        result.systemAddress = punch.target;
        result.data = {uint8_t(kNetNatPunchthroughSucceeded), uint8_t(punch.initiator ? 1 : 0)};
    }
    else
    {
        result.systemAddress = punch.target.IsAssigned() ? punch.target : m_Facilitator;
        result.data = {uint8_t(kNetNatPunchthroughFailed), uint8_t(punch.initiator ? 0x80 : 0x00)};
    }
    m_Results.push_back(std::move(result));
}

bool NatPunchthroughClient::PollResult(NetPacket& result)
{
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < m_Punches.size();)
    {
        Punch& punch = m_Punches[i];
        pollfd entry = {punch.fd, POLLOUT, 0};
        const int ready = poll(&entry, 1, 0);
        bool done = false, reached = false;
        if (ready > 0)
        {
            int error = 0;
            socklen_t length = sizeof(error);
            reached = getsockopt(punch.fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 && (entry.revents & POLLOUT) != 0;
            done = true;
        }
        else if (ready < 0 || now >= punch.deadline)
            done = true;
        if (!done)
        {
            ++i;
            continue;
        }
        const Punch finished = punch;
        m_Punches.erase(m_Punches.begin() + static_cast<std::ptrdiff_t>(i));
        Finish(finished, reached);
    }
    if (m_Results.empty())
        return false;
    result = std::move(m_Results.front());
    m_Results.pop_front();
    return true;
}

void NatPunchthroughClient::Reset()
{
    m_Pending = false;
    for (const Punch& punch : m_Punches)
        if (punch.fd >= 0)
            close(punch.fd);
    m_Punches.clear();
    m_Results.clear();
}
