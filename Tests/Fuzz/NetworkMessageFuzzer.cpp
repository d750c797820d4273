// Hands any bytes to the legacy network layer as they would arrive: as a packet from a connected
// client to a server (every message kind, remote calls included, dispatched and handled), as a packet
// from the master server, and as the directory's table encoding. The first byte picks the route.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Platform/Net/NetPeer.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Network/LightweightDatabase.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"

namespace
{
NetPeer* NetFuzzMakePeer() { return new MemoryNetPeer(); }

struct NetFuzzWorld
{
    NetworkManager* server = nullptr;
    MemoryNetPeer* client = nullptr;
    MasterServerInterface* master = nullptr;
};

NetFuzzWorld& NetFuzzSetUp()
{
    static NetFuzzWorld world = [] {
        SetConsolePrintHook(&QuietFuzzConsole);
        EngineStartup startup;
        startup.registerClasses = {&RegisterNetworkManagerClass, &RegisterNetworkViewClass, &RegisterTransformClass, &RegisterTagManagerClass};
        startup.managerContext = false;
        StartEngine(startup);
        SetNetPeerFactory(&NetFuzzMakePeer);
        NetFuzzWorld w;
        w.server = static_cast<NetworkManager*>(ProduceObject(ClassID_NetworkManager, 0, kMemBaseObject, 0));
        w.master = static_cast<MasterServerInterface*>(ProduceObject(ClassID_MasterServerInterface, 0, kMemBaseObject, 0));
        SetManagerInSlot(kNetworkManager, w.server);
        SetManagerInSlot(kMasterServerInterface, w.master);
        w.master->SetMasterServerAddress(SystemAddress::FromText("127.0.0.1", 7702));
        w.server->GetPeer().Startup(8, 7700);
        w.server->BecomeServer(8);
        w.server->SetDebugLevel(2);
        w.client = new MemoryNetPeer();
        w.client->Startup(8, 7701);
        w.client->Connect("127.0.0.1", 7700, "");
        const uint8_t request[] = {131, 0, 0, 0, 1};
        w.server->NetworkUpdate();
        w.client->Send(request, sizeof(request), 1, 3, 0, w.server->GetPeer().GetInternalID(), false);
        w.server->NetworkUpdate();
        while (NetPacket* packet = w.client->Receive())
            w.client->DeallocatePacket(packet);
        Zorvo::GameObject* target = CreateGameObjectWithComponents("Target", "Transform", "NetworkView", nullptr);
        NetworkView* view = static_cast<NetworkView*>(target->GetComponentExactClassID(ClassID_NetworkView));
        view->SetObserved(target->GetTransform());
        view->SetManager(w.server);
        view->AssignViewID(NetworkViewID::Scene(0, 5));
        return w;
    }();
    return world;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    NetFuzzWorld& world = NetFuzzSetUp();
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 3)
    {
    case 0:
        world.client->Send(bytes.data(), bytes.size(), 1, 3, 0, world.server->GetPeer().GetInternalID(), false);
        world.server->NetworkUpdate();
        // Whatever the server sent back, and a client that left, are cleared for the next input.
        while (NetPacket* packet = world.client->Receive())
            world.client->DeallocatePacket(packet);
        break;
    case 1:
    {
        NetPacket packet;
        packet.systemAddress = world.master->GetMasterServerAddress();
        packet.data = bytes;
        world.master->HandlePacket(packet);
        break;
    }
    default:
    {
        BitStream stream(bytes.data(), bytes.size());
        LightweightTable table;
        ReadLightweightTable(stream, table);
        break;
    }
    }
    return 0;
}
