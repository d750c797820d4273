#pragma once
// Window 80 on its prefab: the open panel's tabs (its categories counted from 1), the goods grid of
// two cells a row over the shop controller's goods list (panel 6: its refreshing slots), the
// currency line, the countdown and refresh button of panel 6 and the hint line of the selling
// panels. A cell shows the goods' item icon and name in the item's quality colour, the price, the
// list price when it differs, the tag label, the note and two sold-out markers; its buy button
// selects the goods and starts the controller's purchase, its icon shows the goods' item tip.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module3Panels/Win80View.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <cstdint>

namespace Game
{
struct GoodsRow;

// The widgets of one goods cell.
#define GAME_GOODS_CELL_WIDGETS_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Button>, buyButton, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, priceText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, listPriceText, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, tagRoot, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Graphic>, tagBack, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, tagText, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, noteText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, soldOutA, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, soldOutB, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Button>, tipButton, Public)

GAME_DECLARE_VALUE_STRUCT(GoodsCellWidgets, GAME_GOODS_CELL_WIDGETS_FIELDS);

// A row of the goods grid: its left and right cells, filled by window 80.
#define GAME_GOODS_ROW_CELL_FIELDS(F)                                                            \
    F(GoodsCellWidgets, left, Public)                                                            \
    F(GoodsCellWidgets, right, Public)

class GoodsRowCell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(GoodsRowCell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_GOODS_ROW_CELL_FIELDS)

public:
    void SetIndex(int32_t row) override;
};

// A tab of the panels' tab groups: its background, the marker of the chosen one and its label.
#define GAME_SHOP_GROUP_TAB_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Graphic>, background, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, marker, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Graphic>, label, Public)
GAME_DECLARE_VALUE_STRUCT(ShopGroupTab, GAME_SHOP_GROUP_TAB_FIELDS);

#define GAME_SHOP_WINDOW_FIELDS(F)                                                               \
    F(System::Ref<RecyclingScrollList>, goodsList, Public)                                       \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Button>>>, tabs, Public)            \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, currencyText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, countdownText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, refreshButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, refreshLabel, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, hintText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, emptyNotice, Public)                                 \
    F(System::Ref<System::Array<ShopGroupTab>>, tabGroupA, Public)                               \
    F(System::Ref<System::Array<ShopGroupTab>>, tabGroupB, Public)

class ShopWindow final : public UIWindow, public Win80View
{
    ZORVO_CLASS(ShopWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_SHOP_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 80;
    static constexpr int32_t kTitleText = 20005;
    // "{0}" of the currency line and of a price; the list price "was {0}".
    static constexpr int32_t kAmountText = 20328;
    static constexpr int32_t kSoldOutText = 28092;
    static constexpr int32_t kSlotPanel = 6;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    // [panel, shop kind, category, preset tab, panel value, panel value]: the panel opens on the
    // category's tab (category 0: the first tab).
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    // The controller's ticks while the window is shown.
    void Update();

    void OnTabClick(const System::Ref<ZorvoEngine::GameObject>& tab);
    void OnBackClick();
    // The tab at the position: its category, the goods list built again and the grid from its top.
    void SelectTab(int32_t tab);
    // A tab of the other tab group lit (the panels here have one group: the same as SelectTab).
    // Lights the tab of a tab group: the second group while panel 6 is open, else the first; a tab
    // past the group changes nothing.
    void SelectGroupTab(int32_t tab);
    // The tab bar that leads to window 18's pages: tabs 0 and 1 go back and open that page there,
    // fixed; other tabs do nothing.
    void OnPageTab(int32_t tab);
    int32_t GetSelectedTab() const { return m_Tab; }
    void FillCell(int32_t index, const GoodsCellWidgets& widgets);

    void RefreshPanel() override;
    void RefreshSlotGrid() override;
    void RefreshSellPanel() override;
    void AfterSell() override;
    void RefreshGoodsGrid() override;
    void SetCountdownText(const System::Ref<System::String>& text) override;
    void SetHintText(const System::Ref<System::String>& text) override;
    void SetRefreshButton(const System::Ref<System::String>& label) override;
    void Refresh(int32_t value) override;

private:
    bool SlotPanel() const;
    int32_t CellCount() const;
    void ColourTabs();
    void ShowCurrency();
    void ShowPanelParts();
    void FillGoods(const GoodsRow& row, bool soldOut, const GoodsCellWidgets& widgets);
    int32_t m_Tab = 0;
};

// The shop window's classes, registered as the player registers its script classes.
void RegisterShopWindowScripts();
} // namespace Game
