#pragma once
// What the bag window's controller asks of the crafting, enhancement and sale panels above it
// (windows 18, 80, 91 and 133), whose controllers use the bag themselves. The panels' side installs
// the provider at start-up; while none is installed the picks are empty, the cost is not waived and
// the rest does nothing.

#include "Game/Player/Inventory.h"

#include <cstdint>

namespace Game
{
class BagPanelServices
{
public:
    virtual ~BagPanelServices() = default;
    // Window 91's candidates for a material of the item id.
    virtual ItemInfoList BuildMaterialPicks(uint16_t itemId) = 0;
    // The bag slot windows 91 and 133 show first, while they are loaded.
    virtual void PinMaterialSlot(uint16_t slotId) = 0;
    virtual void PinUpgradeSlot(uint16_t slotId) = 0;
    // Window 80's panel redrawn while it is loaded, and its notice line's added and removed texts.
    virtual void RefreshSalePanel() = 0;
    virtual void NoteItemAdded(const System::Ref<System::String>& name) = 0;
    virtual void NoteItemRemoved(const System::Ref<System::String>& name) = 0;
    // Window 18 opened on a page.
    virtual void OpenRolePage(int32_t page) = 0;
    // Whether the map waives the ticket cost.
    virtual bool IsTicketCostWaived(uint16_t mapId) = 0;
};
void SetBagPanelServices(BagPanelServices* services);
BagPanelServices* GetBagPanelServices();
} // namespace Game
