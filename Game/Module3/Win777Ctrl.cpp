#include "Game/Module3/Win777Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Module3/Win777Board.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"

namespace Game
{
void Win777Ctrl::SendInfo() { NetManager::SendRequest(3, 17, true); }
void Win777Ctrl::SendNewBoard() { NetManager::SendRequest(3, 18, true); }

void Win777Ctrl::SendDraw()
{
    PacketIO::WriteByte(1);
    NetManager::SendRequest(3, 19, true);
}

void Win777Ctrl::LoadRows()
{
    for (int32_t i = 0; i < kSlots; ++i)
        slotRows[static_cast<size_t>(i)] = ConfigTables::GetWin777Row(slotIds[static_cast<size_t>(i)]);
}

void Win777Ctrl::Clear()
{
    slotIds.fill(0);
    slotRows.fill(BoardSlotRow{});
}

void Win777Ctrl::RefreshView()
{
    if (Win777Board* board = Win777Board::Find())
        board->Refresh();
}

void Win777Ctrl::OnBoard(const std::array<uint8_t, kSlots>& ids)
{
    slotIds = ids;
    LoadRows();
    RefreshView();
    if (slotIds[0] == 0)
        SendNewBoard();
}

System::Ref<System::String> Win777Ctrl::GetLabelText(uint8_t labelKind)
{
    switch (labelKind)
    {
    case 1: return System::String::New("Common");
    case 2: return System::String::New("Rare");
    case 3: return System::String::New("Precious");
    default: return System::String::New("Grand");
    }
}

GAME_DEFINE_CLASS(Win777Ctrl) {}
[[maybe_unused]] static const bool gWin777CtrlReset = (ReplySink::AddSeamReset(&Win777Ctrl::Release),
                                                        AccountResets::Register("Win777Ctrl", [] { Win777Ctrl::Instance()->Clear(); }),
                                                        true);
} // namespace Game
