#include "Game/Bag/BagPanelServicesInstall.h"

#include "Game/Bag/BagPanelServices.h"
#include "Game/Module3/Win133View.h"
#include "Game/Module3/Win91Ctrl.h"
#include "Game/Module3/Win91View.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Module3Panels/Win80View.h"

namespace Game
{
namespace
{
class GameBagPanelServices final : public BagPanelServices
{
public:
    ItemInfoList BuildMaterialPicks(uint16_t itemId) override { return Win91Ctrl::Instance()->BuildPickList(itemId); }
    void PinMaterialSlot(uint16_t slotId) override
    {
        if (Win91View* view = Win91View::Find())
            view->SetPinnedSlot(slotId);
    }
    void PinUpgradeSlot(uint16_t slotId) override
    {
        if (Win133View* view = Win133View::Find())
            view->SetPinnedSlot(slotId);
    }
    void RefreshSalePanel() override
    {
        if (Win80View* panel = Win80View::Find())
            panel->RefreshPanel();
    }
    void NoteItemAdded(const System::Ref<System::String>& name) override { Win80Ctrl::Instance()->NoteItemAdded(name); }
    void NoteItemRemoved(const System::Ref<System::String>& name) override { Win80Ctrl::Instance()->NoteItemRemoved(name); }
    void OpenRolePage(int32_t page) override { Win18Ctrl::Instance()->OpenPage(page); }
    bool IsTicketCostWaived(uint16_t mapId) override { return Win80Ctrl::Instance()->IsCostWaived(mapId); }
};
} // namespace

void InstallBagPanelServices()
{
    static GameBagPanelServices services;
    SetBagPanelServices(&services);
}
} // namespace Game
