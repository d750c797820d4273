// The replies of the role collection (module 3, sub 70): the kind byte picks the controller step,
// which reads what follows it; the steps that change the collection recompute every role.
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"

#include <utility>
#include <vector>

namespace Game
{
void NetManager::OnMsg_3_70(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    Win127Ctrl* collection = Win127Ctrl::Instance();
    switch (PacketIO::ReadByte(b))
    {
        case 1: collection->OnEntryUnlocked(PacketIO::ReadByte(b)); break;
        case 2:
        {
            const uint8_t count = PacketIO::ReadByte(b);
            std::vector<std::pair<uint8_t, uint16_t>> records;
            records.reserve(count);
            for (uint8_t i = 0; i < count; ++i)
            {
                const uint8_t entry = PacketIO::ReadByte(b);
                records.emplace_back(entry, PacketIO::ReadUInt16(b));
            }
            collection->OnValuesUpdated(records);
            break;
        }
        case 3:
        {
            const uint8_t slotNumber = PacketIO::ReadByte(b);
            uint8_t sets[3];
            for (uint8_t& set : sets)
                set = PacketIO::ReadByte(b);
            collection->OnSlotsUpdated(slotNumber, sets);
            break;
        }
        case 4:
            PacketIO::ReadByte(b);
            collection->OnSlotReply();
            return;
        case 255: collection->OnError(PacketIO::ReadByte(b)); return;
        default: return;
    }
    PlayerData::Instance()->RefreshAllWithPowerNotice();
}
} // namespace Game
