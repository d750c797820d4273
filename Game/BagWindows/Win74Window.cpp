#include "Game/BagWindows/Win74Window.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Bag/Win74Ctrl.h"
#include "Game/BagWindows/BagWidgets.h"
#include "Game/BagWindows/Win74Pages.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Behaviour/GameGeneric.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module4/Win85Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_SERIALIZABLE_STRUCT(Win74Tab, "Win74Tab", GAME_WIN74_TAB_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Win74BagTab, "Win74BagTab", GAME_WIN74_BAG_TAB_FIELDS)
GAME_DEFINE_CLASS(Win74TreeCell)
{
    ZORVO_FIELDS(GAME_WIN74_TREE_CELL_FIELDS)
    ZORVO_CTOR();
}
GAME_DEFINE_CLASS(Win74RowCell)
{
    ZORVO_FIELDS(GAME_WIN74_ROW_CELL_FIELDS)
}
GAME_DEFINE_CLASS(Win74BagCell)
{
    ZORVO_FIELDS(GAME_WIN74_BAG_CELL_FIELDS)
}
GAME_DEFINE_CLASS(Win74Window)
{
    ZORVO_FIELDS(GAME_WIN74_WINDOW_FIELDS)
    ZORVO_METHOD(Close);
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnTabClick);
    ZORVO_METHOD(OnBagTabClick);
    ZORVO_METHOD(OpenWin85);
    ZORVO_METHOD(HidePricePanel);
}

namespace Win74WindowParts
{
Win74Window* Window() { return dynamic_cast<Win74Window*>(Win74View::Find()); }
} // namespace Win74WindowParts

// ---- The cells ----------------------------------------------------------------------------------

void Win74TreeCell::Ctor()
{
    ZorvoEngine::UI::UIComponentBase::Ctor();
    rowIndex = -1;
}

void Win74TreeCell::SetRow(int32_t row)
{
    rowIndex = row;
    m_Node = Win74Ctrl::Instance()->GetTreeNode(row);
    if (m_Node.level == 0)
    {
        BagWidgets::Show(root, false);
        return;
    }
    const bool group = m_Node.level == 1;
    BagWidgets::Show(groupDecoration, group);
    BagWidgets::ShowComponent(childMarker, !group);
    if (!group)
        BagWidgets::SetColour(childMarker, m_Node.selected ? BagWidgets::Rgb(30, 234, 192) : BagWidgets::Rgb(68, 92, 13));
    BagWidgets::SetText(caption, m_Node.caption);
    System::WeakRef<Win74TreeCell> weak = Ref<Win74TreeCell>(this);
    BagWidgets::OnClick(clickButton, [weak] {
        if (Ref<Win74TreeCell> self = weak.Lock(); !IsDead(self.Get()))
            self->OnClick();
    });
    BagWidgets::Show(root, true);
}

void Win74TreeCell::OnClick()
{
    if (m_Node.onClick)
        m_Node.onClick(get_gameObject(), m_Node.kind, m_Node.selected);
}

void Win74RowCell::SetRow(int32_t row)
{
    Win74Window* window = Win74WindowParts::Window();
    if (window && window->CurrentPage())
        window->CurrentPage()->FillRow(row, *this);
}

void Win74BagCell::SetRow(int32_t row)
{
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    ItemInfoRef item;
    if (!ctrl->TryGetBagItem(row, item))
    {
        ItemCellFiller::HideCell(itemCell);
        return;
    }
    ItemCellFiller::FillByItemId(itemCell, item->GetItemId(), item->GetStackCount(), ctrl->chosenBagItem.IsChosen(item->GetSlotId()));
    const int32_t level = item->GetRequiredLevel();
    BagWidgets::SetText(levelText, GameText::GetTextWith(20008, level));
    // An item counted in no units a use (gear, a good) shows no such count, not a bare "0".
    const int32_t units = item->GetUnitsPerUse();
    BagWidgets::SetText(valueText, units > 0 ? String::Format(u"{0}", units) : String::Empty());
    // A tap on the item picks it, the one already picked too, so that Sell sells it; what it is
    // shows from its cell.
    BagWidgets::OnClick(rootButton, [row] {
        Win74Ctrl::Instance()->ChooseBagItem(row);
        if (Win74Window* window = Win74WindowParts::Window())
            window->RefreshList(2);
    });
    BagWidgets::OnClick(itemCell.button, [item] { GameUtil::ShowItemInfoTip(*item); });
    const bool stackable = !ItemFields::IsEquipKind(item->GetKind());
    BagWidgets::ShowComponent(quantityText, stackable);
    if (stackable)
        BagWidgets::SetText(quantityText, String::Format(u"{0}", static_cast<int32_t>(item->GetStackCount())));
}

