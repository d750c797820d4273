#include "Game/BagWindows/Win74Pages.h"

#include "Game/BagWindows/BagWidgets.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Enums/EnumUtil.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SpendRule.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Number.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
namespace Win74PageParts
{
constexpr int32_t kTradingFlag = 10;
// The page's Sell with every slot the player may use holding a listing.
constexpr int32_t kNoFreeSlotText = 99621;
constexpr int32_t kLevelText = 20008;

void Message(int32_t textId) { GameUtil::ShowMessage(GameText::GetText(textId), kMessageNotice); }
Ref<String> Decimal(int64_t v) { return String::Format(u"{0}", v); }

int32_t TabIndex(const Ref<ZorvoEngine::GameObject>& tab)
{
    return EnumCore::NameToIndex8(IsDead(tab.Get()) ? String::Empty() : tab->get_name());
}

ItemRow RowOrZero(uint16_t itemId)
{
    ItemRow row = NewRecord<ItemRow>();
    ConfigTables::TryGetItemRow(itemId, row);
    return row;
}

// The listing parts both pages show: the item cell, the level, price and time texts, the quantity.
void FillListing(Win74RowCell& cell, const MarketEntry& entry, const ItemRow& row, bool selected)
{
    ItemCellFiller::FillByItemId(cell.itemCell, entry.Equip.itemId, entry.Equip.quantity, selected);
    const int32_t level = ItemFields::RequiredLevel(row);
    BagWidgets::SetText(cell.levelText, GameText::GetTextWith(kLevelText, level));
    BagWidgets::SetText(cell.timeText, Win74Ctrl::FormatListingTime(MarketFields::TimeStamp(entry)));
    BagWidgets::SetText(cell.priceText, Decimal(MarketFields::Price(entry)));
}

void FillQuantity(Win74RowCell& cell, const MarketEntry& entry, const ItemRow& row)
{
    const bool stackable = !ItemFields::IsEquipKind(row.kind);
    BagWidgets::ShowComponent(cell.quantityText, stackable);
    if (stackable)
        BagWidgets::SetText(cell.quantityText, Decimal(entry.Equip.quantity));
}

void ShowEmpty(Win74RowCell& cell, int32_t textId)
{
    BagWidgets::Show(cell.emptyGroup, true);
    BagWidgets::Show(cell.contentGroup, false);
    BagWidgets::SetText(cell.emptyLabel, GameText::GetText(textId));
}

// A page action run only while the window lives.
template<class Page>
std::function<void()> Later(Win74Window& window, Page* page, void (Page::*action)())
{
    System::WeakRef<Win74Window> weak = Ref<Win74Window>(&window);
    return [weak, page, action] {
        if (Ref<Win74Window> w = weak.Lock(); !IsDead(w.Get()))
            (page->*action)();
    };
}

Win74Window* Live(const System::WeakRef<Win74Window>& weak)
{
    Ref<Win74Window> w = weak.Lock();
    return IsDead(w.Get()) ? nullptr : w.Get();
}
} // namespace Win74PageParts

// ---- The buy page -----------------------------------------------------------------------------

namespace
{
// The market window the pages' way back closes.
constexpr int32_t kMarketWindow = 74;
// The purse the listings are priced in: the coins.
constexpr int32_t kCoinsPurse = 3;
} // namespace

void Win74BuyPage::Exit()
{
    UIManager::Dismiss(kMarketWindow);
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    ctrl->selectedRow = -1;
    ctrl->chosenListing.Clear();
    ctrl->chooseFirstListing = false;
    ctrl->mode = 0;
}

void Win74BuyPage::Refresh()
{
    Win74Ctrl::Instance()->FollowChosenListing();
    m_Window.RefreshMoney();
    m_Window.SetListCount(Win74Ctrl::Instance()->GetMarketCount(), 1);
    m_Window.ResetList(1);
    UpdateButtons();
}

