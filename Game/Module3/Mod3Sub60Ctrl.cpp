#include "Game/Module3/Mod3Sub60Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod3Sub60Ctrl)

void Mod3Sub60Ctrl::ClearState() { RecordCall("Mod3Sub60Ctrl", "ClearState"); }
void Mod3Sub60Ctrl::OnResult(PacketBuffer& payload) { RecordCall("Mod3Sub60Ctrl", "OnResult", PacketIO::ReadByte(payload)); }

void Mod3Sub60Ctrl::OnDailyRecord(PacketBuffer& payload)
{
    System::Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(PlayerData::kStageBytes);
    for (uint8_t& b : *bytes)
        b = PacketIO::ReadByte(payload);
    PlayerData::Instance()->CopyStageTable(bytes, 0);
}

void Mod3Sub60Ctrl::OnDailyByte(PacketBuffer& payload)
{
    const uint8_t position = PacketIO::ReadByte(payload);
    const uint8_t value = PacketIO::ReadByte(payload);
    if (position != 0)
        PlayerData::Instance()->SetStageByte(position - 1, value);
}
} // namespace Game
