#pragma once
// The controller of the item tip window (window 84): the item it shows and the layout mode it
// opened in (0 with the action button, 1 the larger frame that closes after an action, 2 the
// fragments' tip without a button).

#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"

#include <cstdint>
#include <optional>

namespace Game
{
class Win84Ctrl final : public Singleton<Win84Ctrl>
{
    ZORVO_CLASS(Win84Ctrl, Singleton<Win84Ctrl>)

public:
    static constexpr int32_t kWindowId = 84;

    int32_t mode = 0;

    void SetItem(const ItemInfo& item) { m_Item = item; }
    const std::optional<ItemInfo>& GetItem() const { return m_Item; }
    // Opens window 84 with the mode; nothing while no item, or an item of id 0, is stored.
    void Open(int32_t mode);
    // Alias of Open.
    void ShowItemTip(int32_t layout) { Open(layout); }
    // The tip's action opened the set window over the tip, which stays beneath it as the set's way
    // back.
    void NoteSetOpenedOver() { m_SetOver = true; }

private:
    std::optional<ItemInfo> m_Item;
    bool m_SetOver = false;
};
} // namespace Game
