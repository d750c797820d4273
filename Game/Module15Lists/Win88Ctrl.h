#pragma once
// The controller of window 88: its two row models (the amount of the player's first currency and
// the previous level the rows are shown against) and the progress value of task kind 10.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win88RowModel
{
public:
    explicit Win88RowModel(int32_t number) : m_Number(number) {}
    // Stores the previous level (the second model).
    void SetPreviousLevel(uint16_t level) { m_PreviousLevel = level; }
    uint16_t GetPreviousLevel() const { return m_PreviousLevel; }
    // Takes the amount from the player's first currency, then refreshes the rows of window 88.
    void Refresh();
    uint32_t GetAmount() const { return m_Amount; }
    int32_t GetNumber() const { return m_Number; }

private:
    int32_t m_Number;
    uint16_t m_PreviousLevel = 0;
    uint32_t m_Amount = 0;
};

class Win88Ctrl final : public Singleton<Win88Ctrl>
{
    ZORVO_CLASS(Win88Ctrl, Singleton<Win88Ctrl>)

public:
    static constexpr int32_t kWindowId = 88;

    Win88RowModel rowModel{1};
    Win88RowModel secondRowModel{2};
    // The progress shown for task kind 10 (text 21132 while it is 0).
    uint16_t progressValue = 0;

    // Refreshes window 88 when it is shown.
    void Refresh();
};
} // namespace Game
