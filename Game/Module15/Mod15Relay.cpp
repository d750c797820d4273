#include "Game/Module15/Mod15Relay.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
void Mod15Relay::Send(int32_t value) { RecordCall("Mod15Relay", "Send", value); }
} // namespace Game
