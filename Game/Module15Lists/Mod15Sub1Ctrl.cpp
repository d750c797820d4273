#include "Game/Module15Lists/Mod15Sub1Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/PacketIO.h"
#include "Game/Records/ModuleRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod15Sub1Ctrl)

void Mod15Sub1Ctrl::RefreshMainMenu() { RecordCall("Mod15Sub1Ctrl", "RefreshMainMenu"); }
void Mod15Sub1Ctrl::ClearEntries() { RecordCall("Mod15Sub1Ctrl", "ClearEntries"); }
void Mod15Sub1Ctrl::AddEntry(uint16_t id, uint32_t value, const System::Ref<System::String>& text)
{
    RecordCall("Mod15Sub1Ctrl", "AddEntry", id, value, text);
}
void Mod15Sub1Ctrl::FinishEntries() { RecordCall("Mod15Sub1Ctrl", "FinishEntries"); }
void Mod15Sub1Ctrl::UpdateEntry(uint16_t id, uint32_t value)
{
    RecordCall("Mod15Sub1Ctrl", "UpdateEntry", id, value);
}
void Mod15Sub1Ctrl::FailPendingLoads(uint16_t entryId) { RecordCall("Mod15Sub1Ctrl", "FailPendingLoads", entryId); }
namespace
{
std::string Mod15Sub1Rest(PacketBuffer& payload)
{
    const int32_t n = payload.Remaining() > 0 ? payload.Remaining() : 0;
    const std::string hex = n > 0 ? SeamBytes(payload.At(payload.Pos), static_cast<size_t>(n)) : std::string();
    payload.Pos += n;
    return hex;
}
} // namespace

void Mod15Sub1Ctrl::ReadEntries(PacketBuffer& payload)
{
    const uint8_t count = PacketIO::ReadByte(payload);
    std::vector<DateSlots> entries;
    for (uint8_t i = 0; i < count; ++i)
    {
        DateSlots entry = NewRecord<DateSlots>();
        if (!PacketIO::ReadRecord(payload, entry))
            break;
        entries.push_back(entry);
    }
    RecordCall("Mod15Sub1Ctrl", "ReadEntries", entries);
}

void Mod15Sub1Ctrl::OnSub3Reply(PacketBuffer& payload)
{
    const uint8_t result = PacketIO::ReadByte(payload);
    RecordCall("Mod15Sub1Ctrl", "OnSub3Reply", result, PacketIO::ReadUInt16(payload));
}

void Mod15Sub1Ctrl::OnSub4Reply(PacketBuffer& payload)
{
    const uint8_t result = PacketIO::ReadByte(payload);
    const uint16_t value = PacketIO::ReadUInt16(payload);
    RecordCall("Mod15Sub1Ctrl", "OnSub4Reply", result, value, Mod15Sub1Rest(payload));
}

void Mod15Sub1Ctrl::ReadSub50Lists(PacketBuffer& payload) { RecordCall("Mod15Sub1Ctrl", "ReadSub50Lists", Mod15Sub1Rest(payload)); }
} // namespace Game

namespace Game
{
void Mod15Sub1Ctrl::LoadEntry(uint16_t entryId, const System::Ref<ActivePackageHandler>&)
{
    RecordCall("Mod15Sub1Ctrl", "LoadEntry", entryId);
}
void Mod15Sub1Ctrl::SendSub3(uint16_t entryId, const System::Ref<System::Action<bool>>&)
{
    RecordCall("Mod15Sub1Ctrl", "SendSub3", entryId);
}
void Mod15Sub1Ctrl::SendSub4(uint16_t value, const System::Ref<System::Array<uint8_t>>& extra)
{
    RecordCall("Mod15Sub1Ctrl", "SendSub4", value, extra);
}
void Mod15Sub1Ctrl::SendSub4Plain(uint16_t value) { RecordCall("Mod15Sub1Ctrl", "SendSub4Plain", value); }
} // namespace Game
