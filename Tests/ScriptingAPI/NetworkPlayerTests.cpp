#include "ScriptingAPI/Network/NetworkBindings.h"

#include "Runtime/Network/NetworkUtility.h"

#include <gtest/gtest.h>

// Without a connected network manager the own player is -1 and its address is the local address.
TEST(NetworkPlayer, OwnPlayerAnswersTheLocalAddress)
{
    const std::string saved = GetLocalAddressProbeTarget();
    SetLocalAddressProbeTarget("127.0.0.1");
    ZorvoEngine::NetworkPlayer player = ZorvoEngine::Network::get_player();
    EXPECT_EQ(player.index, -1);
    EXPECT_EQ(player.get_ipAddress()->ToUtf8(), "127.0.0.1");
    EXPECT_EQ(player.ToString()->ToUtf8(), "-1");
    ZorvoEngine::NetworkPlayer other;
    other.index = 3;
    EXPECT_EQ(other.get_ipAddress()->ToUtf8(), "");
    EXPECT_FALSE(other == player);
    EXPECT_EQ(other.GetHashCode(), 3);
    SetLocalAddressProbeTarget(saved);
}
