#pragma once
// The controller of the item tip window (window 84): the item it shows and the mode it opens in.
// Declared for the item tips; until the window is built showing a tip records its call
// (ReplySink.h).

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
    void SetItem(const ItemInfo& item) { m_Item = item; }
    const std::optional<ItemInfo>& GetItem() const { return m_Item; }
    // Opens window 84 with the mode (nothing while no item is stored).
    void ShowItemTip(int32_t mode);

private:
    std::optional<ItemInfo> m_Item;
};
} // namespace Game
