#pragma once
// The sixteen-slot board of window 777: the slot ids the server deals, their rows (item, amount,
// label kind), the highlight's slot, and the requests (3,17) info, (3,18) a new board and (3,19)
// a draw.

#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/Singleton.h"

#include <array>
#include <cstdint>

namespace Game
{
class Win777Ctrl final : public Singleton<Win777Ctrl>
{
    ZORVO_CLASS(Win777Ctrl, Singleton<Win777Ctrl>)

public:
    static constexpr int32_t kSlots = 16;

    // Alias: entryIds.
    std::array<uint8_t, kSlots> slotIds{};
    std::array<BoardSlotRow, kSlots> slotRows{};
    uint8_t cursor = 0;

    void SendInfo();
    // Alias: RequestSub18.
    void SendNewBoard();
    void RequestSub18() { SendNewBoard(); }
    void SendDraw();
    // Alias: LoadEntryRows.
    void LoadRows();
    void LoadEntryRows() { LoadRows(); }
    void Clear();
    // Window 777's board when it is loaded. Alias: RefreshWindow.
    void RefreshView();
    void RefreshWindow() { RefreshView(); }
    // (3,20): the pushed board, its rows, the window, and a new board asked for when the first slot
    // is empty.
    void OnBoard(const std::array<uint8_t, kSlots>& ids);
    static System::Ref<System::String> GetLabelText(uint8_t labelKind);
};
} // namespace Game
