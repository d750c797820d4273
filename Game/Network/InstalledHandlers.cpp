// Message handlers installed at start-up by features that sit above the network.

#include "Game/Network/NetManager.h"

#include "Runtime/Utilities/Log.h"

#include <array>
#include <string>

namespace Game
{
namespace
{
std::array<NetMessageHandler, 256 * 256>& Installed()
{
    static std::array<NetMessageHandler, 256 * 256> table{};
    return table;
}
} // namespace

void NetManager::InstallHandler(uint8_t main, uint8_t sub, NetMessageHandler handler)
{
    Installed()[main * 256 + sub] = handler;
}

NetMessageHandler NetManager::InstalledHandler(uint8_t main, uint8_t sub)
{
    return Installed()[main * 256 + sub];
}

void NetManager::OnMsgInstalled(NetMessage& m)
{
    if (NetMessageHandler handler = InstalledHandler(m.Main, m.Sub))
    {
        handler(m);
        return;
    }
    const std::string text = "NetManager: no handler for (" + std::to_string(m.Main) + "," + std::to_string(m.Sub) +
                             ") is built yet; the message is dropped";
    LogMessageOnce(text.c_str(), kModeLog, 0);
}
} // namespace Game