// ---- The window ---------------------------------------------------------------------------------

void Win74Window::OnInit()
{
    Win74View::Install(this);
    for (const Ref<RecyclingScrollList>& list : {treeList, entryList, bagList})
        if (!IsDead(list.Get()))
            list->EnsureInitialized();
}

void Win74Window::OnDestroy()
{
    if (Win74View::Find() == this)
        Win74View::Install(nullptr);
    UIWindow::OnDestroy();
}

void Win74Window::OnShowWithParams(const WindowArgs& args)
{
    if (!args.Get() || args->GetLength() == 0)
        System::ThrowArgumentOutOfRangeException("args");
    // Brought back (a window opened over it closed), it shows the page it was left on, not the one
    // it was first opened on.
    const int32_t leftOn = IsSellPageCurrent() ? 1 : 0;
    const int32_t page = m_Current ? TabToShow(leftOn, (*args)[0]) : (*args)[0];
    if (page != (*args)[0])
        Win74Ctrl::Instance()->mode = page;
    ShowPage(page);
}

void Win74Window::Update()
{
    if (!m_Current)
        return;
    // A listing's age is a clock: a row drawn a moment before its listing came to the next age
    // (a fresh two-day listing drawn as the clock catches up with the server's) is drawn again
    // then, not only at the next tap.
    const Win74Ctrl* ctrl = Win74Ctrl::Instance();
    const bool mine = IsSellPageCurrent();
    const int32_t n = mine ? ctrl->GetMyListingCount() : ctrl->GetMarketCount();
    std::vector<int32_t> ages;
    ages.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i)
    {
        MarketEntry entry;
        if (mine ? ctrl->TryGetMyListing(i, entry) : ctrl->TryGetMarketEntry(i, entry))
            ages.push_back(Win74Ctrl::ListingTimeTextId(MarketFields::TimeStamp(entry)));
        else
            ages.push_back(0);
    }
    if (ages.size() == m_ListingAges.size() && ages != m_ListingAges)
        RefreshList(1);
    m_ListingAges = std::move(ages);
}

void Win74Window::Close()
{
    if (m_Current)
        m_Current->Exit();
    Win74Ctrl::Instance()->keepTree = false;
}

void Win74Window::ShowPage(int32_t mode)
{
    if (mode == 0)
    {
        if (!m_BuyPage)
            m_BuyPage = std::make_unique<Win74BuyPage>(*this);
        m_Current = m_BuyPage.get();
    }
    else if (mode == 1)
    {
        if (!m_SellPage)
            m_SellPage = std::make_unique<Win74SellPage>(*this);
        m_Current = m_SellPage.get();
        if (!IsDead(sellBanner.Get()))
            TextureLoader::LoadToImage(String::New(kSellBannerTexture), sellBanner, true, nullptr);
        // The caption names the fees, from the cheapest quality's to the dearest's.
        BagWidgets::SetText(sellCaption, GameText::GetTextWith(kSellCaptionText, int32_t(Win74Ctrl::LowestFee()),
                                                        int32_t(Win74Ctrl::HighestFee())));
    }
    if (m_Current)
        m_Current->Enter();
}

bool Win74Window::IsSellPageCurrent() const { return m_Current && m_Current == m_SellPage.get(); }

void Win74Window::OnTabClick(const Ref<ZorvoEngine::GameObject>& tab)
{
    if (m_Current)
        m_Current->OnTabClick(tab);
}

void Win74Window::OnBagTabClick(const Ref<ZorvoEngine::GameObject>& tab)
{
    if (auto* tabs = dynamic_cast<Win74BagTabs*>(m_Current))
        tabs->OnBagTabClick(tab);
}

void Win74Window::OpenWin85()
{
    Win74Ctrl::Instance()->keepTree = true;
    Win85Ctrl::Instance()->RefreshCounts();
}

void Win74Window::SetPanels(int32_t bits)
{
    BagWidgets::Show(panelA, (bits & 1) != 0);
    BagWidgets::Show(panelB, (bits & 2) != 0);
    BagWidgets::Show(panelC, (bits & 4) != 0);
    BagWidgets::Show(panelD, (bits & 8) != 0);
    BagWidgets::Show(panelE, (bits & 16) != 0);
}

