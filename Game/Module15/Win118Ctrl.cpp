#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module15/Win118Entry.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Network/PacketIO.h"

namespace Game
{
GAME_DEFINE_SEAM(Win118Ctrl)

void Win118Ctrl::SetProgressText(const System::Ref<System::String>& text)
{
    RecordCall("Win118Ctrl", "SetProgressText", text);
}
void Win118Ctrl::SetDetailText(const System::Ref<System::String>& text)
{
    RecordCall("Win118Ctrl", "SetDetailText", text);
}
void Win118Ctrl::ResetForCode(uint16_t code) { RecordCall("Win118Ctrl", "ResetForCode", code); }
void Win118Ctrl::SetSelectedCode(uint16_t code) { RecordCall("Win118Ctrl", "SetSelectedCode", code); }
void Win118Ctrl::OnSub29Reply(uint8_t result, uint16_t code)
{
    RecordCall("Win118Ctrl", "OnSub29Reply", result, code);
}
void Win118Ctrl::ShowResultMessage(uint8_t result) { RecordCall("Win118Ctrl", "ShowResultMessage", result); }
void Win118Ctrl::ClearEntryTexts() { RecordCall("Win118Ctrl", "ClearEntryTexts"); }
void Win118Ctrl::SetEntryTexts(uint16_t id, uint8_t mark, uint16_t value, const System::Ref<System::String>& text)
{
    RecordCall("Win118Ctrl", "SetEntryTexts", id, mark, value, text);
}
void Win118Ctrl::ClearTexts() { RecordCall("Win118Ctrl", "ClearTexts"); }
void Win118Ctrl::OnSub30Reply(uint8_t result, PacketBuffer& payload)
{
    if (result != 1)
    {
        RecordCall("Win118Ctrl", "OnSub30Reply", result);
        return;
    }
    const uint8_t count = PacketIO::ReadByte(payload);
    std::vector<std::string> items;
    for (uint8_t i = 0; i < count; ++i)
    {
        const Win118EntryLine line = Win118EntryLine::Read(payload);
        items.push_back("{" + SeamArg(line.id) + ", " + SeamArg(line.text) + ", " + SeamArg(line.value1) + ", " +
                        SeamArg(line.value2) + ", " + SeamArg(line.value3) + "}");
    }
    ReplySink::Record("Win118Ctrl", "OnSub30Reply", {SeamArg(result), SeamJoin(items)});
}

void Win118Ctrl::ReadValueArray(PacketBuffer& payload)
{
    std::vector<uint16_t> values(6);
    for (uint16_t& v : values)
        v = PacketIO::ReadUInt16(payload);
    RecordCall("Win118Ctrl", "ReadValueArray", values);
}
} // namespace Game
