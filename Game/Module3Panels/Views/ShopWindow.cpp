#include "Game/Module3Panels/Views/ShopWindow.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Misc/TabColoring.h"
#include "ScriptingAPI/UI/Buttons.h"

#include <algorithm>

namespace Game
{
using namespace ViewWidgets;

// Serialized with its cell, so that a cloned row holds its own cells' widgets.
GAME_DEFINE_SERIALIZABLE_STRUCT(GoodsCellWidgets, "GoodsCellWidgets", GAME_GOODS_CELL_WIDGETS_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(ShopGroupTab, "ShopGroupTab", GAME_SHOP_GROUP_TAB_FIELDS)
GAME_DEFINE_CLASS(GoodsRowCell)
{
    ZORVO_FIELDS(GAME_GOODS_ROW_CELL_FIELDS)
}

GAME_DEFINE_CLASS(ShopWindow)
{
    ZORVO_FIELDS(GAME_SHOP_WINDOW_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnTabClick);
    ZORVO_METHOD(OnBackClick);
    ZORVO_METHOD(OnPageTab);
}

void RegisterShopWindowScripts()
{
    GoodsCellWidgets::StaticClass();
    ShopGroupTab::StaticClass();
    GoodsRowCell::StaticClass();
    ShopWindow::StaticClass();
    // A good's tap shows its item's tip, as every item cell does.
    Win80Ctrl::ItemTip() = [](uint16_t itemId) { GameUtil::ShowItemTip(itemId); };
}

namespace
{
const ZorvoEngine::Color kLockedNote{0.9f, 0.3f, 0.25f, 1};
const ZorvoEngine::Color kPlainNote{1, 1, 1, 1};

Ref<ZorvoEngine::UI::Text> LabelOf(const Ref<ZorvoEngine::UI::Button>& button)
{
    return IsDead(button.Get()) ? nullptr : button->get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>();
}
} // namespace

void GoodsRowCell::SetIndex(int32_t row)
{
    Ref<ShopWindow> view = UIManager::GetWindowAs<ShopWindow>(ShopWindow::kWindowId);
    if (IsDead(view.Get()))
        return;
    view->FillCell(row * 2, left);
    view->FillCell(row * 2 + 1, right);
}

Ref<String> ShopWindow::GetWindowName() { return String::New(u"Wn080Shop"); }

void ShopWindow::OnInit()
{
    Win80View::Register(this);
    if (!IsDead(goodsList.Get()))
        goodsList->EnsureInitialized();
    if (!IsDead(refreshButton.Get()))
        refreshButton->get_clickEvent()->AddListener(
            ZorvoEngine::ZorvoAction::New([] { Win80Ctrl::Instance()->OnRefreshClicked(); }));
}

void ShopWindow::OnDestroy()
{
    Win80View::Unregister(this);
    UIWindow::OnDestroy();
}

bool ShopWindow::SlotPanel() const { return Win80Ctrl::Instance()->panelId == kSlotPanel; }

int32_t ShopWindow::CellCount() const
{
    const Win80Ctrl* shop = Win80Ctrl::Instance();
    return static_cast<int32_t>(SlotPanel() ? shop->slotGoodsIds.size() : shop->goods.size());
}

void ShopWindow::OnShow(bool shown)
{
    if (shown)
        RefreshPanel();
}

void ShopWindow::OnShowWithParams(const WindowArgs& args)
{
    std::vector<int32_t> p;
    if (args.Get())
        p.assign(args->begin(), args->end());
    Win80Ctrl* shop = Win80Ctrl::Instance();
    const auto at = [&p](size_t i, int32_t fallback) { return i < p.size() ? p[i] : fallback; };
    const int32_t leftPanel = shop->panelId;
    shop->panelId = at(0, 1);
    shop->shopKind = at(1, Win80Ctrl::kNoCategory);
    shop->category = at(2, 0);
    shop->presetTab = at(3, 0) != 0;
    int32_t tab = shop->category > 0 ? shop->category - 1 : 0;
    // A linked opening names the panel's sub-tab once.
    if (shop->jumpPending && p.size() >= 6)
        tab = p[5] > 0 ? p[5] - 1 : 0;
    shop->jumpPending = false;
    shop->presetTab = false;
    if (SlotPanel())
    {
        m_Tab = 0;
        ColourTabs();
        shop->QuerySlots();
        shop->UpdateRefreshButton();
        RefreshPanel();
        return;
    }
    // Brought back to the panel it was left on: on the tab it was left on.
    SelectTab(shop->panelId == leftPanel ? TabToShow(m_Tab, tab) : tab);
}

void ShopWindow::Update()
{
    if (!IsShown())
        return;
    Win80Ctrl* shop = Win80Ctrl::Instance();
    shop->TickRefreshCountdown();
    shop->TickHint();
    shop->TickTimedGoods();
}

void ShopWindow::OnTabClick(const Ref<GameObject>& tab)
{
    if (!tabs.Get() || IsDead(tab.Get()))
        return;
    for (int32_t i = 0; i < tabs->GetLength(); ++i)
        if (Ref<ZorvoEngine::UI::Button> button = (*tabs)[i]; !IsDead(button.Get()) && button->get_gameObject() == tab)
        {
            SelectTab(i);
            return;
        }
}

// The shop is navigated to, and opened over the market's sell page for a locked slot: its back goes
// the way it came, so the market stays under a shop opened over it.
void ShopWindow::OnBackClick() { UIManager::Dismiss(kWindowId); }

void ShopWindow::SelectTab(int32_t tab)
{
    Win80Ctrl* shop = Win80Ctrl::Instance();
    const int32_t count = tabs.Get() ? tabs->GetLength() : 0;
    m_Tab = count == 0 ? 0 : std::clamp(tab, 0, count - 1);
    shop->category = shop->TabToCategory(m_Tab);
    shop->scrollIndex = 0;
    shop->RefreshGoodsList();
    ColourTabs();
    if (!IsDead(goodsList.Get()))
        goodsList->ScrollToIndex(0);
    RefreshPanel();
}

void ShopWindow::SelectGroupTab(int32_t tab)
{
    const Ref<System::Array<ShopGroupTab>>& group = Win80Ctrl::Instance()->panelId == kSlotPanel ? tabGroupB : tabGroupA;
    std::vector<TabColoring::MarkerTab> parts;
    for (int32_t i = 0; group.Get() && i < group->GetLength(); ++i)
        parts.push_back({(*group)[i].background, (*group)[i].marker, (*group)[i].label});
    if (tab >= 0 && static_cast<size_t>(tab) < parts.size())
        TabColoring::SelectMarkerTab(parts, tab);
}

void ShopWindow::OnPageTab(int32_t tab)
{
    if (tab != 0 && tab != 1)
        return;
    Win18Ctrl* giveUp = Win18Ctrl::Instance();
    giveUp->pageFixed = true;
    UIManager::Back();
    giveUp->OpenPage(tab);
}

void ShopWindow::ColourTabs()
{
    if (!tabs.Get() || tabs->GetLength() == 0)
        return;
    std::vector<TabColoring::ButtonTab> parts;
    for (int32_t i = 0; i < tabs->GetLength(); ++i)
    {
        Ref<ZorvoEngine::UI::Button> button = (*tabs)[i];
        parts.push_back({Ref<ZorvoEngine::UI::Selectable>(button.Get()), Ref<ZorvoEngine::UI::Graphic>(LabelOf(button).Get())});
        SetActive(IsDead(button.Get()) ? nullptr : button->get_gameObject(), !SlotPanel());
    }
    TabColoring::SelectButtonTab(parts, m_Tab);
}

void ShopWindow::ShowCurrency()
{
    const Win80Ctrl* shop = Win80Ctrl::Instance();
    int32_t kind = 1;
    if (!SlotPanel() && !shop->goods.empty())
        kind = shop->goods.front().GetCurrency();
    Win80Ctrl::Instance()->UpdateCurrencyAmount(kind);
    SetText(currencyText, String::Format(u"{0}", shop->currencyAmount));
}

void ShopWindow::ShowPanelParts()
{
    const bool slots = SlotPanel();
    SetActive(IsDead(countdownText.Get()) ? nullptr : countdownText->get_gameObject(), slots);
    SetActive(IsDead(refreshButton.Get()) ? nullptr : refreshButton->get_gameObject(), slots);
    SetActive(IsDead(hintText.Get()) ? nullptr : hintText->get_gameObject(), sellingPanel);
    SetActive(emptyNotice, CellCount() == 0);
    SetText(titleText, GameText::GetText(kTitleText));
}

void ShopWindow::RefreshGoodsGrid()
{
    Win80Ctrl* shop = Win80Ctrl::Instance();
    if (!IsDead(goodsList.Get()))
    {
        goodsList->SetCount((CellCount() + 1) / 2);
        if (shop->restoreScroll && shop->scrollIndex >= 0)
            goodsList->ScrollToIndex(shop->scrollIndex / 2);
        goodsList->RefreshItems();
    }
    shop->restoreScroll = false;
    ShowCurrency();
    ShowPanelParts();
}

void ShopWindow::RefreshPanel() { RefreshGoodsGrid(); }

void ShopWindow::RefreshSlotGrid()
{
    if (SlotPanel())
        RefreshGoodsGrid();
}

void ShopWindow::RefreshSellPanel()
{
    if (sellingPanel)
        ShowCurrency();
}

void ShopWindow::AfterSell() { RefreshSellPanel(); }

void ShopWindow::SetCountdownText(const Ref<String>& text) { SetText(countdownText, text); }

void ShopWindow::SetHintText(const Ref<String>& text) { SetText(hintText, text); }

void ShopWindow::SetRefreshButton(const Ref<String>& label) { SetText(refreshLabel, label); }

void ShopWindow::Refresh(int32_t) { RefreshPanel(); }

void ShopWindow::FillCell(int32_t index, const GoodsCellWidgets& w)
{
    Win80Ctrl* shop = Win80Ctrl::Instance();
    if (index < 0 || index >= CellCount())
    {
        SetActive(w.root, false);
        return;
    }
    const size_t i = static_cast<size_t>(index);
    const bool slots = SlotPanel();
    const GoodsRow row = slots ? ConfigTables::GetGoodsRow(shop->slotGoodsIds[i]) : shop->goods[i];
    FillGoods(row, slots ? static_cast<bool>(shop->slotSold[i]) : Win80Ctrl::IsConditionMet(row), w);
    Listen(w.buyButton, [index, slots] {
        Win80Ctrl* ctrl = Win80Ctrl::Instance();
        if (slots)
        {
            ctrl->TryBuySlot(index);
            return;
        }
        ctrl->selectedIndex = index;
        ctrl->TryBuySelected();
    });
    Listen(w.tipButton, [index, slots] {
        Win80Ctrl* ctrl = Win80Ctrl::Instance();
        if (slots)
            ctrl->ShowSlotTip(index);
        else
            ctrl->ShowGoodsTip(index);
    });
}

void ShopWindow::FillGoods(const GoodsRow& row, bool soldOut, const GoodsCellWidgets& w)
{
    Win80Ctrl* shop = Win80Ctrl::Instance();
    SetActive(w.root, true);
    const ItemRow item = ConfigTables::GetItemRow(row.itemId);
    SetSprite(w.iconImage, GameUtil::GetItemIcon(row.itemId));
    SetText(w.nameText, Win80Ctrl::GetGoodsName(item, row.itemCount));
    SetColour(w.nameText, GameUtil::GetRoleGradeColor(item.quality));
    SetText(w.priceText, String::Format(u"{0}", row.GetPrice()));
    const bool discounted = row.GetListPrice() > 0 && row.GetListPrice() != row.GetPrice();
    SetActive(IsDead(w.listPriceText.Get()) ? nullptr : w.listPriceText->get_gameObject(), discounted);
    if (discounted)
        SetText(w.listPriceText, String::Format(u"{0}", row.GetListPrice()));
    const uint8_t tag = row.GetTag();
    const bool tagged = tag >= 1 && tag <= 21;
    SetActive(w.tagRoot, tagged);
    if (tagged)
    {
        SetText(w.tagText, Win80Ctrl::GetTagText(tag));
        SetColour(w.tagText, shop->GetTagTextColor(tag));
        SetColour(w.tagBack, shop->GetTagBackColor(tag));
    }
    const uint32_t note = row.GetNoteTextId();
    SetActive(IsDead(w.noteText.Get()) ? nullptr : w.noteText->get_gameObject(), note != 0);
    if (note != 0)
    {
        SetText(w.noteText, GameText::GetText(static_cast<int32_t>(note)));
        SetColour(w.noteText, Win80Ctrl::IsLocked(row) ? kLockedNote : kPlainNote);
    }
    SetActive(w.soldOutA, soldOut);
    SetActive(w.soldOutB, soldOut);
}
} // namespace Game
