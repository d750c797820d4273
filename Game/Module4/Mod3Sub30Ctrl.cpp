#include "Game/Module4/Mod3Sub30Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/PacketIO.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod3Sub30Ctrl)

namespace
{
// Id byte, u16, byte, u32.
std::string Mod3Sub30ReadEntryFields(PacketBuffer& payload)
{
    const uint8_t id = PacketIO::ReadByte(payload);
    const uint16_t a = PacketIO::ReadUInt16(payload);
    const uint8_t b = PacketIO::ReadByte(payload);
    const uint32_t c = PacketIO::ReadUInt32(payload);
    return SeamArg(id) + ", " + SeamArg(a) + ", " + SeamArg(b) + ", " + SeamArg(c);
}
} // namespace

void Mod3Sub30Ctrl::OnEntryList(PacketBuffer& payload)
{
    const uint8_t count = PacketIO::ReadByte(payload);
    std::vector<std::string> entries;
    // An entry takes 25 bytes; the list stops where the payload ends.
    for (uint8_t i = 0; i < count && payload.Remaining() >= 25; ++i)
    {
        std::string e = "{" + Mod3Sub30ReadEntryFields(payload);
        for (int group = 0; group < 2; ++group)
        {
            const uint8_t x = PacketIO::ReadByte(payload);
            const uint8_t y = PacketIO::ReadByte(payload);
            const uint8_t z = PacketIO::ReadByte(payload);
            e += ", [" + SeamArg(x) + ", " + SeamArg(y) + ", " + SeamArg(z) + "]";
        }
        const uint8_t d = PacketIO::ReadByte(payload);
        const double timed = PacketIO::ReadDouble(payload);
        const uint32_t f = PacketIO::ReadUInt32(payload);
        entries.push_back(e + ", " + SeamArg(d) + ", " + SeamArg(timed) + ", " + SeamArg(f) + "}");
    }
    ReplySink::Record("Mod3Sub30Ctrl", "OnEntryList", {SeamJoin(entries)});
}

void Mod3Sub30Ctrl::OnUseResult(PacketBuffer& payload)
{
    const uint8_t result = PacketIO::ReadByte(payload);
    // The codes that carry the entry are the controller's; what follows is kept as it came.
    const int32_t n = payload.Remaining() > 0 ? payload.Remaining() : 0;
    const std::string rest = n > 0 ? SeamBytes(payload.At(payload.Pos), static_cast<size_t>(n)) : std::string();
    payload.Pos += n;
    RecordCall("Mod3Sub30Ctrl", "OnUseResult", result, rest);
}

void Mod3Sub30Ctrl::OnEntryUpdate(PacketBuffer& payload)
{
    ReplySink::Record("Mod3Sub30Ctrl", "OnEntryUpdate", {Mod3Sub30ReadEntryFields(payload)});
}

void Mod3Sub30Ctrl::QueryOne(uint8_t entryId, QueryCallback, bool force, int32_t amount)
{
    RecordCall("Mod3Sub30Ctrl", "QueryOne", entryId, force, amount);
}

void Mod3Sub30Ctrl::QueryMany(const System::Ref<System::Array<uint8_t>>& entryIds, QueryCallback, bool force,
                              const System::Ref<System::Array<int32_t>>& amounts)
{
    RecordCall("Mod3Sub30Ctrl", "QueryMany", entryIds, force, amounts);
}

void Mod3Sub30Ctrl::Use(uint8_t entryId, const System::Ref<System::Array<uint8_t>>& payload, std::function<void(bool)>,
                        int32_t amount)
{
    RecordCall("Mod3Sub30Ctrl", "Use", entryId, payload, amount);
}

void Mod3Sub30Ctrl::UseSimple(uint8_t entryId, std::function<void(bool)>, int32_t amount)
{
    RecordCall("Mod3Sub30Ctrl", "UseSimple", entryId, amount);
}

uint32_t Mod3Sub30Ctrl::GetCountA(uint8_t) const { return 0; }
} // namespace Game
