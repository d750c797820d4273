#pragma once
// The controller of the item set window (window 72): the item whose set it shows and how it was
// opened (over the current window, or through the navigation history). Everything it shows comes
// from the item-set table.

#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"

#include <cstdint>

namespace Game
{
class Win72Ctrl final : public Singleton<Win72Ctrl>
{
    ZORVO_CLASS(Win72Ctrl, Singleton<Win72Ctrl>)

public:
    static constexpr int32_t kWindowId = 72;
    static constexpr int32_t kNoSetText = 320566;

    // Not 0: opened over the current window (closes by number); 0: through the navigation.
    int32_t mode = 0;

    // Nothing for item id 0; the item is kept, and window 72 opens when its link id names a set
    // row, else text 320566.
    void ShowForItem(int32_t mode, const ItemInfo& item);
    // The item of the id (nothing when it has no row), then as ShowForItem without the id test.
    void ShowForItemId(int32_t mode, uint16_t itemId);
    const ItemInfo& GetItem() const { return m_Item; }

private:
    void Open(int32_t mode);

    ItemInfo m_Item;
};
} // namespace Game
