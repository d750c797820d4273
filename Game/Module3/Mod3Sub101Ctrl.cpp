#include "Game/Module3/Mod3Sub101Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/PacketIO.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod3Sub101Ctrl)

void Mod3Sub101Ctrl::OnData(PacketBuffer& payload)
{
    const uint8_t count = PacketIO::ReadByte(payload);
    std::vector<std::string> entries;
    for (uint8_t i = 0; i < count && payload.Remaining() >= 5; ++i)
    {
        const uint8_t key = PacketIO::ReadByte(payload);
        entries.push_back("{" + SeamArg(key) + ", " + SeamArg(PacketIO::ReadUInt32(payload)) + "}");
    }
    ReplySink::Record("Mod3Sub101Ctrl", "OnData", {SeamJoin(entries)});
}

void Mod3Sub101Ctrl::RequestData(Callback) { RecordCall("Mod3Sub101Ctrl", "RequestData"); }

void Mod3Sub101Ctrl::OnFlags(PacketBuffer& payload) { flagWord = PacketIO::ReadUInt16(payload); }
} // namespace Game
