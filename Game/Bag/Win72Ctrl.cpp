#include "Game/Bag/Win72Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

namespace Game
{
GAME_DEFINE_CLASS(Win72Ctrl) {}
[[maybe_unused]] const bool gWin72Reset = (ReplySink::AddSeamReset(&Win72Ctrl::Release), true);

void Win72Ctrl::ShowForItem(int32_t newMode, const ItemInfo& item)
{
    if (item.GetItemId() == 0)
        return;
    m_Item = item;
    Open(newMode);
}

void Win72Ctrl::ShowForItemId(int32_t newMode, uint16_t itemId)
{
    ItemInfo item;
    if (!GameUtil::TryCreateItemInfo(itemId, item))
        return;
    m_Item = item;
    Open(newMode);
}

void Win72Ctrl::Open(int32_t newMode)
{
    EquipSetRow row;
    if (!ConfigTables::TryGetItemSetRow(m_Item.GetLinkId(), row))
    {
        GameUtil::ShowMessage(GameText::GetText(kNoSetText), kMessageNotice);
        return;
    }
    if (newMode != 0)
    {
        UIManager::Open(kWindowId, {});
        mode = newMode;
    }
    else
    {
        UIManager::Navigate(kWindowId, {});
        mode = 0;
    }
}
} // namespace Game
