#include "ScriptingAPI/Network/NetworkBindings.h"

#include <string>

#include "Platform/Managed/Runtime.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using System::Ref;
using System::String;

Ref<String> NetworkPlayer::get_ipAddress() const
{
    if (index == ZORVO_ICALL(int32_t(), "ZorvoEngine.NetworkPlayer::Internal_GetPlayerIndex()")())
        return ZORVO_ICALL(Ref<String>(), "ZorvoEngine.NetworkPlayer::Internal_GetLocalIP()")();
    return ZORVO_ICALL(Ref<String>(int32_t), "ZorvoEngine.NetworkPlayer::Internal_GetIPAddress(System.Int32)")(index);
}

Ref<String> NetworkPlayer::ToString() const { return String::New(std::to_string(index)); }

NetworkPlayer Network::get_player()
{
    NetworkPlayer player;
    player.index = ZORVO_ICALL(int32_t(), "ZorvoEngine.Network::Internal_GetPlayer()")();
    return player;
}

namespace
{
int32_t OwnPlayerID()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPlayerID() : -1;
}

Ref<String> NetworkPlayer_Internal_GetLocalIP() { return ScriptingStringNew(GetLocalIP().c_str()); }

// Other players' addresses come from the player table; empty for a player it does not hold.
Ref<String> NetworkPlayer_Internal_GetIPAddress(int32_t index)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return ScriptingStringNew(manager != nullptr ? manager->GetIPAddress(index).c_str() : "");
}
} // namespace

void InstallNetworkScriptCalls();

void RegisterNetworkInternalCalls()
{
    InstallNetworkScriptCalls();
    System::RegisterTypedInternalCall("ZorvoEngine.Network::Internal_GetPlayer", &OwnPlayerID);
    System::RegisterTypedInternalCall("ZorvoEngine.NetworkPlayer::Internal_GetPlayerIndex", &OwnPlayerID);
    System::RegisterTypedInternalCall("ZorvoEngine.NetworkPlayer::Internal_GetLocalIP", &NetworkPlayer_Internal_GetLocalIP);
    System::RegisterTypedInternalCall("ZorvoEngine.NetworkPlayer::Internal_GetIPAddress", &NetworkPlayer_Internal_GetIPAddress);
}
} // namespace ZorvoEngine
