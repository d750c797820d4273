#include "Game/Module15/Win118Entry.h"

#include "Game/Network/PacketIO.h"

namespace Game
{
Win118EntryLine Win118EntryLine::Read(PacketBuffer& reader)
{
    Win118EntryLine line;
    line.id = PacketIO::ReadUInt16(reader);
    line.text = PacketIO::ReadString(reader);
    line.value1 = PacketIO::ReadByte(reader);
    line.value2 = PacketIO::ReadByte(reader);
    line.value3 = PacketIO::ReadByte(reader);
    return line;
}

void Win118Entry::InitDefaults()
{
    const System::Ref<System::String> empty = System::String::Empty();
    *this = Win118Entry{};
    firstText = secondText = thirdText = fourthText = empty;
}
} // namespace Game
