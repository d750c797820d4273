#include "Game/Roles/Mod4Sub23Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/PacketIO.h"
#include "Game/Records/ModuleRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod4Sub23Ctrl)

void Mod4Sub23Ctrl::OnSub23(PacketBuffer& payload) { RecordCall("Mod4Sub23Ctrl", "OnSub23", PacketIO::ReadByte(payload)); }

void Mod4Sub23Ctrl::OnSub24(PacketBuffer& payload) { RecordCall("Mod4Sub23Ctrl", "OnSub24", PacketIO::ReadByte(payload)); }

void Mod4Sub23Ctrl::OnSub25(PacketBuffer& payload)
{
    const uint8_t count = PacketIO::ReadByte(payload);
    std::vector<ByteShort> entries;
    // The list stops where the payload ends.
    for (uint8_t i = 0; i < count && payload.Remaining() >= 2; ++i)
    {
        const uint8_t index = PacketIO::ReadByte(payload);
        entries.push_back(ByteShort::Create(index, PacketIO::ReadByte(payload)));
    }
    RecordCall("Mod4Sub23Ctrl", "OnSub25", entries);
}
} // namespace Game
