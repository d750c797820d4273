#include "Game/Module4/Mod4Sub141Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/PacketIO.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod4Sub141Ctrl)

namespace
{
// The bytes the payload still holds, as hex: the fields whose layout the controller reads.
std::string Mod4Sub141Rest(PacketBuffer& payload)
{
    const int32_t n = payload.Remaining() > 0 ? payload.Remaining() : 0;
    const std::string hex = n > 0 ? SeamBytes(payload.At(payload.Pos), static_cast<size_t>(n)) : std::string();
    payload.Pos += n;
    return hex;
}
} // namespace

void Mod4Sub141Ctrl::OnRequestFromPlayer(PacketBuffer& payload)
{
    const uint32_t a = PacketIO::ReadUInt32(payload);
    const uint32_t b = PacketIO::ReadUInt32(payload);
    const uint32_t c = PacketIO::ReadUInt32(payload);
    const System::Ref<System::String> name = PacketIO::ReadString(payload);
    const uint8_t kind = PacketIO::ReadByte(payload);
    RecordCall("Mod4Sub141Ctrl", "OnRequestFromPlayer", a, b, c, name, kind, Mod4Sub141Rest(payload));
}

void Mod4Sub141Ctrl::OnSub141(PacketBuffer& payload)
{
    const uint8_t result = PacketIO::ReadByte(payload);
    RecordCall("Mod4Sub141Ctrl", "OnSub141", result, Mod4Sub141Rest(payload));
}
} // namespace Game
