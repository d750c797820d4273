#include "Game/Module4/Mod4Sub40Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/PacketIO.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod4Sub40Ctrl)

void Mod4Sub40Ctrl::Refresh() { RecordCall("Mod4Sub40Ctrl", "Refresh"); }
void Mod4Sub40Ctrl::OnSub40(PacketBuffer& payload)
{
    const uint8_t result = PacketIO::ReadByte(payload);
    if (result == 2)
    {
        const uint16_t count = PacketIO::ReadUInt16(payload);
        std::vector<std::string> entries;
        for (uint16_t i = 0; i < count && payload.Remaining() >= 8; ++i)
        {
            const uint16_t kind = PacketIO::ReadUInt16(payload);
            const uint32_t amount = PacketIO::ReadUInt32(payload);
            const uint16_t value = PacketIO::ReadUInt16(payload);
            entries.push_back("{" + SeamArg(kind) + ", " + SeamArg(amount) + ", " + SeamArg(value) + "}");
        }
        ReplySink::Record("Mod4Sub40Ctrl", "OnSub40", {SeamArg(result), SeamJoin(entries)});
    }
    else if (result == 1)
        RecordCall("Mod4Sub40Ctrl", "OnSub40", result, PacketIO::ReadByte(payload));
    else
        RecordCall("Mod4Sub40Ctrl", "OnSub40", result);
}
} // namespace Game
