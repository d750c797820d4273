#include "Game/Module4/Mod4Sub106Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/PacketIO.h"
#include "Game/Records/ModuleRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod4Sub106Ctrl)

void Mod4Sub106Ctrl::QueryOne114(uint8_t id, std::function<void(bool ok, uint16_t value)> callback)
{
    RecordCall("Mod4Sub106Ctrl", "QueryOne114", id);
}
void Mod4Sub106Ctrl::QueryOne106(uint8_t id, std::function<void(const std::map<uint8_t, uint32_t>&)>)
{
    RecordCall("Mod4Sub106Ctrl", "QueryOne106", id);
}
void Mod4Sub106Ctrl::QueryOne130(uint8_t id, std::function<void(uint8_t, uint64_t, double)>)
{
    RecordCall("Mod4Sub106Ctrl", "QueryOne130", id);
}
namespace
{
// Reads n entries of {id byte, value}; the list stops where the payload ends.
template<class Read>
std::vector<std::string> Mod4Sub106ReadEntries(PacketBuffer& payload, int32_t valueBytes, Read read)
{
    std::vector<std::string> entries;
    const uint8_t count = PacketIO::ReadByte(payload);
    for (uint8_t i = 0; i < count && payload.Remaining() >= 1 + valueBytes; ++i)
    {
        const uint8_t id = PacketIO::ReadByte(payload);
        entries.push_back("{" + SeamArg(id) + ", " + read() + "}");
    }
    return entries;
}

template<class Read>
std::vector<std::string> Mod4Sub106ReadAll(int32_t lastId, Read read)
{
    std::vector<std::string> values;
    for (int32_t id = 1; id <= lastId; ++id)
        values.push_back(read());
    return values;
}
} // namespace

void Mod4Sub106Ctrl::OnStore1(PacketBuffer& payload)
{
    ReplySink::Record("Mod4Sub106Ctrl", "OnStore1", Mod4Sub106ReadEntries(payload, 2, [&] {
        const uint8_t a = PacketIO::ReadByte(payload);
        return SeamArg(a) + ", " + SeamArg(PacketIO::ReadByte(payload));
    }));
}

void Mod4Sub106Ctrl::OnStore1All(PacketBuffer& payload)
{
    PacketIO::ReadByte(payload);
    ReplySink::Record("Mod4Sub106Ctrl", "OnStore1All", Mod4Sub106ReadAll(kLastId1, [&] {
        const uint8_t a = PacketIO::ReadByte(payload);
        return "{" + SeamArg(a) + ", " + SeamArg(PacketIO::ReadByte(payload)) + "}";
    }));
}

void Mod4Sub106Ctrl::OnStore2(PacketBuffer& payload)
{
    ReplySink::Record("Mod4Sub106Ctrl", "OnStore2",
                      Mod4Sub106ReadEntries(payload, 2, [&] { return SeamArg(PacketIO::ReadUInt16(payload)); }));
}

void Mod4Sub106Ctrl::OnStore2All(PacketBuffer& payload)
{
    ReplySink::Record("Mod4Sub106Ctrl", "OnStore2All",
                      Mod4Sub106ReadAll(kLastId2, [&] { return SeamArg(PacketIO::ReadUInt16(payload)); }));
}

void Mod4Sub106Ctrl::OnStore3(PacketBuffer& payload)
{
    ReplySink::Record("Mod4Sub106Ctrl", "OnStore3",
                      Mod4Sub106ReadEntries(payload, 4, [&] { return SeamArg(PacketIO::ReadUInt32(payload)); }));
}

void Mod4Sub106Ctrl::OnStore3All(PacketBuffer& payload)
{
    ReplySink::Record("Mod4Sub106Ctrl", "OnStore3All",
                      Mod4Sub106ReadAll(kLastId3, [&] { return SeamArg(PacketIO::ReadUInt32(payload)); }));
}

void Mod4Sub106Ctrl::OnStore4(PacketBuffer& payload)
{
    ReplySink::Record("Mod4Sub106Ctrl", "OnStore4",
                      Mod4Sub106ReadEntries(payload, 8, [&] { return SeamArg(PacketIO::ReadDouble(payload)); }));
}
void Mod4Sub106Ctrl::QueryList106(const std::vector<uint8_t>& ids, RecordsCallback)
{
    RecordCall("Mod4Sub106Ctrl", "QueryList106", ids);
}
} // namespace Game