void Win74BuyPage::Enter()
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    if (!ctrl->keepTree)
        ctrl->kindFilter = 0;
    ctrl->page = 0;
    // The first listing is preselected: the one first in the list once the page's listings come.
    ctrl->selectedRow = 0;
    ctrl->chosenListing.Clear();
    ctrl->chooseFirstListing = true;
    ctrl->FollowChosenListing();
    m_Window.SetTabVisual(ctrl->mode);
    m_Window.SetBuyHandler(Win74PageParts::Later(m_Window, this, &Win74BuyPage::OnBuyClick));
    m_Window.RefreshMoney();
    m_Window.SetPanels(kPanels);
    m_Window.SetSearchHandler(Win74PageParts::Later(m_Window, this, &Win74BuyPage::OnSearchClick));
    LoadTreeOrQuery();
    UpdateButtons();
}

void Win74BuyPage::UpdateButtons()
{
    const bool any = Win74Ctrl::Instance()->GetMarketCount() > 0;
    m_Window.ShowMarketEmptyHint(!any);
    m_Window.SetButtonEnabled(m_Window.buyButton, any);
    m_Window.SetButtonEnabled(m_Window.searchButton, any);
}

void Win74BuyPage::LoadTreeOrQuery()
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    m_Window.SetListCount(0, 1);
    System::WeakRef<Win74Window> weak = Ref<Win74Window>(&m_Window);
    const auto built = [weak, this] {
        if (Win74PageParts::Live(weak))
            OnTreeBuilt();
    };
    if (ctrl->keepTree)
        ctrl->QueryByKind(ctrl->kindFilter);
    else if (ctrl->pendingSearch)
        ctrl->BuildTree(built, ctrl->pendingGroupIndex, ctrl->pendingKind);
    else
        ctrl->BuildTree(built, 0, 256);
}

void Win74BuyPage::OnTreeBuilt()
{
    m_Window.SetListCount(Win74Ctrl::Instance()->GetTreeCount(), 0);
    m_Window.ResetList(0);
}

void Win74BuyPage::OnTabClick(const Ref<ZorvoEngine::GameObject>& tab)
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    const int32_t target = Win74PageParts::TabIndex(tab);
    if (target == ctrl->mode)
        return;
    if (target == 1 && !Mod3Sub101Ctrl::Instance()->TestFlag(Win74PageParts::kTradingFlag))
    {
        Win74Ctrl::ShowLockedDialog();
        return;
    }
    ctrl->keepTree = true;
    ctrl->mode = target;
    m_Window.ShowPage(target);
    m_Window.ResetList(1);
}

void Win74BuyPage::OnBuyClick()
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    if (!Mod3Sub101Ctrl::Instance()->TestFlag(Win74PageParts::kTradingFlag))
        return Win74Ctrl::ShowLockedDialog();
    // Nothing chosen, or the chosen listing bought or gone: the person is asked to choose, in words,
    // rather than the purchase taking whatever row stands there now.
    MarketEntry entry;
    if (!ctrl->TryGetChosenListing(entry))
        return Win74PageParts::Message(21248);
    // The coins and the bag by the rule every spending button shares, told in the market's words
    // before the purchase is sent.
    switch (Spend::Check({kCoinsPurse, static_cast<uint32_t>(MarketFields::Price(entry)), true}))
    {
    case Spend::Refusal::PurseShort: return Win74Ctrl::ShowNotEnoughMoney();
    case Spend::Refusal::BagFull:
        return GameUtil::ShowDialog(GameText::GetText(28097), GameText::GetText(28009), GameText::GetText(20001), nullptr, 4);
    default: break;
    }
    if (ctrl->IsSelectedOwnEntry())
        return Win74Ctrl::ShowOwnEntryMessage();
    ctrl->SendBuy();
}

void Win74BuyPage::OnSearchClick()
{
    if (String::IsNullOrEmpty(m_Window.GetSearchText()))
        return Win74PageParts::Message(20478);
    uint8_t lowest = 0, highest = 0;
    Win74Ctrl::KindRange(Win74Ctrl::Instance()->kindFilter, lowest, highest);
    // The kind chosen first; a name of no item of that kind is looked for in every kind, so that a
    // listed item is found wherever the tree stands.
    std::vector<uint16_t> ids = NamedItems(lowest, highest);
    if (ids.empty())
    {
        lowest = 0, highest = kEveryKind;
        ids = NamedItems(lowest, highest);
    }
    if (ids.empty())
        return Win74PageParts::Message(28101);
    Win74Ctrl::SendQueryItems(lowest, highest, 0, ids, 0);
    Win74Ctrl::Instance()->MarkFoundKinds(ids);
    m_Window.SetSearchText(String::Empty());
}

