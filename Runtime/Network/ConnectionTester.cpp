#include "Runtime/Network/ConnectionTester.h"

#include "Platform/Net/BitStream.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/Log.h"

namespace
{
constexpr uint8_t kTesterConnectBack = 253;
constexpr uint8_t kTesterBlockedReply = 254;
constexpr uint8_t kTesterNatTypeReply = 108;
// What the detection request looks like on the wire is the peer library's; this one is the byte 107.
constexpr uint8_t kTesterNatTypeRequest = 107;
constexpr int kTesterTimeoutSeconds = 61;

std::string TesterIPText(const SystemAddress& address)
{
    std::string text = address.ToString();
    return text.substr(0, text.rfind(':'));
}

// The peer's notices that end a test with an error, and what each logs (as an error or as information).
struct TesterFailure
{
    uint8_t id;
    bool logAsError;
    const char* message;
};

const TesterFailure kTesterFailures[] = {
    {kNetNoFreeIncomingConnections, true, "The connection tester is not accepting new connections, test finished."},
    {kNetDisconnectionNotification, false, "Disconnected from connection tester."},
    {kNetConnectionLost, true, "Lost connection to connection tester."},
    {kNetConnectionBanned, false, "The connection tester has banned this connection."},
};

void LogTesterFailure(NetworkManager& manager, uint8_t id)
{
    for (const TesterFailure& failure : kTesterFailures)
        if (failure.id == id)
        {
            if (failure.logAsError)
                manager.NetworkError("%s", failure.message);
            else
                manager.NetworkInfo("%s", failure.message);
        }
}
} // namespace

ConnectionTester::ConnectionTester(NetworkManager& manager, const SystemAddress& service, int testKind)
    : m_Manager(manager), m_TestState(testKind), m_Address(service)
{
    m_Peer = CreateNetPeer();
    m_StartTime = NetworkWallClockSeconds();
    if (m_Peer->Startup(1, 0))
        m_Peer->Connect(TesterIPText(service).c_str(), service.port, "");
}

ConnectionTester::~ConnectionTester()
{
    m_Peer->Shutdown(0, 0, 3);
    DestroyNetPeer(m_Peer);
}

void ConnectionTester::Finish(int status)
{
    m_Status = status;
    m_TestState = 0;
    m_Peer->Shutdown(200, 0, 3);
}

void ConnectionTester::ReportConnectedBack() { Finish(kConnectionTestPublicIPIsConnectable); }

int ConnectionTester::Update()
{
    if (m_TestState > 0 && NetworkWallClockSeconds() - m_StartTime >= kTesterTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        m_TestState = 0;
        m_Status = kConnectionTestError;
        return m_Status;
    }
    if (!m_Peer->IsActive() || m_TestState <= 0)
        return m_Status;
    while (NetPacket* packet = m_Peer->Receive())
    {
        const uint8_t id = packet->data.empty() ? 0 : packet->data[0];
        const std::string sender = packet->systemAddress.ToString();
        bool finished = true;
        int status = m_Status;
        switch (id)
        {
        case kNetConnectionRequestAccepted:
            finished = false;
            StartTest();
            break;
        case kNetAlreadyConnected:
            finished = false;
            m_Manager.NetworkInfo("Already connected to connection tester, attempting to trigger new test.");
            StartTest();
            break;
        case kNetConnectionAttemptFailed:
            m_Manager.NetworkInfo("Failed to connect to connection tester at %s", m_Address.ToString().c_str());
            status = kConnectionTestError;
            break;
        case kNetNoFreeIncomingConnections:
        case kNetDisconnectionNotification:
        case kNetConnectionLost:
        case kNetConnectionBanned:
            LogTesterFailure(m_Manager, id);
            status = kConnectionTestError;
            break;
        case kTesterNatTypeReply:
        {
            static const int kStatusOfType[] = {kConnectionTestPublicIPIsConnectable, kConnectionTestNATPunchthroughFullCone,
                                                kConnectionTestNATPunchthroughAddressRestrictedCone,
                                                kConnectionTestLimitedNATPunchthroughPortRestricted, kConnectionTestLimitedNATPunchthroughSymmetric};
            const int type = packet->data.size() > 1 ? packet->data[1] : -1;
            if (type >= 0 && type <= 4)
                status = kStatusOfType[type];
            else
            {
                status = kConnectionTestError;
                m_Manager.NetworkError("Connection Tester returned invalid NAT type.");
            }
            break;
        }
        case kTesterBlockedReply:
            status = kConnectionTestPublicIPPortBlocked;
            break;
        default:
            finished = false;
            m_Manager.NetworkInfo("Received invalid message type %d from connection tester at %s", int(id), sender.c_str());
            break;
        }
        m_Peer->DeallocatePacket(packet);
        if (finished)
        {
            Finish(status);
            break;
        }
    }
    return m_Status;
}

void ConnectionTester::StartTest()
{
    if (m_TestState == kNatTypeTest)
    {
        m_Manager.NetworkInfo("Starting NAT connection test.");
        const uint8_t request = kTesterNatTypeRequest;
        m_Peer->Send(&request, 1, 1, 3, 0, m_Address, false);
        return;
    }
    BitStream stream;
    stream.Write(kTesterConnectBack);
    stream.WriteBigEndianInt32(m_Manager.GetPort());
    m_Peer->Send(stream.GetData(), stream.GetNumberOfBytesUsed(), 1, 2, 0, m_Address, false);
    m_Manager.NetworkInfo("Connection Tester requesting test on external IP and port %d", m_Manager.GetPort());
}
