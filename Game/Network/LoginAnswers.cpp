#include "Game/Network/LoginAnswers.h"

#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"

namespace Game::GameUtil
{
namespace
{
void SendLoginAnswer(int8_t answer)
{
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(answer);
    NetManager::SendRequest(1, 78, true);
}
} // namespace

void SendLoginAnswer2() { SendLoginAnswer(2); }
void SendLoginAnswer1() { SendLoginAnswer(1); }
void SendLoginAnswer0() { SendLoginAnswer(0); }
} // namespace Game::GameUtil