bool Win74BuyPage::NameMatches(const ItemRow& row) const
{
    const Ref<String> name = GameText::GetText(static_cast<int32_t>(row.nameTextId));
    return name.Get() && name->Contains(m_Window.GetSearchText());
}

std::vector<uint16_t> Win74BuyPage::NamedItems(uint8_t lowest, uint8_t highest) const
{
    std::vector<uint16_t> ids;
    Ref<System::List<ItemRow>> rows = ConfigTables::ListItemRows();
    for (int32_t i = 0; rows.Get() && i < rows->get_Count(); ++i)
    {
        const ItemRow row = rows->get_Item(i);
        if (row.kind >= lowest && highest >= row.kind && NameMatches(row))
            ids.push_back(row.id);
    }
    return ids;
}

void Win74BuyPage::FillRow(int32_t row, Win74RowCell& cell)
{
    using namespace Win74PageParts;
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    MarketEntry entry;
    if (!ctrl->TryGetMarketEntry(row, entry))
    {
        ShowEmpty(cell, 20494);
        BagWidgets::OnClick(cell.rootButton, [row] { Win74Ctrl::Instance()->ChooseListing(row); });
        return;
    }
    const ItemRow item = RowOrZero(entry.Equip.itemId);
    BagWidgets::Show(cell.emptyGroup, false);
    BagWidgets::Show(cell.contentGroup, true);
    BagWidgets::ShowComponent(cell.shareButton, false);
    FillListing(cell, entry, item, ctrl->chosenListing.IsChosen(MarketFields::EntryId(entry)));
    System::WeakRef<Win74Window> weak = Ref<Win74Window>(&m_Window);
    const ItemRecord record = entry.Equip;
    // A tap on the listing chooses it, the one already chosen too (it stays chosen, and Buy buys it
    // at once); its item's tip is its icon's.
    BagWidgets::OnClick(cell.rootButton, [weak, row] {
        Win74Ctrl::Instance()->ChooseListing(row);
        if (Win74Window* w = Live(weak))
            w->RefreshList(1);
    });
    BagWidgets::OnClick(cell.itemCell.button, [record] { GameUtil::ShowRecordTip(record); });
    FillQuantity(cell, entry, item);
    if (row >= ctrl->GetLoadedRowLimit())
    {
        // The follow-up range query asks for the next page.
        ++ctrl->page;
        ctrl->QueryByKind(ctrl->kindFilter);
    }
}

// ---- The sell page ---------------------------------------------------------------------------------

void Win74SellPage::Exit()
{
    UIManager::Dismiss(kMarketWindow);
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    ctrl->mode = 0;
    ctrl->selectedRow = -1;
}

int32_t Win74SellPage::CountUsableSlots()
{
    const uint8_t bought = Win74Ctrl::Instance()->extraSlotsBought;
    PlayerData* player = PlayerData::Instance();
    return 1 + (bought >= 1) + (bought >= 2) + (player->HasFlag(27) ? 1 : 0) + (player->HasFlag(28) ? 1 : 0);
}

void Win74SellPage::Refresh()
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    // With nothing chosen (on entering, or the chosen listing gone) the first listing is.
    MarketEntry chosen;
    if (!ctrl->TryGetChosenMine(chosen))
        ctrl->ChooseMyListing(0);
    m_Window.RefreshMoney();
    m_Window.SetListCount(Win74Ctrl::kListingSlots, 1);
    m_Window.ResetList(1);
    m_Window.SetSlotsText(ctrl->GetMyListingCount(), CountUsableSlots());
    m_Window.SetButtonEnabled(m_Window.withdrawButton, ctrl->GetMyListingCount() > 0);
    ReloadBag();
}

void Win74SellPage::ReloadBag()
{
    // The bag's column after the bag changed (an item listed): the chosen item stays chosen where it
    // now stands; one gone leaves nothing chosen.
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    ctrl->SetBagItems(Inventory::Instance()->BuildList(m_BagTab));
    if (ctrl->ChosenBagRow() < 0)
        ctrl->chosenBagItem.Clear();
    const int32_t count = ctrl->GetBagItemCount();
    m_Window.ShowBagEmptyHint(count == 0);
    m_Window.SetButtonEnabled(m_Window.sellButton, count > 0);
    m_Window.SetListCount(count, 2);
    m_Window.ResetList(2);
}

