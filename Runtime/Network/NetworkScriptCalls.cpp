#include "Runtime/Network/NetworkScriptCalls.h"

#include <set>
#include <string>

#include "Platform/Net/BitStream.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
NetworkScriptCallbacks gNetworkScriptCallbacks;

NetSet<NetString>& NetScriptKnownNames()
{
    static NetSet<NetString> names;
    return names;
}

void NetScriptErrorWithContext(const std::string& text, int instanceID) { ErrorStringObject(text, instanceID); }

void NetScriptInstantiateWalk(Zorvo::GameObject& gameObject, const NetworkMessageInfo& info)
{
    const NetworkScriptCallbacks& calls = gNetworkScriptCallbacks;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zorvo::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.IsDerivedFrom(ClassID_MonoBehaviour))
            continue;
        if (calls.hasScriptInstance == nullptr || !calls.hasScriptInstance(component))
        {
            NetScriptErrorWithContext(std::string("Network instantiated object, ") + gameObject.GetName() + ", has a missing script component attached",
                                      gameObject.GetInstanceID());
            continue;
        }
        void* method = calls.onNetworkInstantiateMethod != nullptr ? calls.onNetworkInstantiateMethod(component) : nullptr;
        if (method == nullptr || calls.invokeRPCMethod == nullptr)
            continue;
        BitStream empty;
        calls.invokeRPCMethod(component, method, empty, info, 0);
    }
    Transform* transform = dynamic_object_cast<Transform>(gameObject.GetTransform());
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Zorvo::GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            NetScriptInstantiateWalk(*child, info);
}
} // namespace

void SetNetworkScriptCallbacks(const NetworkScriptCallbacks& callbacks) { gNetworkScriptCallbacks = callbacks; }
const NetworkScriptCallbacks& GetNetworkScriptCallbacks() { return gNetworkScriptCallbacks; }

void RegisterKnownScriptRPCNames(NetPeer& peer)
{
    for (const NetString& name : NetScriptKnownNames())
        peer.RegisterRPC(name.c_str(), &ReceiveScriptRPC);
}

void RegisterScriptRPCName(const char* name)
{
    NetScriptKnownNames().insert(name);
    for (NetworkManager* manager : NetworkManager::All())
        manager->RegisterRPC(name, &ReceiveScriptRPC);
}

void ReceiveScriptRPC(RPCParameters& call)
{
    NetworkManager* manager = NetworkManager::FromPeer(call.recipient);
    if (manager == nullptr)
        return;
    BitStream stream;
    stream.SetDataBits(call.input, call.numberOfBitsOfData);
    NetworkViewID viewID;
    viewID.ReadPacked(stream);
    uint8_t mode = 0;
    stream.ReadBitField(&mode, 3);
    manager->NetworkLog("Received RPC '%s'- mode %d - sender %s", call.functionName, mode & 3, call.sender.ToString().c_str());

    bool relay = false;
    if ((mode & 3) == 3 && stream.ReadBit(relay) && relay)
    {
        int32_t target = 0;
        stream.ReadBigEndianInt32(target);
        manager->NetworkLog("Relay RPC to specifc target - player ID %s", std::to_string(target).c_str());
        BitStream forward;
        viewID.WritePacked(forward);
        forward.WriteBitField(&mode, 3);
        forward.WriteBit(false);
        forward.WriteBitsFrom(stream);
        manager->RelayRPCToPlayer(call.functionName, forward, target);
        return;
    }
    NetworkView* view = manager->ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        manager->NetworkError("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", call.functionName,
                              NetworkViewIDText(viewID).c_str());
        return;
    }
    if (!manager->GetReceiveEnabled(call.sender, view->GetGroup()))
    {
        manager->NetworkInfo("RPC %s is ignored since the group of the network view is disabled.", call.functionName);
        return;
    }
    const size_t afterHeader = stream.GetReadOffset();
    stream.ResetReadPointer();
    manager->RelayRPC(call.functionName, mode, viewID, view->GetGroup(), call.remoteTimestamp, call.sender, stream);
    stream.SetReadOffset(afterHeader);

    NetworkMessageInfo info;
    info.timestamp = double(call.remoteTimestamp) / 1000.0;
    info.sender = manager->GetPlayerID(call.sender);
    info.viewID = viewID;
    if (Zorvo::GameObject* gameObject = view->GetGameObjectPtr())
        DeliverRPCToScripts(*gameObject, call.functionName, stream, info, view);
}

void DeliverRPCToScripts(Zorvo::GameObject& gameObject, const char* name, BitStream& stream, const NetworkMessageInfo& info, NetworkView* view)
{
    const NetworkScriptCallbacks& calls = gNetworkScriptCallbacks;
    const int context = view != nullptr ? view->GetInstanceID() : 0;
    const size_t start = stream.GetReadOffset();
    bool hadMethod = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zorvo::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.IsDerivedFrom(ClassID_MonoBehaviour) || calls.findRPCMethod == nullptr || calls.invokeRPCMethod == nullptr)
            continue;
        void* method = nullptr;
        const int found = calls.findRPCMethod(component, name, method, context);
        if (found == 0)
            continue;
        if (found < 0)
            return;
        stream.SetReadOffset(start);
        if (calls.invokeRPCMethod(component, method, stream, info, context))
            return;
        hadMethod = true; // its failure is logged; the next script may take the call
    }
    if (hadMethod)
        return;
    NetScriptErrorWithContext(std::string("RPC call failed because the function '") + name + "' does not exist in any script attached to'" +
                                  gameObject.GetName() + "'",
                              context);
}

void CallOnNetworkInstantiate(Zorvo::GameObject& root, NetworkManager& manager, const SystemAddress& sender, uint64_t timestamp)
{
    NetworkMessageInfo info;
    info.timestamp = double(timestamp) / 1000.0;
    info.sender = manager.GetPlayerID(sender);
    NetScriptInstantiateWalk(root, info);
}
