#pragma once
// Window 91, crafting.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its state is plain fields the callers read.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win91View final : public Singleton<Win91View>
{
    ZORVO_CLASS(Win91View, Singleton<Win91View>)

public:
    // The view while window 91 is loaded as it, else null.
    static Win91View* Find();

    // The tab shown (0-4).
    int32_t currentTab = 0;

    void RefreshItems();
    // The material picks of the current recipe are dropped.
    void ResetPicks();
    void ShowPage(int32_t page);
    // The bag window's choice of a material piece (its slot id; -1: none).
    void SetPick(int32_t slotId);
    // The bag slot shown first.
    void SetPinnedSlot(uint16_t slotId);
};
} // namespace Game
