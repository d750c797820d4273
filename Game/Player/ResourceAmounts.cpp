#include "Game/Player/ResourceAmounts.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

ResourceHooks& GetResourceHooks()
{
    static ResourceHooks* hooks = new ResourceHooks();
    return *hooks;
}

uint32_t GameUtil::GetResourceAmount(int32_t kind)
{
    PlayerData* p = PlayerData::Instance();
    ResourceHooks& h = GetResourceHooks();
    switch (kind)
    {
    case 1: return p->GetCurrency1();
    case 3:
    case 11: return p->GetCurrency3();
    case 4: return p->GetAmount14();
    case 5: return p->GetAmount18();
    case 6:
    case 12: return p->GetMainRoleExp();
    case 16:
    case 17: return p->GetCurrency4();
    case 22: return p->GetTierPoints();
    case 23: return p->GetCategory();
    case 26: return p->GetAmount21();
    case 27: return p->GetAmount17();
    case 28: return p->GetAmount16();
    case 38: return p->GetExtraBagSlots();
    case 44: return p->GetAmount312();
    case 45: return h.Mod4Sub110Count ? h.Mod4Sub110Count() : 0;
    case 46: return h.Mod4Sub40Value ? h.Mod4Sub40Value() : 0;
    case 49: return p->GetAmount19();
    default: return 0;
    }
}

bool GameUtil::HasResource(int32_t kind, uint32_t amount) { return GetResourceAmount(kind) >= amount; }

void GameUtil::ShowNotEnough(int32_t kind)
{
    struct Shortfall
    {
        int32_t kind;
        int32_t title;
        int32_t body;
    };
    static const Shortfall kTable[] = {{1, 28098, 28002},  {3, 36141, 36142}, {4, 28098, 28083},  {5, 28098, 36143},
                                       {26, 21533, 21534}, {27, 28098, 36144}, {28, 28098, 36145}, {42, 28098, 21152},
                                       {43, 28098, 210529}, {49, 28098, 36146}};
    for (const Shortfall& s : kTable)
    {
        if (s.kind != kind)
            continue;
        std::function<void()> action;
        switch (kind)
        {
        case 1: action = [] { if (GetResourceHooks().RefreshWin85Counts) GetResourceHooks().RefreshWin85Counts(); }; break;
        case 3: action = [] { if (GetResourceHooks().OpenWin78) GetResourceHooks().OpenWin78(0); }; break;
        case 5: action = [] { UIManager::Navigate(109, {}); }; break;
        case 26: action = [] { if (GetResourceHooks().OpenWin18Page) GetResourceHooks().OpenWin18Page(1); }; break;
        case 42: action = [] { if (GetResourceHooks().OpenWin80) GetResourceHooks().OpenWin80(1, 0, 22, 0); }; break;
        case 43: action = [] { UIManager::Navigate(138, {5}); }; break;
        default: break;
        }
        const Ref<String> caption = action ? GameText::GetText(20004) : String::Empty();
        ShowDialog(GameText::GetText(s.title), GameText::GetText(s.body), caption, action, 4);
        return;
    }
    const ItemRow item = ConfigTables::GetItemRow(static_cast<uint16_t>(kind));
    // Text 20878 reads its one argument, 0: the item's name.
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
    (*args)[0] = GameText::GetText(static_cast<int32_t>(item.nameTextId));
    ShowMessage(GameText::GetText(20878, args), kMessageNotice);
}
uint32_t GameUtil::GetOwnedAmount(uint32_t id)
{
    ItemRow item{};
    if (id > 0xFFFF || !ConfigTables::ItemRows() || !ConfigTables::TryGetItemRow(static_cast<uint16_t>(id), item))
        return 0;
    if (item.kind > 100)
        return static_cast<uint32_t>(PlayerData::Instance()->CountBagItem(static_cast<uint16_t>(id)));
    return GetResourceAmount(static_cast<int32_t>(id));
}
} // namespace Game