void Win74Window::SetTabVisual(int32_t mode)
{
    const int32_t n = pageTabs.Get() ? pageTabs->GetLength() : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Win74Tab& tab = pageTabs->Data()[i];
        BagWidgets::SetColour(tab.graphicA, BagWidgets::kGrey);
        BagWidgets::SetColour(tab.graphicB, BagWidgets::kGrey);
        BagWidgets::Show(tab.highlight, false);
    }
    if (mode < 0 || mode >= n)
        System::ThrowArgumentOutOfRangeException("mode");
    Win74Tab& tab = pageTabs->Data()[mode];
    BagWidgets::SetColour(tab.graphicA, BagWidgets::kLight);
    BagWidgets::SetColour(tab.graphicB, BagWidgets::kLight);
    BagWidgets::Show(tab.highlight, true);
}

void Win74Window::SetBagTabLabels(const int32_t* ids, int32_t count)
{
    const int32_t n = bagTabs.Get() ? bagTabs->GetLength() : 0;
    for (int32_t i = 0; i < n && i < count; ++i)
    {
        Win74BagTab& tab = bagTabs->Data()[i];
        BagWidgets::ShowComponent(tab.button, ids[i] != 0);
        if (ids[i] != 0)
            BagWidgets::SetText(tab.label, GameText::GetText(ids[i]));
    }
}

void Win74Window::SetBagTabVisual(int32_t index)
{
    const int32_t n = bagTabs.Get() ? bagTabs->GetLength() : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Win74BagTab& tab = bagTabs->Data()[i];
        if (!IsDead(tab.button.Get()))
            BagWidgets::SetColour(tab.button->get_image(), i == index ? BagWidgets::kLight : BagWidgets::kGrey);
        BagWidgets::SetColour(tab.label, i == index ? BagWidgets::kCream : BagWidgets::kGrey);
    }
}

void Win74Window::SetButtonEnabled(const Ref<ZorvoEngine::UI::Button>& button, bool enabled)
{
    if (IsDead(button.Get()))
        return;
    Game::Ui::SwitchControl(button, enabled);
    const ZorvoEngine::Color colour = enabled ? BagWidgets::kLight : BagWidgets::kGrey;
    BagWidgets::SetColour(button->get_image(), colour);
    BagWidgets::SetColour(button->get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>(), colour);
}

void Win74Window::SetBuyHandler(std::function<void()> action) { BagWidgets::OnClick(buyButton, std::move(action)); }
void Win74Window::SetSearchHandler(std::function<void()> action) { BagWidgets::OnClick(searchButton, std::move(action)); }
void Win74Window::SetWithdrawHandler(std::function<void()> action) { BagWidgets::OnClick(withdrawButton, std::move(action)); }
// The sell runs from the page's sell button, from the price box's own button and from Return in the
// price field: the box says what to do, and a typed price is sent the way a person expects.
void Win74Window::SetSellHandler(std::function<void()> action)
{
    BagWidgets::OnClick(sellButton, action);
    if (!IsDead(panelE.Get()))
        if (Ref<ZorvoEngine::UI::Button> boxButton = GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(panelE, kPriceSellButton);
            !IsDead(boxButton.Get()))
            BagWidgets::OnClick(Ref<ZorvoEngine::Component>(boxButton.Get()), action);
    if (!IsDead(priceInput.Get()) && priceInput->get_onSubmit().GetObject() != nullptr)
    {
        priceInput->get_onSubmit()->RemoveAllListeners();
        if (action)
            priceInput->get_onSubmit()->AddListener(System::Action<Ref<String>>::New([action](Ref<String>) { action(); }));
    }
}

void Win74Window::RefreshMoney()
{
    BagWidgets::SetText(moneyText, String::Format(u"{0}", PlayerData::Instance()->GetCurrency3()));
}

void Win74Window::SetSlotsText(int32_t listed, int32_t usable)
{
    BagWidgets::SetText(slotsText, GameText::GetTextWith(20485, listed, usable));
}

Ref<String> Win74Window::GetSearchText() const
{
    return IsDead(searchInput.Get()) ? String::Empty() : searchInput->get_text();
}
void Win74Window::SetSearchText(const Ref<String>& text)
{
    if (!IsDead(searchInput.Get()))
        searchInput->set_text(text);
}
Ref<String> Win74Window::GetPriceText() const { return IsDead(priceInput.Get()) ? String::Empty() : priceInput->get_text(); }
void Win74Window::SetPriceText(const Ref<String>& text)
{
    if (!IsDead(priceInput.Get()))
        priceInput->set_text(text);
}

