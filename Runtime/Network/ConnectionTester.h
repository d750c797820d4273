#pragma once
// Finds out how this device can be reached: a separate peer connects to a connection-tester service
// and asks it for the address-translation type, or asks it to connect back to this device's own
// port. The network manager owns at most one tester and keeps what its update answers.

#include <cstdint>

#include "Platform/Net/NetPeer.h"

class NetworkManager;

enum ConnectionTestStatus
{
    kConnectionTestError = -2,
    kConnectionTestUndetermined = -1,
    kConnectionTestPublicIPIsConnectable = 2,
    kConnectionTestPublicIPPortBlocked = 3,
    kConnectionTestLimitedNATPunchthroughPortRestricted = 5,
    kConnectionTestLimitedNATPunchthroughSymmetric = 6,
    kConnectionTestNATPunchthroughFullCone = 7,
    kConnectionTestNATPunchthroughAddressRestrictedCone = 8,
};

class ConnectionTester
{
public:
    enum
    {
        kNatTypeTest = 1,
        kReachabilityTest = 2,
    };
    // Makes its own peer and starts connecting it to the service; the test kind runs once connected.
    ConnectionTester(NetworkManager& manager, const SystemAddress& service, int testKind);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    int Update();
    void StartTest();
    // The service reached this device's own port (the manager saw its incoming connection).
    void ReportConnectedBack();

    int GetStatus() const { return m_Status; }
    int GetTestState() const { return m_TestState; }
    NetPeer& GetPeer() { return *m_Peer; }

private:
    void Finish(int status);

    NetworkManager& m_Manager;
    int m_Status = kConnectionTestUndetermined;
    int m_TestState = 0;
    NetPeer* m_Peer = nullptr;
    SystemAddress m_Address;
    int64_t m_StartTime = 0;
};