void Win74SellPage::Enter()
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    ctrl->QuerySlotState();
    ctrl->selectedRow = 0;
    ctrl->ChooseMyListing(0);
    m_BagTab = 0;
    m_Window.SetBagTabVisual(0);
    m_Window.SetBagTabLabels(kBagTabTexts, 3);
    m_Window.SetTabVisual(ctrl->mode);
    m_Window.SetPanels(kPanels);
    m_Window.RefreshMoney();
    System::WeakRef<Win74Window> weak = Ref<Win74Window>(&m_Window);
    m_Window.SetWithdrawHandler([weak] {
        if (Win74PageParts::Live(weak))
            Win74Ctrl::Instance()->SendWithdraw();
    });
    m_Window.SetSellHandler(Win74PageParts::Later(m_Window, this, &Win74SellPage::OnSellClick));
    m_Window.ShowMarketEmptyHint(false);
    // The bag's column shows what can be sold from the first tab at once (or says that nothing can),
    // never rows of an earlier list.
    Refresh();
}

void Win74SellPage::OnTabClick(const Ref<ZorvoEngine::GameObject>& tab)
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    const int32_t target = Win74PageParts::TabIndex(tab);
    if (target == ctrl->mode)
        return;
    ctrl->keepTree = true;
    ctrl->mode = target;
    m_Window.ShowPage(target);
    m_Window.ResetList(1);
}

void Win74SellPage::OnBagTabClick(const Ref<ZorvoEngine::GameObject>& tab)
{
    const int32_t index = Win74PageParts::TabIndex(tab);
    if (index == m_BagTab)
        return;
    m_BagTab = index;
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    ctrl->SetBagItems(Inventory::Instance()->BuildList(index));
    m_Window.SetButtonEnabled(m_Window.sellButton, ctrl->GetBagItemCount() > 0);
    m_Window.SetBagTabVisual(index);
    m_Window.SetListCount(ctrl->GetBagItemCount(), 2);
    m_Window.ResetList(2);
}

void Win74SellPage::FillRow(int32_t slot, Win74RowCell& cell)
{
    using namespace Win74PageParts;
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    System::WeakRef<Win74Window> weak = Ref<Win74Window>(&m_Window);
    MarketEntry entry;
    if (!ctrl->TryGetMyListing(slot, entry))
    {
        ShowEmpty(cell, 20484);
        BagWidgets::Show(cell.itemCell.selectMark, false);
        BagWidgets::OnClick(cell.rootButton, [weak, this, slot] {
            if (Win74Window* w = Live(weak))
            {
                Win74Ctrl::Instance()->selectedRow = slot;
                w->RefreshList(1);
                OpenSellPanel();
            }
        });
        PlayerData* player = PlayerData::Instance();
        if ((slot == 1 && ctrl->extraSlotsBought == 0) || (slot == 2 && ctrl->extraSlotsBought < 2))
            BagWidgets::SetText(cell.emptyLabel, GameText::GetText(20483));
        else if (slot == 3 && !player->HasFlag(27))
            BagWidgets::SetText(cell.emptyLabel, GameText::GetText(21062));
        else if (slot == 4 && !player->HasFlag(28))
            BagWidgets::SetText(cell.emptyLabel, GameText::GetText(21063));
        return;
    }
    const ItemRow item = RowOrZero(entry.Equip.itemId);
    BagWidgets::Show(cell.emptyGroup, false);
    BagWidgets::Show(cell.contentGroup, true);
    BagWidgets::ShowComponent(cell.shareButton, true);
    FillListing(cell, entry, item, ctrl->chosenMine.IsChosen(MarketFields::EntryId(entry)));
    const ItemRecord record = entry.Equip;
    // A tap on the own listing chooses it, the one already chosen too, so that Withdraw acts on it;
    // its item's tip is its icon's.
    BagWidgets::OnClick(cell.rootButton, [weak, slot] {
        Win74Ctrl::Instance()->selectedRow = slot;
        Win74Ctrl::Instance()->ChooseMyListing(slot);
        if (Win74Window* w = Live(weak))
            w->RefreshList(1);
    });
    // After the tip or the share the controller's mode is the buy page's while this page stays.
    const auto leaveToBuy = [weak, slot] {
        Win74Ctrl* c = Win74Ctrl::Instance();
        c->mode = 0;
        c->selectedRow = slot;
        c->ChooseMyListing(slot);
        if (Win74Window* w = Live(weak))
            w->RefreshList(1);
        c->keepTree = false;
    };
    BagWidgets::OnClick(cell.itemCell.button, [record, leaveToBuy] {
        GameUtil::ShowRecordTip(record);
        leaveToBuy();
    });
    BagWidgets::OnClick(cell.shareButton, [entry, leaveToBuy] {
        ChatCtrl* chat = ChatCtrl::Instance();
        chat->SendItemEntryLink(1, static_cast<uint32_t>(chat->GetCurrentChannel()), entry,
                                GameText::StripPadding(PlayerData::Instance()->GetPlayerName()), false);
        leaveToBuy();
    });
    FillQuantity(cell, entry, item);
}