void Win74Window::ShowPricePanel(bool shown) { BagWidgets::Show(panelE, shown); }
bool Win74Window::IsPricePanelShown() const { return BagWidgets::IsShown(panelE); }
void Win74Window::HidePricePanel()
{
    if (BagWidgets::IsShown(panelE))
        BagWidgets::Show(panelE, false);
}
void Win74Window::ShowMarketEmptyHint(bool shown) { BagWidgets::Show(marketEmptyHint, shown); }
void Win74Window::ShowBagEmptyHint(bool shown) { BagWidgets::Show(bagEmptyHint, shown); }
void Win74Window::ShowPanelX(bool shown)
{
    BagWidgets::Show(panelA, shown);
    BagWidgets::Show(panelB, shown);
    BagWidgets::Show(panelX, shown);
}

Ref<RecyclingScrollList> Win74Window::ListOf(int32_t list) const
{
    switch (list)
    {
        case 0: return treeList;
        case 1: return entryList;
        case 2: return bagList;
        default: return nullptr;
    }
}

void Win74Window::SetListCount(int32_t count, int32_t list)
{
    if (Ref<RecyclingScrollList> l = ListOf(list); !IsDead(l.Get()))
    {
        l->SetCount(count);
        l->RefreshItems();
    }
}

void Win74Window::ResetList(int32_t list)
{
    if (Ref<RecyclingScrollList> l = ListOf(list); !IsDead(l.Get()))
    {
        l->ScrollToIndex(0);
        l->RefreshItems();
    }
}

void Win74Window::ScrollList(int32_t row, int32_t list)
{
    if (Ref<RecyclingScrollList> l = ListOf(list); !IsDead(l.Get()))
    {
        l->ScrollToIndex(row);
        l->RefreshItems();
    }
}

void Win74Window::RefreshList(int32_t list)
{
    if (Ref<RecyclingScrollList> l = ListOf(list); !IsDead(l.Get()))
        l->RefreshItems();
}

// ---- Win74View ----------------------------------------------------------------------------------

void Win74Window::RefreshPage()
{
    if (m_Current)
        m_Current->Refresh();
}

bool Win74Window::ShowsSellPage() { return m_Current && m_Current == m_SellPage.get(); }

void Win74Window::EnterPage()
{
    if (m_Current)
        m_Current->Enter();
}

bool Win74Window::IsTreeAnimating() { return !IsDead(treeList.Get()) && treeList->IsAnimating(); }

void Win74Window::AnimateTreeInsert(const Ref<ZorvoEngine::GameObject>& cell, int32_t count)
{
    if (!IsDead(treeList.Get()))
        treeList->AnimateInsert(cell, count, nullptr);
}

void Win74Window::AnimateTreeRemove(const Ref<ZorvoEngine::GameObject>& cell, int32_t count)
{
    if (!IsDead(treeList.Get()))
        treeList->AnimateRemove(cell, count, nullptr);
}

void Win74Window::RefreshTree() { RefreshList(0); }

void Win74Window::ShowTreeRow(int32_t row)
{
    Ref<RecyclingScrollList> l = ListOf(0);
    if (IsDead(l.Get()))
        return;
    l->SetCount(Win74Ctrl::Instance()->GetTreeCount());
    l->BringIntoView(row);
    l->RefreshItems();
}

std::vector<std::pair<int32_t, Ref<ZorvoEngine::GameObject>>> Win74Window::TreeCells()
{
    std::vector<std::pair<int32_t, Ref<ZorvoEngine::GameObject>>> cells;
    if (IsDead(treeList.Get()))
        return cells;
    Ref<System::Array<Ref<Win74TreeCell>>> found = treeList->get_gameObject()->GetComponentsInSelfAndChildren<Win74TreeCell>();
    for (int32_t i = 0; found.Get() && i < found->GetLength(); ++i)
        if (const Ref<Win74TreeCell>& cell = (*found)[i]; !IsDead(cell.Get()) && cell->get_gameObject()->get_activeInHierarchy())
            cells.emplace_back(cell->GetRowIndex(), cell->get_gameObject());
    return cells;
}
} // namespace Game
