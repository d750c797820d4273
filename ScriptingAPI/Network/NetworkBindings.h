#pragma once
// The network player as scripts see it: the own player of the legacy network layer and its address.

#include <cstdint>

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/String.h"

namespace ZorvoEngine
{
// A value holding one player ID.
struct NetworkPlayer
{
    ZORVO_VALUE_TYPE(NetworkPlayer)
    int32_t index = -1;

    // The own player's address is the device's local address; others come from the player table.
    System::Ref<System::String> get_ipAddress() const;
    int32_t GetHashCode() const { return index; }
    bool Equals(const NetworkPlayer& other) const { return index == other.index; }
    bool operator==(const NetworkPlayer& other) const { return index == other.index; }
    System::Ref<System::String> ToString() const;
};

// A view identifier as remote calls carry it: level prefix, number, type (1 scene, 0 allocated).
struct NetworkViewID
{
    ZORVO_VALUE_TYPE(NetworkViewID)
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

// What a remote call or a state callback learns about its message.
struct NetworkMessageInfo
{
    ZORVO_VALUE_TYPE(NetworkMessageInfo)
    double m_TimeStamp = -1.0;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;
};

// Marks a script method that other peers may call.
class RPC : public System::Attribute
{
    ZORVO_CLASS(RPC, System::Attribute)
};

// The stream a script's state callback receives; it points at the engine's state packer while the
// callback runs.
class BitStream : public System::Object
{
    ZORVO_CLASS(BitStream, System::Object)
public:
    void* m_Ptr = nullptr;
};

struct Network
{
    static NetworkPlayer get_player();
};

// Also installs the script side of remote calls (method look-up, parameter decoding, invocation), the
// script state callback and the registration of remote-call names when script classes are cached.
void RegisterNetworkInternalCalls();
} // namespace ZorvoEngine