bool Win74SellPage::CheckSlotLocked()
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    PlayerData* player = PlayerData::Instance();
    switch (ctrl->selectedRow)
    {
        case 0: return false;
        case 1:
            if (ctrl->extraSlotsBought != 0)
                return false;
            ctrl->AskBuySlot();
            return true;
        case 2:
            if (ctrl->extraSlotsBought == 2)
                return false;
            ctrl->AskBuySlot();
            return true;
        case 3:
        case 4:
            if (player->HasFlag(ctrl->selectedRow == 3 ? 27 : 28))
                return false;
            UIManager::Open(80, {1, 1, 0});
            return true;
        default: return true;
    }
}

void Win74SellPage::OpenSellPanel()
{
    if (CheckSlotLocked())
        return;
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    m_BagTab = 0;
    ctrl->SetBagItems(Inventory::Instance()->BuildList(0));
    m_Window.ShowPricePanel(true);
    m_Window.SetBagTabVisual(0);
    m_Window.SetButtonEnabled(m_Window.sellButton, ctrl->GetBagItemCount() > 0);
    // The item the person picked in the bag's column stays the one to sell; only with none picked
    // (or the picked one gone from this tab) is the first preselected.
    if (ctrl->ChosenBagRow() < 0)
        ctrl->ChooseBagItem(0);
    m_Window.SetPriceText(String::Empty());
    const bool empty = ctrl->GetBagItemCount() == 0;
    m_Window.ShowBagEmptyHint(empty);
    m_Window.SetListCount(empty ? 0 : ctrl->GetBagItemCount(), 2);
    m_Window.RefreshList(2);
}

int32_t Win74SellPage::FirstFreeSlot()
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    PlayerData* player = PlayerData::Instance();
    const bool usable[Win74Ctrl::kListingSlots] = {true, ctrl->extraSlotsBought >= 1, ctrl->extraSlotsBought >= 2, player->HasFlag(27),
                                                   player->HasFlag(28)};
    for (int32_t slot = 0; slot < Win74Ctrl::kListingSlots; ++slot)
    {
        MarketEntry entry;
        if (usable[slot] && !ctrl->TryGetMyListing(slot, entry))
            return slot;
    }
    return -1;
}

void Win74SellPage::OnSellClick()
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    // A sale goes into a free slot, through the price box that slot opens: the page's Sell with the
    // box closed opens it on the first free slot, and with every slot holding a listing says so,
    // rather than listing again at the last price into a slot that holds one.
    if (!m_Window.IsPricePanelShown())
    {
        const int32_t slot = FirstFreeSlot();
        if (slot < 0)
            return Win74PageParts::Message(Win74PageParts::kNoFreeSlotText);
        ctrl->selectedRow = slot;
        m_Window.RefreshList(1);
        return OpenSellPanel();
    }
    if (ctrl->ChosenBagRow() < 0)
        return Win74PageParts::Message(20171);
    const Ref<String> text = m_Window.GetPriceText();
    if (String::IsNullOrEmpty(text))
        return Win74PageParts::Message(20490);
    int64_t price = 0;
    if (!System::Number::TryParseInt64(text->View(), 0, UINT32_MAX, price))
        return Win74PageParts::Message(28107);
    if (price <= 9)
    {
        price = 10;
        m_Window.SetPriceText(String::New(u"10"));
    }
    ctrl->price = static_cast<uint32_t>(price);
    ctrl->SellSelected();
}
} // namespace Game
