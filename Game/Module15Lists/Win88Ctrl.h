#pragma once
// The controller of window 88: its two row models, whose rows show amounts by level.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win88RowModel
{
public:
    explicit Win88RowModel(int32_t number) : m_Number(number) {}
    // Stores the previous level (the second model).
    void SetPreviousLevel(uint16_t level);
    // Recomputes the amount from the player's resource 1 and refreshes the rows.
    void Refresh();

private:
    int32_t m_Number;
};

class Win88Ctrl final : public Singleton<Win88Ctrl>
{
    ZORVO_CLASS(Win88Ctrl, Singleton<Win88Ctrl>)

    Win88RowModel rowModel{1};
    Win88RowModel secondRowModel{2};
};
} // namespace Game
