#pragma once
// The controller of window 91.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"

#include <cstdint>

namespace Game
{
class Win91Ctrl final : public Singleton<Win91Ctrl>
{
    ZORVO_CLASS(Win91Ctrl, Singleton<Win91Ctrl>)

    // When window 91 is shown: its lists, selection and counters.
    void RefreshAfterAction();
    // The bag records window 91 may pick for the item id (answers pickList until the feature is
    // built), and its opening.
    ItemInfoList pickList;
    ItemInfoList BuildPickList(uint16_t itemId);
    void OpenWindow();
};

// Window 91.
class Win91View final : public Singleton<Win91View>
{
    ZORVO_CLASS(Win91View, Singleton<Win91View>)

    // The view while window 91 is loaded as it, else null.
    static Win91View* Find();
    // The bag slot shown first.
    void SetPinnedSlot(uint16_t slotId);
};
} // namespace Game
