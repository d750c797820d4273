#pragma once
// Remote calls to scripts: every script method marked as a remote call is registered by name with the
// peers; an arriving call is forwarded (one target player), checked against its view's group, relayed
// and buffered by the server, and delivered to the first script of the view's game object whose
// method takes it. The scripting layer supplies the method look-up and the parameter decoding.

#include <cstdint>

#include "Platform/Net/NetPeer.h"

class BitStream;
class NetworkManager;
class NetworkView;
struct NetworkMessageInfo;
struct NetworkViewID;
namespace Zorvo
{
class Component;
class GameObject;
} // namespace Zorvo

struct NetworkScriptCallbacks
{
    // Whether the script component has its script instance.
    bool (*hasScriptInstance)(Zorvo::Component& script) = nullptr;
    // 1: the script has the remote-call method (returned in method); 0: it has not; -1: an error was
    // logged (context: the instance ID given).
    int (*findRPCMethod)(Zorvo::Component& script, const char* name, void*& method, int contextInstanceID) = nullptr;
    // The script's "OnNetworkInstantiate" method (no remote-call attribute needed), or null.
    void* (*onNetworkInstantiateMethod)(Zorvo::Component& script) = nullptr;
    // Decodes the parameters from the stream and invokes; false when they did not match (logged) or
    // the method raised.
    bool (*invokeRPCMethod)(Zorvo::Component& script, void* method, BitStream& stream, const NetworkMessageInfo& info, int contextInstanceID) =
        nullptr;
};
void SetNetworkScriptCallbacks(const NetworkScriptCallbacks& callbacks);
const NetworkScriptCallbacks& GetNetworkScriptCallbacks();

// Registers the name with every network manager's peer, now and for managers made later.
void RegisterScriptRPCName(const char* name);
void RegisterKnownScriptRPCNames(NetPeer& peer);
void ReceiveScriptRPC(RPCParameters& call);
void DeliverRPCToScripts(Zorvo::GameObject& gameObject, const char* name, BitStream& stream, const NetworkMessageInfo& info, NetworkView* view);
// "OnNetworkInstantiate" on every script of the hierarchy, depth first.
void CallOnNetworkInstantiate(Zorvo::GameObject& root, NetworkManager& manager, const SystemAddress& sender, uint64_t timestamp);
